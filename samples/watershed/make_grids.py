#!/usr/bin/env python3
"""Writes the grids of the sample watershed "valley.aag" into this folder.

A valley 16 rows by 20 columns of 30 m cells: its floor runs down column 10 from north
(row 0) to south, falling 2 m a row, and its sides rise 3 m a column away from the floor,
so every cell drains towards the floor and then south. The lowest cell, at the south end
of the floor (row 15, column 10), is the only outlet.

  elevation/elevation.flt, .hdr   the elevations as an ESRI float grid in a layer folder of
                                  its own, so that the run's output grids take its window
  mask.asc                        1 inside the oval basin, 0 outside
  channel.asc                     channel 1 along the floor from row 4 to row 13, 0 elsewhere

Run it again after changing the shape; the grids it writes are committed beside it.

The rest of the project is written by hand: "valley.aag" names the grids, the template
simulation "template.SIM" (the whole of 1995), the report format "valley.FMT" (year,
runoff and precipitation, so that the balance takes each cell's own precipitation) and the
model "drainwick"; "prairie.sil" is the soil the template names; "prairie.loc" and
"prairie1995.DAT" are the location and weather of samples/drainwick. The location names
its weather plainly, "prairie1995.DAT": a name inside a file is found beside that file
first, so a copy of the project saved elsewhere still finds it.
"""
import os
import struct

ROWS, COLS = 16, 20
CELL_SIZE = 30.0
FLOOR_COL = 10
OUTLET_ELEVATION = 320.0
NODATA = -9999.0
HERE = os.path.dirname(os.path.abspath(__file__))


def elevation(row, col):
    return OUTLET_ELEVATION + 2.0 * (ROWS - 1 - row) + 3.0 * abs(col - FLOOR_COL)


def in_basin(row, col):
    return ((row - 7.5) / 8.3) ** 2 + ((col - FLOOR_COL) / 9.2) ** 2 <= 1.0


def in_channel(row, col):
    return col == FLOOR_COL and 4 <= row <= 13


def header(binary):
    lines = [("ncols", COLS), ("nrows", ROWS), ("xllcorner", 0), ("yllcorner", 0),
             ("cellsize", int(CELL_SIZE)), ("NODATA_value", int(NODATA))]
    if binary:
        lines.append(("byteorder", "LSBFIRST"))
    return "".join(f"{key:<14}{value}\r\n" for key, value in lines)


def write_text_grid(name, value):
    rows = [" ".join(str(value(r, c)) for c in range(COLS)) for r in range(ROWS)]
    with open(os.path.join(HERE, name), "w", newline="") as grid:
        grid.write(header(False) + "".join(row + "\r\n" for row in rows))


def main():
    layer = os.path.join(HERE, "elevation")
    os.makedirs(layer, exist_ok=True)
    with open(os.path.join(layer, "elevation.hdr"), "w", newline="") as hdr:
        hdr.write(header(True))
    with open(os.path.join(layer, "elevation.flt"), "wb") as flt:
        for r in range(ROWS):
            flt.write(struct.pack("<%df" % COLS, *(elevation(r, c) for c in range(COLS))))
    write_text_grid("mask.asc", lambda r, c: 1 if in_basin(r, c) else 0)
    write_text_grid("channel.asc", lambda r, c: 1 if in_channel(r, c) else 0)
    cells = sum(in_basin(r, c) for r in range(ROWS) for c in range(COLS))
    print(f"{cells} cells inside the basin of {ROWS} x {COLS}")


if __name__ == "__main__":
    main()
