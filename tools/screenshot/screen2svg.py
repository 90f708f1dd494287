#!/usr/bin/env python3
"""Turns a screen dump of the end-to-end tests into an SVG picture.

    screen2svg.py DUMP [-o OUT.svg] [--title TEXT]

A dump (tests/e2e/harness/pty_terminal.h, PtyTerminal::Dump) is 3 x N lines
for a terminal of N rows: N lines of glyphs, N lines of blank-separated
"fg,bg" colour pairs (a palette index 0-255, "#rrggbb", or "-" for the
terminal's default) and N lines of one attribute letter a cell (r reverse,
b bold, u underline, k blink, "." none). The terminal's 16 colours are drawn
in the VGA palette, the default colours as a PC's light grey on black, and
bold as a bright foreground, as a PC's text mode shows them."""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import svg  # noqa: E402

# The VGA text palette in the terminal's (ANSI) order: red is bit 0 there,
# blue bit 0 on the PC. Index 3 is the VGA's brown, not a dark yellow.
ANSI_VGA = [
    "#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA", "#00AAAA", "#AAAAAA",
    "#555555", "#FF5555", "#55FF55", "#FFFF55", "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF",
]
DEFAULT_FG = 7
DEFAULT_BG = 0


def palette(index):
    """An xterm 256-colour palette entry, with the VGA colours for 0-15."""
    if index < 16:
        return ANSI_VGA[index]
    if index < 232:
        index -= 16
        steps = [0, 95, 135, 175, 215, 255]
        r, g, b = steps[index // 36], steps[index // 6 % 6], steps[index % 6]
        return f"#{r:02X}{g:02X}{b:02X}"
    level = 8 + 10 * (index - 232)
    return f"#{level:02X}{level:02X}{level:02X}"


def colour(text, default, bold=False):
    if text.startswith("#"):
        return text.upper()
    index = default if text == "-" else int(text)
    if bold and index < 8:
        index += 8  # bold shows as the bright colour
    return palette(index)


def parse(text):
    """The rows of Cells of a dump."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) % 3:
        raise ValueError(f"a dump has 3 x N lines, this one {len(lines)}")
    n = len(lines) // 3
    rows = []
    for glyphs, pairs, attributes in zip(lines[:n], lines[n:2 * n], lines[2 * n:]):
        pairs = pairs.split(" ")
        if not len(glyphs) == len(pairs) == len(attributes):
            raise ValueError(f"row of {len(glyphs)} glyphs, {len(pairs)} colours, "
                             f"{len(attributes)} attributes")
        row = []
        for glyph, pair, attribute in zip(glyphs, pairs, attributes):
            fg_text, bg_text = pair.split(",")
            bold = attribute == "b"
            fg = colour(fg_text, DEFAULT_FG, bold)
            bg = colour(bg_text, DEFAULT_BG)
            if attribute == "r":
                fg, bg = bg, fg
            row.append(svg.Cell(glyph, fg, bg, bold=bold, underline=attribute == "u"))
        rows.append(row)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("dump")
    parser.add_argument("-o", "--output", help="the SVG file (default: standard output)")
    parser.add_argument("--title", default="", help="the picture's title, for screen readers")
    args = parser.parse_args()
    rows = parse(Path(args.dump).read_text(encoding="utf-8"))
    document = svg.render(rows, args.title)
    if args.output:
        Path(args.output).write_text(document, encoding="utf-8")
    else:
        sys.stdout.write(document)


if __name__ == "__main__":
    main()
