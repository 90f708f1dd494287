"""Checks the SVG screen pictures: box-drawing shapes rasterised back into
pixels join up at every cell edge, and texts are escaped."""

import re
import sys
import unicodedata
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import screen2svg  # noqa: E402
import svg  # noqa: E402

FG = "#FFFFFF"
BG = "#000000"
W = svg.CELL_WIDTH
H = svg.CELL_HEIGHT


def rasterise(char):
    """The cell of one box-drawing glyph as rows of booleans (foreground)."""
    pixels = [[False] * W for _ in range(H)]
    for shape in svg._box_shapes(svg.BOX[char], 0, 0, FG, BG):
        x, y, w, h, fill = (re.search(f'{k}="([^"]*)"', shape).group(1)
                            for k in ("x", "y", "width", "height", "fill"))
        x, y, w, h = float(x), float(y), float(w), float(h)
        for row in range(H):
            for col in range(W):
                if x <= col + 0.5 < x + w and y <= row + 0.5 < y + h:
                    pixels[row][col] = fill == FG
    return pixels


def lines_crossing(bits):
    """How many separate runs of foreground a row or column of pixels holds."""
    return sum(1 for i, bit in enumerate(bits) if bit and (i == 0 or not bits[i - 1]))


def arms_from_name(char):
    """The arms (up, right, down, left) that the glyph's Unicode name gives,
    such as DOUBLE DOWN AND RIGHT or DOWN SINGLE AND HORIZONTAL DOUBLE."""
    name = unicodedata.name(char).removeprefix("BOX DRAWINGS ")
    weights = {"LIGHT": 1, "SINGLE": 1, "DOUBLE": 2}
    directions = {"UP": [0], "RIGHT": [1], "DOWN": [2], "LEFT": [3],
                  "VERTICAL": [0, 2], "HORIZONTAL": [1, 3]}
    arms = [0, 0, 0, 0]
    overall = None
    words = name.split()
    if words[0] in weights:
        overall = weights[words.pop(0)]
    for group in " ".join(words).split(" AND "):
        parts = group.split()
        weight = overall if overall else weights[parts[1]]
        for index in directions[parts[0]]:
            arms[index] = weight
    return tuple(arms)


class BoxDrawingTest(unittest.TestCase):
    def test_table_matches_the_glyph_names(self):
        for char, arms in svg.BOX.items():
            with self.subTest(char=char):
                self.assertEqual(arms, arms_from_name(char))

    def test_table_holds_every_box_glyph_of_code_page_437(self):
        cp437 = bytes(range(128, 256)).decode("cp437")
        wanted = {ch for ch in cp437 if unicodedata.name(ch).startswith("BOX DRAWINGS")}
        self.assertEqual(wanted, set(svg.BOX))

    def test_every_arm_leaves_its_cell_as_one_or_two_lines(self):
        for char, arms in svg.BOX.items():
            with self.subTest(char=char):
                p = rasterise(char)
                edges = {0: p[0], 2: p[H - 1], 1: [row[W - 1] for row in p],
                         3: [row[0] for row in p]}
                for index, kind in enumerate(arms):
                    self.assertEqual(lines_crossing(edges[index]), kind,
                                     f"arm {index} of {char}")

    def test_neighbours_join_without_a_step(self):
        chars = list(svg.BOX)
        for left in chars:
            for right in chars:
                if svg.BOX[left][1] != svg.BOX[right][3] or not svg.BOX[left][1]:
                    continue
                with self.subTest(pair=left + right):
                    a, b = rasterise(left), rasterise(right)
                    self.assertEqual([row[W - 1] for row in a], [row[0] for row in b])
        for top in chars:
            for bottom in chars:
                if svg.BOX[top][2] != svg.BOX[bottom][0] or not svg.BOX[top][2]:
                    continue
                with self.subTest(pair=top + bottom):
                    self.assertEqual(rasterise(top)[H - 1], rasterise(bottom)[0])

    def test_lines_through_the_centre_of_crossings(self):
        # Runs of foreground on the cell's middle row and middle column, which
        # run between the two lines of a double arm: where double lines meet,
        # the gap between them stays open (four corners, not a solid block).
        rows = [("═", 0, 2), ("║", 2, 0), ("╬", 0, 0), ("╔", 1, 1), ("╦", 0, 1),
                ("╪", 1, 1), ("╫", 1, 1), ("┼", 1, 1), ("╤", 1, 1)]
        for char, across_row, across_column in rows:
            with self.subTest(char=char):
                p = rasterise(char)
                self.assertEqual(lines_crossing(p[H // 2]), across_row)
                self.assertEqual(lines_crossing([row[W // 2] for row in p]), across_column)

    def test_double_corner_is_two_nested_corners(self):
        p = rasterise("╔")
        # Through the middle of the down arm: two vertical lines; through the
        # middle of the right arm: two horizontal lines; nothing up or left.
        self.assertEqual(lines_crossing(p[H - 2]), 2)
        self.assertEqual(lines_crossing([row[W - 2] for row in p]), 2)
        self.assertFalse(any(p[0]))
        self.assertFalse(any(row[0] for row in p))


class DocumentTest(unittest.TestCase):
    def test_markup_characters_are_escaped_and_cells_laid_out(self):
        rows = [[svg.Cell(ch, FG, "#0000AA") for ch in "<&>\"'"]]
        document = svg.render(rows, title="a < b")
        root = ElementTree.fromstring(document)  # parses: everything escaped
        ns = {"s": "http://www.w3.org/2000/svg"}
        texts = root.findall(".//s:text", ns)
        self.assertEqual([t.text for t in texts], list("<&>\"'"))
        self.assertEqual([float(t.get("x")) for t in texts], [W * c + W / 2 for c in range(5)])
        self.assertEqual(root.get("width"), str(5 * W))
        self.assertEqual(root.get("height"), str(H))


class DumpTest(unittest.TestCase):
    def test_colours_and_attributes_of_a_dump(self):
        # Rows: glyphs; "fg,bg" pairs; attribute letters.
        dump = ("AB═\n"
                "xyz\n"
                "15,4 9,0 12,0\n"
                "-,- 7,- #102030,244\n"
                "..b\n"
                "rbu\n")
        rows = screen2svg.parse(dump)
        cells = [[(c.char, c.fg, c.bg, c.bold, c.underline) for c in row] for row in rows]
        self.assertEqual(cells, [
            # The PC's colour order is the reverse of the terminal's: index
            # 4 is the VGA's blue, 9 its light red, 12 its light blue.
            [("A", "#FFFFFF", "#0000AA", False, False),
             ("B", "#FF5555", "#000000", False, False),
             ("═", "#5555FF", "#000000", True, False)],
            # Default colours are light grey on black; reverse swaps them;
            # bold brightens light grey; 244 is from the 256-colour grey ramp.
            [("x", "#000000", "#AAAAAA", False, False),
             ("y", "#FFFFFF", "#000000", True, False),
             ("z", "#102030", "#808080", False, True)],
        ])

    def test_a_dump_of_mismatched_planes_is_refused(self):
        for name, dump in [("lines not 3 x N", "ab\n1,0 1,0\n"),
                           ("short colour row", "ab\n1,0\n..\n")]:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    screen2svg.parse(dump)


if __name__ == "__main__":
    unittest.main()
