#!/usr/bin/python3
"""Checks the shipped language files against the sources.

Every numbered message the sources ask for (LangMessage(N, ...) in any source
folder, tests aside) must be in the MSG section of English.lng and of
Russian.lng, and each .lng file must be exactly what make_langs.py writes, so
a text added to the tables is never forgotten in the files.

Usage: check_langs.py SOURCE_ROOT
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_langs  # noqa: E402

MESSAGE = re.compile(r"\bLangMessage\s*\(\s*(\d+)\s*,")
SOURCE_EXTENSIONS = (".cpp", ".cc", ".h", ".hpp", ".inc")
SKIPPED_FOLDERS = {".git", "build", "tests", "fuzz", "bench", "testsupport"}


def used_messages(root):
    used = {}
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [d for d in subfolders if d not in SKIPPED_FOLDERS and not d.startswith("build")]
        for name in files:
            if not name.endswith(SOURCE_EXTENSIONS):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number in MESSAGE.findall(f.read()):
                    used.setdefault(int(number), os.path.relpath(path, root))
    return used


def messages_in(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\xff\xfe"):
        raise SystemExit(f"{path}: not UTF-16 with a byte-order mark")
    numbers, section = set(), None
    for line in data[2:].decode("utf-16-le").split("\r\n"):
        if line.startswith("["):
            section = line[1:-1].upper()
        elif section == "MSG" and "=" in line:
            numbers.add(int(line.split("=", 1)[0]))
    return numbers


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    langs = os.path.join(root, "resources", "Langs")
    used = used_messages(root)
    failures = []
    for file in ("English.lng", "Russian.lng"):
        path = os.path.join(langs, file)
        have = messages_in(path)
        for number in sorted(set(used) - have):
            failures.append(f"{file}: message {number} (used in {used[number]}) is missing")
    for file, sections in make_langs.LANGS.items():
        with open(os.path.join(langs, file), "rb") as f:
            if f.read() != make_langs.render(sections):
                failures.append(f"{file}: differs from what make_langs.py writes (run it again)")
    for failure in failures:
        print(failure)
    if not used:
        failures.append("no numbered messages found in the sources")
        print(failures[-1])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
