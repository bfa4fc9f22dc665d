#!/usr/bin/env python3
"""Reads a spreadsheet file the way the tests need it and prints one JSON object.

Usage: xlsread.py FILE [STYLED_ROWS]
       xlsread.py --container FILE   (the compound file check alone)
       xlsread.py --serve            (a file name per line on stdin, a JSON line per file
                                      on stdout, without styles; a file xlrd refuses gives
                                      {"error": ...})

The cells are read with xlrd (formatting_info=True); the compound file that holds the
workbook is checked here byte by byte, independently of xlrd: header, DIFAT chain, FAT
marks of the FAT and DIFAT sectors, directory and stream chains, unused sectors. So is
what xlrd skips: the row index of each sheet (INDEX, ROW and DBCELL records) and the
lookup table of the shared strings (EXTSST).
"""

import io
import json
import struct
import sys

import xlrd

FREE, END, FAT_MARK, DIFAT_MARK = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC
SECTOR = 512
CELL_LETTERS = {
    xlrd.XL_CELL_EMPTY: "e", xlrd.XL_CELL_TEXT: "s", xlrd.XL_CELL_NUMBER: "n",
    xlrd.XL_CELL_DATE: "d", xlrd.XL_CELL_BOOLEAN: "b", xlrd.XL_CELL_ERROR: "x",
    xlrd.XL_CELL_BLANK: "_",
}


