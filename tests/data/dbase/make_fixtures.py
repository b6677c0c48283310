#!/usr/bin/env python3
"""Writes the dBase fixtures of the tests byte by byte from the dBase III layout."""
import struct


def header(nrec, fields, year=101, month=5, day=7, hl=None, rl=None):
    hl = hl if hl is not None else 32 * len(fields) + 33
    rl = rl if rl is not None else 1 + sum(f[2] for f in fields)
    return struct.pack('<BBBBIHH', 3, year, month, day, nrec, hl, rl) + bytes(20)


def descriptor(name, ftype, length, decimals=0):
    return name.encode().ljust(11, b'\0') + ftype.encode() + bytes(4) + bytes([length, decimals]) + bytes(14)


def table(fields, records, **kw):
    out = header(len(records), fields, **kw)
    out += b''.join(descriptor(*f) for f in fields) + b'\r'
    for mark, values in records:
        rec = mark.encode()
        for (name, ftype, length, *_), v in zip(fields, values):
            v = v.encode() if isinstance(v, str) else v
            assert len(v) == length, (name, v)
            rec += v
        out += rec
    return out


crops = [('CROP', 'C', 8), ('YIELD', 'N', 8, 2), ('IRRIG', 'L', 1), ('SOWN', 'D', 8)]
# What the tests write: two records, created on 7 May 2001.
open('crops_golden.dbf', 'wb').write(table(crops, [
    (' ', ['MAIZE   ', '    3.14', 'Y', '20010507']),
    (' ', ['WHEAT   ', '12345.68', 'N', '20000229']),
]))
# A table with a duplicate key, deleted records, blank-padded date parts, zero padding
# and an 11-character field name.
soils = [('MUID', 'C', 6), ('COMPNAME', 'C', 10), ('AREA', 'N', 19, 11), ('PCT_CLAY_HI', 'N', 3), ('SURVEYED', 'D', 8)]
open('soils.dbf', 'wb').write(table(soils, [
    (' ', ['IA001 ', 'Clarion   ', '%19.11f' % 12.5, ' 25', '2001 5 7']),
    ('*', ['IA002 ', 'Nicollet  ', '%19.11f' % 1, ' 30', '19990101']),
    ('*', ['IA003 ', 'Webster\0\0\0', '%19.11f' % 2, ' 35', '19990102']),
    (' ', ['IA001 ', 'Canisteo  ', '%19.11f' % 100.25, ' 40', '        ']),
]))
