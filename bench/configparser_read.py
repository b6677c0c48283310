"""Times Python's configparser reading one parameter file, for bench/parameter_file.cpp.

Usage: configparser_read.py <parameter file> <result file>

The clock runs inside Python, around the reads alone, so the interpreter's start-up is
not counted. Reads are timed in batches of about a tenth of a second; the result file gets
the seconds of one read in the fastest batch. In the test command's quick pass
(AGRO_BENCH_QUICK set) one read is timed.
"""
import configparser
import os
import sys
import time


def read_once(path):
    parser = configparser.ConfigParser()
    parser.read(path, encoding="latin-1")
    return parser


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, result = sys.argv[1], sys.argv[2]
    if os.environ.get("AGRO_BENCH_QUICK", "0") not in ("", "0"):
        start = time.perf_counter()
        read_once(path)
        with open(result, "w", encoding="ascii") as out:
            out.write("%.9e\n" % (time.perf_counter() - start))
        return
    read_once(path)
    reads = 1
    while True:
        start = time.perf_counter()
        for _ in range(reads):
            read_once(path)
        if time.perf_counter() - start >= 0.1:
            break
        reads *= 2
    best = None
    for _ in range(5):
        start = time.perf_counter()
        for _ in range(reads):
            read_once(path)
        seconds = (time.perf_counter() - start) / reads
        best = seconds if best is None else min(best, seconds)
    with open(result, "w", encoding="ascii") as out:
        out.write("%.9e\n" % best)


if __name__ == "__main__":
    main()
