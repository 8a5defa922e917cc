#!/usr/bin/env python3
# The file access check: product sources open files for writing only through the one helper
# (platform/win/OwnFile.cpp, which never follows a link at the file's name and writes only a
# regular file of the user's), and read no path in a way that can block (a FIFO at the name
# would hang the program). What the rules find outside the helper fails, unless the allow-list
# (.ci/file_access_allow.txt) names the file, the kind and how many, with the reason.
#
#   check_file_access.py            checks the tree
#   check_file_access.py --list     prints every finding, allowed or not
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ALLOW_LIST = os.path.join(ROOT, ".ci", "file_access_allow.txt")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".cxx")
# The product: everything but tests, test peers, fuzz targets, benchmarks and builds.
PRODUCT_FOLDERS = ("platform", "utils", "servers", "comm", "code", "devos", "tools", "desktop")
NOT_PRODUCT = re.compile(r"(^|/)(tests?|testing|fuzz|bench|build[^/]*)(/|$)")
# The helper itself.
HELPER = {"platform/win/OwnFile.cpp"}

WRITE_FLAGS = ("O_CREAT", "O_WRONLY", "O_TRUNC", "O_APPEND")
SAFE_WRITE_FLAGS = ("O_NOFOLLOW", "O_EXCL")

KINDS = {
    "raw-write": "opens a path for writing that can follow a link (open with a write flag and neither O_NOFOLLOW "
    "nor O_EXCL, fopen \"w\" or \"a\", std::ofstream, a QFile or QSaveFile opened for writing): use "
    "ZelOpenOwnFile, ZelWriteOwnFile, ZelFopenOwnFile or ZelReplaceOwnFile (win/OwnFile.h)",
    "blocking-read": "reads a path in a way that can block (open O_RDONLY without O_NONBLOCK, std::ifstream, "
    "fopen \"r\"): a FIFO at the name would hang the program",
}

OPEN_CALL = re.compile(r"(?<![\w.>])(?:::)?open(?:at)?\s*\(")
FOPEN_CALL = re.compile(r"(?<![\w.>])(?:std::)?(?:::)?fopen\s*\(")
OFSTREAM = re.compile(r"\b(?:std::)?(?:basic_)?o?fstream\b(?!>)")
IFSTREAM = re.compile(r"\b(?:std::)?(?:basic_)?ifstream\b(?!>)")
QT_WRITE = re.compile(r"\bQSaveFile\b|\bQ(?:IODevice|IODeviceBase|File)::(?:WriteOnly|ReadWrite|Append)\b")


def strip_comments(text):
    """The text with comments and the contents of string literals other than fopen modes kept
    apart: comments become spaces (lines stay where they are)."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i : j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_arguments(text, start):
    """The text between the parenthesis at `start` - 1 and the one that closes it."""
    depth = 1
    i = start
    while i < len(text) and depth > 0:
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
        i += 1
    return text[start : i - 1]


def findings_of(text):
    """(line, kind, what) for each raw writer and blocking read in a source text."""
    code = strip_comments(text)
    found = []

    # Preprocessor lines (the includes of <fstream>, say) open nothing.
    code = "\n".join("" if line.lstrip().startswith("#") else line for line in code.split("\n"))

    def line_of(pos):
        return code.count("\n", 0, pos) + 1

    for m in OPEN_CALL.finditer(code):
        args = call_arguments(code, m.end())
        flags = set(re.findall(r"\bO_[A-Z]+\b", args))
        if not flags:
            continue
        if flags & set(WRITE_FLAGS):
            if not flags & set(SAFE_WRITE_FLAGS):
                found.append((line_of(m.start()), "raw-write", "open(" + " ".join(sorted(flags)) + ")"))
        elif "O_RDONLY" in flags and "O_NONBLOCK" not in flags and "O_DIRECTORY" not in flags:
            found.append((line_of(m.start()), "blocking-read", "open(" + " ".join(sorted(flags)) + ")"))
    for m in FOPEN_CALL.finditer(code):
        args = call_arguments(code, m.end())
        modes = re.findall(r'"([rwabx+]+)"', args)
        if not modes:
            continue
        mode = modes[-1]
        if "w" in mode or "a" in mode:
            found.append((line_of(m.start()), "raw-write", 'fopen("' + mode + '")'))
        elif mode.startswith("r") and "+" not in mode:
            found.append((line_of(m.start()), "blocking-read", 'fopen("' + mode + '")'))
        elif mode.startswith("r"):
            found.append((line_of(m.start()), "raw-write", 'fopen("' + mode + '")'))
    for m in OFSTREAM.finditer(code):
        found.append((line_of(m.start()), "raw-write", m.group(0)))
    for m in IFSTREAM.finditer(code):
        found.append((line_of(m.start()), "blocking-read", m.group(0)))
    for m in QT_WRITE.finditer(code):
        found.append((line_of(m.start()), "raw-write", m.group(0)))
    return sorted(set(found))


def product_sources():
    for folder in PRODUCT_FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, folder)):
            rel_dir = os.path.relpath(dirpath, ROOT)
            dirnames[:] = sorted(d for d in dirnames if not NOT_PRODUCT.search(rel_dir + "/" + d + "/"))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    rel = os.path.join(rel_dir, name)
                    if not NOT_PRODUCT.search(rel) and rel not in HELPER:
                        yield rel


def read_allow_list(path):
    """{(file, kind): (count, reason)}; problems of the list itself as a list of texts."""
    allowed = {}
    problems = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 3)
            if len(parts) < 4 or parts[1] not in KINDS or not parts[2].isdigit():
                problems.append("%s:%d: want 'file kind count reason', kind one of %s" % (path, number, ", ".join(KINDS)))
                continue
            key = (parts[0], parts[1])
            if key in allowed:
                problems.append("%s:%d: %s %s is listed twice" % (path, number, parts[0], parts[1]))
            allowed[key] = (int(parts[2]), parts[3])
    return allowed, problems


def check(sources, allowed, read):
    """Problems (texts that fail the check) and notes (allow-list entries that can shrink)."""
    problems = []
    notes = []
    seen = set()
    for rel in sources:
        by_kind = {}
        for finding in findings_of(read(rel)):
            by_kind.setdefault(finding[1], []).append(finding)
        for kind, items in sorted(by_kind.items()):
            seen.add((rel, kind))
            count, _ = allowed.get((rel, kind), (0, ""))
            if len(items) > count:
                where = ", ".join("%d: %s" % (line, what) for line, _, what in items)
                problems.append("%s %s %d time(s) (allowed %d) at lines %s\n    it %s" % (rel, kind, len(items), count, where, KINDS[kind]))
            elif len(items) < count:
                notes.append("%s %s: %d allowed, %d found; the allow-list can say %d" % (rel, kind, count, len(items), len(items)))
    for key in sorted(set(allowed) - seen):
        notes.append("%s %s: allowed, none found; the entry can go" % key)
    return problems, notes


def main(argv):
    def read(rel):
        with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as f:
            return f.read()

    sources = list(product_sources())
    if "--list" in argv:
        for rel in sources:
            for line, kind, what in findings_of(read(rel)):
                print("%s:%d: %s %s" % (rel, line, kind, what))
        return 0
    allowed, problems = read_allow_list(ALLOW_LIST)
    found, notes = check(sources, allowed, read)
    problems += found
    for note in notes:
        print("note: " + note)
    for problem in problems:
        print("error: " + problem)
    if problems:
        print("%d problem(s) in the file access of product sources." % len(problems))
        return 1
    print("File access: %d product sources checked." % len(sources))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