def words(data):
    return list(struct.unpack("<%dI" % (len(data) // 4), data))


def sector(data, index):
    start = SECTOR * (index + 1)
    return data[start:start + SECTOR]


def follow(fat, start, problems, what):
    chain, seen = [], set()
    index = start
    while index != END:
        if index >= len(fat) or index in seen:
            problems.append("%s chain broken at sector %d" % (what, index))
            break
        seen.add(index)
        chain.append(index)
        index = fat[index]
    return chain


def container_report(data):
    problems = []
    if data[:8] != bytes.fromhex("D0CF11E0A1B11AE1"):
        return {"problems": ["not a compound file"]}
    minor, major, order, shift, mini_shift = struct.unpack("<HHHHH", data[24:34])
    if (major, order, shift, mini_shift) != (3, 0xFFFE, 9, 6):
        problems.append("unexpected version or sector sizes")
    (dir_count, fat_count, dir_start, _sig, cutoff, minifat_start, minifat_count,
     difat_start, difat_count) = struct.unpack("<9I", data[40:76])
    if (len(data) - SECTOR) % SECTOR:
        problems.append("file is not made of whole sectors")
    sectors = (len(data) - SECTOR) // SECTOR

    difat = words(data[76:SECTOR])
    difat_sectors = []
    index = difat_start
    while index not in (END, FREE):
        if index >= sectors or index in difat_sectors:
            problems.append("DIFAT chain broken at sector %d" % index)
            break
        difat_sectors.append(index)
        entries = words(sector(data, index))
        difat += entries[:-1]
        index = entries[-1]
    if len(difat_sectors) != difat_count:
        problems.append("header counts %d DIFAT sectors, chain has %d" % (difat_count, len(difat_sectors)))
    fat_sectors = difat[:fat_count]
    if any(entry != FREE for entry in difat[fat_count:]):
        problems.append("DIFAT lists more sectors than the header's FAT count")
    if any(s >= sectors for s in fat_sectors):
        return {"problems": problems + ["FAT sector outside the file"]}
    fat = []
    for s in fat_sectors:
        fat += words(sector(data, s))
    if len(fat) < sectors:
        problems.append("FAT does not cover the file")
    if any(entry != FREE for entry in fat[sectors:]):
        problems.append("FAT describes sectors past the end of the file")
    for s in fat_sectors:
        if fat[s] != FAT_MARK:
            problems.append("FAT sector %d not marked in the FAT" % s)
    for s in difat_sectors:
        if fat[s] != DIFAT_MARK:
            problems.append("DIFAT sector %d not marked in the FAT" % s)

    used = set(fat_sectors) | set(difat_sectors)
    directory_chain = follow(fat, dir_start, problems, "directory")
    directory = b"".join(sector(data, s) for s in directory_chain)
    used |= set(directory_chain)
    streams = {}
    for at in range(0, len(directory), 128):
        entry = directory[at:at + 128]
        kind = entry[66]
        if kind not in (2, 5):
            continue
        name_length = struct.unpack("<H", entry[64:66])[0]
        name = entry[:max(0, name_length - 2)].decode("utf-16-le")
        start, size = struct.unpack("<II", entry[116:124])
        if kind == 2:
            if size < cutoff:
                problems.append("stream %s belongs in the mini stream" % name)
            chain = follow(fat, start, problems, name)
            if len(chain) != (size + SECTOR - 1) // SECTOR:
                problems.append("stream %s: %d sectors for %d bytes" % (name, len(chain), size))
            if used & set(chain):
                problems.append("stream %s shares sectors" % name)
            used |= set(chain)
            streams[name] = size
    for s in range(sectors):
        if s not in used and fat[s] != FREE:
            problems.append("sector %d is neither used nor free" % s)
            break
    return {"fatSectors": fat_count, "difatSectors": difat_count, "streams": streams,
            "miniFatSectors": minifat_count if minifat_start != END else 0, "problems": problems}


CELL_RECORDS = {0x0201, 0x00FD, 0x027E, 0x0203, 0x0205, 0x00BD, 0x00BE, 0x0006, 0x0204}


def records(stream, position):
    """(position, type, payload) of the records of one substream, up to its EOF."""
    while position + 4 <= len(stream):
        kind, length = struct.unpack("<HH", stream[position:position + 4])
        yield position, kind, stream[position + 4:position + 4 + length]
        if kind == 0x000A:
            return
        position += 4 + length


def row_index_problems(stream, sheet_position):
    problems = []
    index = None
    default_width = None
    rows = {}         # position of each ROW record -> row number
    first_cells = {}  # row number -> position of its first cell record
    db_cells = []
    for position, kind, payload in records(stream, sheet_position):
        if len(payload) > 8224:
            problems.append("record 0x%04X at %d is too long" % (kind, position))
        if kind == 0x020B:
            index = payload
        elif kind == 0x0055:
            default_width = position
        elif kind == 0x0208:
            rows[position] = struct.unpack("<H", payload[:2])[0]
        elif kind in CELL_RECORDS:
            first_cells.setdefault(struct.unpack("<H", payload[:2])[0], position)
        elif kind == 0x00D7:
            db_cells.append((position, payload))
    if index is None:
        return ["no INDEX record"]
    _reserved, first_row, row_end, width_at = struct.unpack("<4I", index[:16])
    pointers = list(struct.unpack("<%dI" % ((len(index) - 16) // 4), index[16:]))
    if width_at != default_width:
        problems.append("INDEX does not point at DEFCOLWIDTH")
    if pointers != [position for position, _ in db_cells]:
        problems.append("INDEX does not list the DBCELL records")
    if first_cells and (first_row, row_end) != (min(first_cells), max(first_cells) + 1):
        problems.append("INDEX row range %d-%d is wrong" % (first_row, row_end))
    blocks = 0
    for position, payload in db_cells:
        first_row_at = position - struct.unpack("<I", payload[:4])[0]
        offsets = struct.unpack("<%dH" % ((len(payload) - 4) // 2), payload[4:])
        block_rows = [rows.get(first_row_at + 20 * i) for i in range(len(offsets))]
        if None in block_rows:
            problems.append("DBCELL at %d does not lead to its ROW records" % position)
            continue
        cell_at = first_row_at + 20
        for row, offset in zip(block_rows, offsets):
            cell_at += offset
            if first_cells.get(row) != cell_at:
                problems.append("DBCELL at %d misses the first cell of row %d" % (position, row))
                break
        blocks += len(block_rows)
    if blocks != len(rows):
        problems.append("%d ROW records, %d in DBCELL blocks" % (len(rows), blocks))
    return problems


def shared_string_problems(stream):
    """Walks the SST and its CONTINUE records and checks that EXTSST points at every
    bucket's first string, and that no string is parted from its first character."""
    found = list(records(stream, 0))
    kinds = [kind for _, kind, _ in found]
    if 0x00FC not in kinds:
        return ["no SST record"]
    first = kinds.index(0x00FC)
    pieces = [found[first][::2]]
    after = first + 1
    while kinds[after] == 0x003C:
        pieces.append(found[after][::2])
        after += 1
    if kinds[after] != 0x00FF:
        return ["no EXTSST after the SST"]
    problems = []
    unique = struct.unpack("<I", pieces[0][1][4:8])[0]
    starts = []
    piece, at = 0, 8
    for _ in range(unique):
        if at >= len(pieces[piece][1]):
            piece, at = piece + 1, 0
        record_at, data = pieces[piece]
        starts.append((record_at + 4 + at, 4 + at))
        count, flags = struct.unpack("<HB", data[at:at + 3])
        at += 3
        if flags & ~1:
            problems.append("string with rich text or phonetics")
        if count and at >= len(data):
            problems.append("string parted from its first character")
        while count:
            size = 2 if flags & 1 else 1
            taken = min((len(data) - at) // size, count)
            at, count = at + taken * size, count - taken
            if count:
                piece += 1
                record_at, data = pieces[piece]
                flags, at = data[0], 1
    lookup = found[after][2]
    bucket = struct.unpack("<H", lookup[:2])[0]
    entries = [struct.unpack("<IH", lookup[at:at + 6]) for at in range(2, len(lookup), 8)]
    if bucket < 8 or entries != starts[::bucket]:
        problems.append("EXTSST does not point at the strings")
    return problems


def stream_report(data):
    stream = xlrd.compdoc.CompDoc(data, logfile=io.StringIO()).get_named_stream("Workbook")
    problems = shared_string_problems(stream)
    for _position, kind, payload in records(stream, 0):
        if kind == 0x0085:
            problems += row_index_problems(stream, struct.unpack("<I", payload[:4])[0])
    return problems


def cell_style(book, sheet, row, column):
    xf = book.xf_list[sheet.cell_xf_index(row, column)]
    font = book.font_list[xf.font_index]
    return {
        "font": font.name, "points": font.height / 20, "bold": bool(font.bold), "weight": font.weight,
        "format": book.format_map[xf.format_key].format_str,
        "halign": xf.alignment.hor_align, "valign": xf.alignment.vert_align,
    }


def sheet_report(book, sheet, styled_rows):
    widths, hidden = [], []
    for column in range(sheet.ncols):
        info = sheet.colinfo_map.get(column)
        widths.append(info.width if info else None)
        hidden.append(bool(info.hidden) if info else False)
    return {
        "name": sheet.name,
        "rightToLeft": bool(sheet.columns_from_right_to_left),
        "nrows": sheet.nrows,
        "ncols": sheet.ncols,
        "widths": widths,
        "hidden": hidden,
        "defaultRowHeight": sheet.default_row_height,
        "rowHeights": sorted({info.height for info in sheet.rowinfo_map.values()}),
        "types": ["".join(CELL_LETTERS[t] for t in sheet.row_types(r)) for r in range(sheet.nrows)],
        "values": [sheet.row_values(r) for r in range(sheet.nrows)],
        "styles": [[cell_style(book, sheet, r, c) for c in range(sheet.row_len(r))]
                   for r in range(min(styled_rows, sheet.nrows))],
    }


def book_report(data, styled_rows):
    log = io.StringIO()
    # Verbosity 1 makes xlrd also note records that disagree with the cells, as DIMENSIONS.
    book = xlrd.open_workbook(file_contents=data, formatting_info=True, logfile=log, verbosity=1)
    return {
        "container": container_report(data),
        "streamProblems": stream_report(data),
        "sheets": [sheet_report(book, sheet, styled_rows) for sheet in book.sheets()],
        "warnings": [line for line in log.getvalue().splitlines()
                     if any(mark in line for mark in ("***", "WARNING", "NOTE", "ERROR"))],
    }


def serve():
    for line in sys.stdin:
        try:
            with open(line.rstrip("\n"), "rb") as f:
                report = book_report(f.read(), 0)
        except Exception as error:  # the caller wants to know whatever xlrd refused
            report = {"error": "%s: %s" % (type(error).__name__, error)}
        json.dump(report, sys.stdout, ensure_ascii=True, allow_nan=False)
        sys.stdout.write("\n")
        sys.stdout.flush()


def main():
    if sys.argv[1] == "--container":
        with open(sys.argv[2], "rb") as f:
            json.dump(container_report(f.read()), sys.stdout)
        return
    if sys.argv[1] == "--serve":
        serve()
        return
    path = sys.argv[1]
    styled_rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1 << 30
    with open(path, "rb") as f:
        data = f.read()
    json.dump(book_report(data, styled_rows), sys.stdout, ensure_ascii=False, allow_nan=False)


if __name__ == "__main__":
    main()
