#!/usr/bin/env python3
"""Reads an .xlsx workbook with openpyxl and prints what the tests need as one JSON object.

Usage: xlsxread.py FILE [STYLED_ROWS]

Per sheet: name, whether it reads right to left and is the active one, the cells (values and
a type letter per cell: s text, n number, f formula, _ blank), the look of every cell of the
first STYLED_ROWS rows (all by default; font, size, bold, number format, alignment), the column widths and hidden
flags, the default row height and the footer.
"""

import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def letter(cell):
    if cell.value is None:
        return "_"
    if cell.data_type == "f":
        return "f"
    if isinstance(cell.value, (int, float)):
        return "n"
    return "s"


def style(cell):
    return {
        "font": cell.font.name, "points": cell.font.sz, "bold": bool(cell.font.b),
        "format": cell.number_format,
        "halign": cell.alignment.horizontal, "valign": cell.alignment.vertical,
    }


def sheet_report(book, sheet, styled_rows):
    rows = list(sheet.iter_rows())
    columns = sheet.max_column
    widths, hidden = [], []
    for c in range(1, columns + 1):
        dimension = sheet.column_dimensions[get_column_letter(c)]
        widths.append(dimension.width)
        hidden.append(bool(dimension.hidden))
    footer = sheet.oddFooter
    footer_text = {"left": footer.left.text, "center": footer.center.text, "right": footer.right.text}
    return {
        "name": sheet.title,
        "rightToLeft": bool(sheet.sheet_view.rightToLeft),
        "active": book.active.title == sheet.title,
        "nrows": sheet.max_row if rows and any(c.value is not None for c in rows[0]) else 0,
        "ncols": columns,
        "values": [[cell.value for cell in row] for row in rows],
        "types": ["".join(letter(cell) for cell in row) for row in rows],
        "styles": [[style(cell) for cell in row] for row in rows[:styled_rows]],
        "widths": widths,
        "hidden": hidden,
        "defaultRowHeight": sheet.sheet_format.defaultRowHeight,
        "customHeight": bool(sheet.sheet_format.customHeight),
        "footer": footer_text,
    }


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    styled_rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1 << 30
    json.dump({"sheets": [sheet_report(book, sheet, styled_rows) for sheet in book.worksheets]}, sys.stdout,
              ensure_ascii=False, allow_nan=False)


if __name__ == "__main__":
    main()
