"""Draws a text screen, a grid of coloured cells, as an SVG picture.

Each cell is a rectangle in its background colour with its glyph on top.
Glyphs are placed one by one at their cell's x position, so the picture does
not depend on the advance width of whatever monospace font the viewer has.
Box-drawing lines and block elements are drawn as shapes, not as text, so
that frames join up exactly from cell to cell."""

from dataclasses import dataclass
from xml.sax.saxutils import escape

CELL_WIDTH = 10
CELL_HEIGHT = 20
FONT_SIZE = 16.5
BASELINE = 15  # from the top of a cell
LINE = 2  # width of a single box-drawing line
FONT_FAMILY = "'DejaVu Sans Mono', 'Liberation Mono', Consolas, Menlo, monospace"


@dataclass(frozen=True)
class Cell:
    char: str = " "
    fg: str = "#AAAAAA"
    bg: str = "#000000"
    bold: bool = False
    underline: bool = False


# Box-drawing glyphs: the arm going up, right, down and left, each 0 (none),
# 1 (single line) or 2 (double line). The set code page 437 has.
BOX = {
    "─": (0, 1, 0, 1), "│": (1, 0, 1, 0), "┌": (0, 1, 1, 0), "┐": (0, 0, 1, 1),
    "└": (1, 1, 0, 0), "┘": (1, 0, 0, 1), "├": (1, 1, 1, 0), "┤": (1, 0, 1, 1),
    "┬": (0, 1, 1, 1), "┴": (1, 1, 0, 1), "┼": (1, 1, 1, 1),
    "═": (0, 2, 0, 2), "║": (2, 0, 2, 0), "╔": (0, 2, 2, 0), "╗": (0, 0, 2, 2),
    "╚": (2, 2, 0, 0), "╝": (2, 0, 0, 2), "╠": (2, 2, 2, 0), "╣": (2, 0, 2, 2),
    "╦": (0, 2, 2, 2), "╩": (2, 2, 0, 2), "╬": (2, 2, 2, 2),
    "╒": (0, 2, 1, 0), "╓": (0, 1, 2, 0), "╕": (0, 0, 1, 2), "╖": (0, 0, 2, 1),
    "╘": (1, 2, 0, 0), "╙": (2, 1, 0, 0), "╛": (1, 0, 0, 2), "╜": (2, 0, 0, 1),
    "╞": (1, 2, 1, 0), "╟": (2, 1, 2, 0), "╡": (1, 0, 1, 2), "╢": (2, 0, 2, 1),
    "╤": (0, 2, 1, 2), "╥": (0, 1, 2, 1), "╧": (1, 2, 0, 2), "╨": (2, 1, 0, 1),
    "╪": (1, 2, 1, 2), "╫": (2, 1, 2, 1),
}

# Block elements as rectangles (left, top, width, height in cell fractions)
# and shades as the foreground laid over the background at some opacity.
BLOCKS = {
    "█": (0, 0, 1, 1), "▀": (0, 0, 1, 0.5), "▄": (0, 0.5, 1, 0.5),
    "▌": (0, 0, 0.5, 1), "▐": (0.5, 0, 0.5, 1),
}
SHADES = {"░": 0.25, "▒": 0.5, "▓": 0.75}


def _box_shapes(arms, x, y, fg, bg):
    """Rectangles for one box-drawing cell. A double arm is a bar three lines
    wide with its middle line hollowed out in the background colour; drawing
    every bar before every hollow makes corners, tees and crosses of double
    lines come out as two parallel lines each."""
    t = LINE
    cx = x + CELL_WIDTH / 2
    cy = y + CELL_HEIGHT / 2
    bars, hollows, singles = [], [], []
    for index, kind in enumerate(arms):
        if not kind:
            continue
        across = [arms[(index + 1) % 4], arms[(index + 3) % 4]]
        double_across = 2 in across
        any_across = any(across)
        if kind == 2:
            start = 1.5 * t if double_across else (0.5 * t if any_across else 0)
            hollow = 0.5 * t if double_across else -0.5 * t if any_across else 0
            bars.append(_arm(index, cx, cy, x, y, start, 3 * t))
            hollows.append(_arm(index, cx, cy, x, y, hollow, t))
        else:
            start = 1.5 * t if double_across else 0.5 * t
            singles.append(_arm(index, cx, cy, x, y, start, t))
    shapes = [_rect(*r, fg) for r in bars]
    shapes += [_rect(*r, bg) for r in hollows]
    shapes += [_rect(*r, fg) for r in singles]
    return shapes


