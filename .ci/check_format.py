#!/usr/bin/env python3
# The format check: the C and C++ lines that a change adds or edits must be as clang-format makes
# them under the tree's .clang-format; lines the change does not touch are not looked at. The
# change is the working tree against ZEL_FORMAT_BASE, else against where the branch left main.
# On main itself (CI's clone, where that is the last commit and so no change at all) the whole
# tree is checked: every tracked C and C++ file must be as clang-format makes it. Exits with 1
# and the diff that would fix the lines, or the files that are not formatted.
import os
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PATTERNS = ["*.cpp", "*.cc", "*.c", "*.h", "*.hpp"]


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True)


def base_commit():
    """The commit the change is measured against, or None where there is no change to measure
    (on main, or no main at all): then the whole tree is checked."""
    base = os.environ.get("ZEL_FORMAT_BASE")
    if base:
        return base
    head = git("rev-parse", "HEAD").stdout.strip()
    for candidate in ("origin/main", "main"):
        found = git("merge-base", "HEAD", candidate)
        if found.returncode == 0 and found.stdout.strip():
            return None if found.stdout.strip() == head else found.stdout.strip()
    return None


def check_whole_tree():
    formatter = shutil.which("clang-format") or shutil.which("clang-format-14")
    if formatter is None:
        print("check_format: clang-format is missing (apt-get install clang-format)", file=sys.stderr)
        return 1
    files = git("ls-files", "-z", "--", *PATTERNS).stdout.split("\0")
    files = [f for f in files if f]
    unformatted = []
    batch = 200
    for start in range(0, len(files), batch):
        run = subprocess.run([formatter, "--dry-run", "-style=file", *files[start:start + batch]],
                             capture_output=True, text=True, cwd=ROOT)
        for line in run.stderr.splitlines():
            if "warning:" in line or "error:" in line:
                name = line.split(":", 1)[0]
                if name not in unformatted:
                    unformatted.append(name)
    if unformatted:
        for name in unformatted:
            print(name)
        print(f"check_format: {len(unformatted)} files above are not formatted as .clang-format says; "
              f"`clang-format -i` formats them", file=sys.stderr)
        return 1
    print(f"check_format: the whole tree ({len(files)} files) is formatted")
    return 0


def main():
    formatter = shutil.which("clang-format-diff") or shutil.which("clang-format-diff-14")
    if formatter is None:
        print("check_format: clang-format-diff is missing (apt-get install clang-format)", file=sys.stderr)
        return 1
    base = base_commit()
    if base is None:
        return check_whole_tree()
    changed = git("diff", "-U0", "--no-color", "--diff-filter=ACMR", base, "--", *PATTERNS)
    if changed.returncode != 0:
        print(f"check_format: git diff against {base} failed: {changed.stderr.strip()}", file=sys.stderr)
        return 1
    if not changed.stdout.strip():
        print(f"check_format: no C or C++ lines changed since {base[:12]}")
        return 0
    fixes = subprocess.run([formatter, "-p1", "-style=file"], input=changed.stdout, capture_output=True, text=True,
                           cwd=ROOT)
    if fixes.returncode != 0:
        print(f"check_format: {formatter} failed: {fixes.stderr.strip()}", file=sys.stderr)
        return 1
    if fixes.stdout.strip():
        print(fixes.stdout)
        print(f"check_format: the changed lines above are not formatted as .clang-format says "
              f"(base {base[:12]}); `git clang-format {base[:12]}` formats them", file=sys.stderr)
        return 1
    print(f"check_format: the lines changed since {base[:12]} are formatted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
