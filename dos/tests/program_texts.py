"""The program's texts as the tests expect to see them, and where they stand: read from the one
copy every test takes them from, tests/e2e/program_texts.hpp (its plain string and int
constants, by their names there, kAbortNotice and the like)."""

import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e",
                      "program_texts.hpp")


def _read():
    with open(HEADER, encoding="utf-8") as header:
        source = header.read()
    constants = {}
    for name, text in re.findall(
            r'inline constexpr std::string_view (k\w+) =\s*"([^"\\]*)";', source):
        constants[name] = text
    for name, value in re.findall(r"inline constexpr int (k\w+) = (\d+);", source):
        constants[name] = int(value)
    return constants


_CONSTANTS = _read()


def text(name):
    return _CONSTANTS[name]


def number(name):
    return _CONSTANTS[name]


def span(line, column):
    """The first and last columns of what `line`, written from `column`, shows: its leading and
    trailing blanks draw nothing."""
    first = column + len(line) - len(line.lstrip(" "))
    return first, column + len(line.rstrip(" ")) - 1
