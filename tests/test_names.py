#!/usr/bin/env python3
"""Checks that every test CTest lists follows the suite's naming scheme.

Test programs' cases: [Engines/|Cases/]Suite.Case[/Parameter], each part in
UpperCamelCase (a parameter may start with a digit); Engines/ when the parameter
is the database engine, Cases/ for any other table of cases. Tests that run a
script or a program of their own: area.subject in lower case (fuzz.ini_file).
Reads the output of `ctest -N` on standard input.
"""
import re
import sys

CASE = re.compile(r"^(?:(Engines|Cases)/)?[A-Z][A-Za-z0-9]*\.[A-Z][A-Za-z0-9_]*(?:/[A-Z0-9][A-Za-z0-9_]*)?$")
SCRIPT = re.compile(r"^[a-z][a-z0-9_]*(?:\.[a-z0-9_]+)+$|^[a-z][a-z0-9_]*\.[A-Z][A-Za-z0-9]*$")

names = [m.group(1) for m in (re.match(r"\s*Test\s+#\d+: (\S+)", line) for line in sys.stdin) if m]
wrong = [n for n in names if not CASE.match(n) and not SCRIPT.match(n)]
for name in wrong:
    print(f"nombre fuera del esquema: {name}")
if not names:
    print("ctest no listó ninguna prueba")
sys.exit(1 if wrong or not names else 0)