def _arm(index, cx, cy, x, y, start, width):
    """The rectangle of an arm from `start` before the cell's centre (a
    negative `start` begins after it) out to the cell's edge."""
    half = width / 2
    if index == 0:  # up
        return (cx - half, y, width, cy - y + start)
    if index == 2:  # down
        return (cx - half, cy - start, width, y + CELL_HEIGHT - cy + start)
    if index == 1:  # right
        return (cx - start, cy - half, x + CELL_WIDTH - cx + start, width)
    return (x, cy - half, cx - x + start, width)  # left


def _rect(x, y, width, height, fill, opacity=None):
    extra = f' fill-opacity="{opacity}"' if opacity is not None else ""
    return (f'<rect x="{_n(x)}" y="{_n(y)}" width="{_n(width)}" height="{_n(height)}" '
            f'fill="{fill}"{extra}/>')


def _n(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return text if text not in ("", "-0") else "0"


def render(rows, title=""):
    """The SVG document of a screen: `rows` is a list of rows, each a list of
    Cells of the same length."""
    height = len(rows)
    width = max((len(row) for row in rows), default=0)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width * CELL_WIDTH}" '
           f'height="{height * CELL_HEIGHT}" viewBox="0 0 {width * CELL_WIDTH} '
           f'{height * CELL_HEIGHT}" role="img">']
    if title:
        out.append(f"<title>{escape(title)}</title>")
    out.append('<g shape-rendering="crispEdges">')
    for r, row in enumerate(rows):
        # Backgrounds as one rectangle per run of equal colour.
        c = 0
        while c < len(row):
            end = c
            while end < len(row) and row[end].bg == row[c].bg:
                end += 1
            out.append(_rect(c * CELL_WIDTH, r * CELL_HEIGHT, (end - c) * CELL_WIDTH,
                             CELL_HEIGHT, row[c].bg))
            c = end
    for r, row in enumerate(rows):
        y = r * CELL_HEIGHT
        for c, cell in enumerate(row):
            x = c * CELL_WIDTH
            if cell.char in BOX:
                out += _box_shapes(BOX[cell.char], x, y, cell.fg, cell.bg)
            elif cell.char in BLOCKS:
                left, top, w, h = BLOCKS[cell.char]
                out.append(_rect(x + left * CELL_WIDTH, y + top * CELL_HEIGHT,
                                 w * CELL_WIDTH, h * CELL_HEIGHT, cell.fg))
            elif cell.char in SHADES:
                out.append(_rect(x, y, CELL_WIDTH, CELL_HEIGHT, cell.fg, SHADES[cell.char]))
            if cell.underline:
                out.append(_rect(x, y + CELL_HEIGHT - 3, CELL_WIDTH, 1.5, cell.fg))
    out.append("</g>")
    out.append(f'<g font-family="{FONT_FAMILY}" font-size="{FONT_SIZE}" '
               'text-anchor="middle">')
    for r, row in enumerate(rows):
        out += _text_runs(row, r * CELL_HEIGHT + BASELINE)
    out.append("</g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def _text_runs(row, baseline):
    """The glyphs of a row, grouped by colour and weight, each one a <text> of
    its own centred in its cell (viewers differ on lists of x positions);
    blanks and shapes are left out."""
    groups = {}
    for c, cell in enumerate(row):
        if cell.char == " " or cell.char in BOX or cell.char in BLOCKS or cell.char in SHADES:
            continue
        groups.setdefault((cell.fg, cell.bold), []).append((c, cell.char))
    lines = []
    for (fg, bold), glyphs in groups.items():
        weight = ' font-weight="bold"' if bold else ""
        lines.append(f'<g fill="{fg}"{weight}>')
        lines += [f'<text x="{_n(c * CELL_WIDTH + CELL_WIDTH / 2)}" y="{baseline}">'
                  f"{escape(ch)}</text>" for c, ch in glyphs]
        lines.append("</g>")
    return lines
