#!/usr/bin/env python3
"""Checks that every test of a build folder follows the suite's naming scheme.

Test programs' cases: [Engines/|Cases/]Suite.Case[/Parameter], each part in
UpperCamelCase (a parameter may start with a digit); Engines/ when the parameter
is the database engine, Cases/ for any other table of cases; never the bytes of a
parameter's value. Tests that run a script or a program of their own:
area.subject in lower case (fuzz.ini_file). The names are read from the test
files CMake and the test discovery wrote, so that no second CTest runs (and
overwrites the running one's log).

usage: test_names.py BUILD_DIR
"""
import pathlib
import re
import sys

CASE = re.compile(r"^(?:(Engines|Cases)/)?[A-Z][A-Za-z0-9]*\.[A-Z][A-Za-z0-9_]*(?:/[A-Z0-9][A-Za-z0-9_]*)?$")
SCRIPT = re.compile(r"^[a-z][a-z0-9_]*(?:\.[a-z0-9_]+)+$|^[a-z][a-z0-9_]*\.[A-Z][A-Za-z0-9]*$")
ADD_TEST = re.compile(r"^add_test\(\s*\[(=*)\[(.*?)\]\1\]", re.M)

build = pathlib.Path(sys.argv[1])
files = list(build.rglob("CTestTestfile.cmake")) + list(build.rglob("*_tests.cmake"))
names = [m.group(2) for f in files for m in ADD_TEST.finditer(f.read_text(errors="replace"))]
wrong = sorted(n for n in names if not CASE.match(n) and not SCRIPT.match(n))
for name in wrong:
    print(f"nombre fuera del esquema: {name}")
if not names:
    print(f"no hay pruebas en {build}")
sys.exit(1 if wrong or not names else 0)
