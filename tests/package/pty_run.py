#!/usr/bin/env python3
"""Runs a command on a new 80 x 25 pseudo-terminal, copies what it writes to
standard output and exits with its exit status (124 when it did not end in
time). Keys given with --keys are typed after --delay seconds."""

import argparse
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=20.0)
    parser.add_argument("--keys", default="")
    parser.add_argument("--delay", type=float, default=1.0)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)

    start = time.monotonic()
    keys = args.keys.encode().decode("unicode_escape").encode("latin-1")
    output = bytearray()
    while True:
        elapsed = time.monotonic() - start
        if elapsed > args.timeout:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            sys.stdout.buffer.write(output)
            return 124
        if keys and elapsed >= args.delay:
            os.write(fd, keys)
            keys = b""
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:  # EIO: the last holder of the terminal closed it
                chunk = b""
            if not chunk:
                break
            output += chunk
    _, status = os.waitpid(pid, 0)
    sys.stdout.buffer.write(output)
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
