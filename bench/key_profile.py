#!/usr/bin/env python3
"""Instructions per key, by area, from callgrind's dumps of a benchmark run.

    key_profile.py FOLDER KEYS

FOLDER holds the dumps of one run of z7menu under callgrind with
--dump-before='*poll' (bench/profile.sh makes them): each wait for the
terminal starts a dump, so the last KEYS numbered dumps are the keys, in the
order the driver pressed them, each from the wait before it to the wait
after it. Prints each key's count, their median, and where the instructions
of the median key and of the dearest go.
"""
import os
import re
import statistics
import subprocess
import sys

# Area, and the pattern of the functions whose inclusive counts make it.
# Indented areas are parts of the one above.
AREAS = [
    ("the selector's redraw (toolkit)", r"^toolkit::selector::Redraw\("),
    ("  of which the video stores (emulated PC)", r"^platform::PokeWord\("),
    ("the page's look (its cells and what was stored)", None),
    ("the frame (renderer)", r"^platform::terminal::Renderer::Frame"),
    ("  of which the cells' looks", r"^platform::terminal::Renderer::Target\("),
    ("  of which the cells to send", r"^platform::terminal::Renderer::MarkRow\("),
    ("  of which the scroll's plan", r"^platform::terminal::(Renderer::ScrollOnce|PlanScroll)\("),
    ("  of which the rows drawn", r"^void platform::terminal::DrawRow<platform::terminal::ByteString>"),
    ("the write", r"^platform::terminal::(Terminal::Write|Outgoing::Send)\("),
    ("the signals' pipe", r"^platform::terminal::Terminal::TakeSignals\("),
]
# What presents the page: the frame and the write are its parts.
PRESENT = r"^platform::terminal::\w+::Present\("


def inclusive(dump):
    out = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", dump],
                         capture_output=True, text=True, check=True).stdout
    total, functions = 0, {}
    for line in out.splitlines():
        if line.startswith("-- Auto-annotated") or line.startswith("-- User-annotated"):
            break
        m = re.match(r"\s*([\d,]+) (?:\([^)]*\))?\s+(\S.*)$", line)
        if not m:
            continue
        count, name = int(m.group(1).replace(",", "")), m.group(2)
        if "PROGRAM TOTALS" in name:
            total = count
            continue
        # A function is listed once for each file its lines come from (those
        # inlined from headers apart); the largest count is the whole call's,
        # as its callers see it.
        name = re.sub(r" \[[^\]]*\]$", "", name)
        function = name.split(":", 1)[1] if ":" in name else name
        if "{lambda" in function:
            continue  # counted in the function it is part of
        functions[function] = max(functions.get(function, 0), count)
    return total, functions


def areas(dump):
    total, functions = inclusive(dump)

    def count(pattern):
        return sum(v for name, v in functions.items() if re.search(pattern, name))

    values = {name: count(pattern) for name, pattern in AREAS if pattern}
    look = count(PRESENT) - values["the frame (renderer)"] - values["the write"]
    rows = []
    for name, pattern in AREAS:
        rows.append((name, values[name] if pattern else look))
    outer = sum(v for name, v in rows if not name.startswith(" "))
    rows.append(("the rest: polls, interrupts, input, system call wrappers", total - outer))
    return total, rows


def main():
    folder, keys = sys.argv[1], int(sys.argv[2])
    dumps = sorted((f for f in os.listdir(folder) if re.fullmatch(r".*\.out\.\d+", f)),
                   key=lambda f: int(f.rsplit(".", 1)[1]))[-keys:]
    dumps = [os.path.join(folder, f) for f in dumps]
    counts = [inclusive(d)[0] for d in dumps]
    print("instructions of each key, in thousands:", " ".join(f"{c / 1000:.0f}" for c in counts))
    median = statistics.median(counts)
    print(f"median {median / 1000:.1f} k")
    # The key nearest the median from above, and the dearest.
    chosen = min(range(keys), key=lambda i: (counts[i] < median, abs(counts[i] - median)))
    dearest = max(range(keys), key=lambda i: counts[i])
    columns = [("median key", chosen), ("dearest key", dearest)]
    tables = [areas(dumps[i]) for _, i in columns]
    header = f"{'':<58}" + "".join(f"{f'{title} (#{i + 1})':>20}" for title, i in columns)
    print(header)
    print(f"{'all':<58}" + "".join(f"{t[0] / 1000:>19.1f}k" for t in tables))
    for row in range(len(tables[0][1])):
        name = tables[0][1][row][0]
        print(f"{name:<58}" + "".join(f"{t[1][row][1] / 1000:>19.1f}k" for t in tables))


if __name__ == "__main__":
    main()
