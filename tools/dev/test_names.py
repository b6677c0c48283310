#!/usr/bin/env python3
"""Puts every GoogleTest name of the given files in the project's one style: suite and test
names in CamelCase, without underscores and without a "Test" ending on the suite (GoogleTest's
own rule: names with underscores can clash). Fixture classes named by TEST_F are renamed with
their suite. Usage: tools/dev/test_names.py [--check] FILE...; --check lists names out of style
and exits 1 when there are any."""
import re
import sys

TEST_RE = re.compile(r'^(TEST|TEST_F|TEST_P)\((\w+),(\s*)(\w+)\)', re.M)


def camel(name, suite=False):
    if suite:
        name = re.sub(r'(_test|Test)$', '', name)
    parts = [p for p in name.split('_') if p]
    return ''.join(p[0].upper() + p[1:] for p in parts)


def fix(text):
    fixtures = {}
    for kind, suite, _, _ in TEST_RE.findall(text):
        if kind in ('TEST_F', 'TEST_P') and camel(suite, True) != suite:
            fixtures[suite] = camel(suite, True)
    text = TEST_RE.sub(lambda m: '%s(%s,%s%s)' % (m.group(1), camel(m.group(2), True), m.group(3),
                                                 camel(m.group(4))), text)
    for old, new in fixtures.items():
        text = re.sub(r'\b%s\b' % re.escape(old), new, text)
    return text


def main(argv):
    check = '--check' in argv
    files = [a for a in argv if a != '--check']
    bad = 0
    for path in files:
        text = open(path, encoding='utf-8').read()
        new = fix(text)
        if new != text:
            if check:
                for kind, suite, _, name in TEST_RE.findall(text):
                    if camel(suite, True) != suite or camel(name) != name:
                        print('%s: %s(%s, %s)' % (path, kind, suite, name))
                        bad += 1
            else:
                open(path, 'w', encoding='utf-8').write(new)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
