#!/usr/bin/env python3
# The road sleep check: a whole-program road under Xvfb waits for what the screen, the program's
# files or the window list show, polling up to a deadline; it never waits for a clock. A fixed
# sleep is too short on a busy machine (the road fails for nothing) and too long on an idle one
# (every run pays for it).
#
# A road script is a Python file whose name begins with xvfb_, or one that imports the driver
# (xvfb_driver) or the session (xvfb_session). Problems:
# - a sleep (time.sleep however imported, asyncio.sleep, a "sleep" command run) anywhere but
#   in the driver's poll helpers and its one pacing of input, pace();
# - a poll helper's sleep outside a loop (a poll sleeps between two looks, never once);
# - pace() called anywhere but in the driver's input functions: pacing belongs to the keys and
#   clicks the driver sends, and a road that needs a result waits for it.
import ast
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TREES = ["code", "testing", "tools", "desktop", "comm", "platform", "devos", "fuzz", "bench"]
SKIP_DIRS = {".git", "__pycache__"}
DRIVER = "code/user/app/tests/xvfb_driver.py"

# The driver's functions that may sleep, each with why.
POLL_HELPERS = {
    "wait_until": "polls a condition up to a deadline",
    "wait_screen": "reads the screen until it shows what is awaited",
    "settle": "reads the screen until it has been at rest for the quiet time",
    "region_at_rest": "reads a region until it has been at rest for the quiet time",
    "field_holds": "reads the clipboard until it holds the field's text",
    "clipboard_text": "waits for the clipboard owner's answer",
}
PACING = "pace"
# The driver's input functions: the only callers of pace().
INPUT_FUNCTIONS = {"key", "type_text", "move", "button", "click", "drag"}


def is_road(rel, text):
    name = os.path.basename(rel)
    return name.endswith(".py") and (name.startswith("xvfb_") or "xvfb_driver" in text or "xvfb_session" in text)


class Finder(ast.NodeVisitor):
    def __init__(self, rel):
        self.rel = rel
        self.driver = rel == DRIVER
        self.time_names = {"time"}  # import time [as t]
        self.sleep_names = set()  # from time import sleep [as s]
        self.functions = []  # the enclosing function definitions, innermost last
        self.loops = [0]  # loops inside the innermost function
        self.found = []

    def problem(self, node, text):
        self.found.append(f"{self.rel}:{node.lineno}: {text}")

    def visit_Import(self, node):
        for alias in node.names:
            if alias.name == "time":
                self.time_names.add(alias.asname or "time")
        self.generic_visit(node)

    def visit_ImportFrom(self, node):
        if node.module == "time":
            for alias in node.names:
                if alias.name == "sleep":
                    self.sleep_names.add(alias.asname or "sleep")
        if node.module == "xvfb_driver" and any(a.name == PACING for a in node.names) and not self.driver:
            self.problem(node, "pace() imported into a road: pacing belongs to the driver's input functions")
        self.generic_visit(node)

    def visit_FunctionDef(self, node):
        self.functions.append(node.name)
        self.loops.append(0)
        self.generic_visit(node)
        self.loops.pop()
        self.functions.pop()

    visit_AsyncFunctionDef = visit_FunctionDef

    def visit_Lambda(self, node):
        self.functions.append("<lambda>")
        self.loops.append(0)
        self.generic_visit(node)
        self.loops.pop()
        self.functions.pop()

    def loop(self, node):
        self.loops[-1] += 1
        self.generic_visit(node)
        self.loops[-1] -= 1

    visit_While = visit_For = visit_AsyncFor = loop

    def is_sleep(self, func):
        if isinstance(func, ast.Attribute) and func.attr == "sleep":
            return isinstance(func.value, ast.Name) and func.value.id in self.time_names | {"asyncio"}
        return isinstance(func, ast.Name) and func.id in self.sleep_names

    @staticmethod
    def runs_sleep(node):
        """A call that runs the sleep command: os.system("sleep 1"), subprocess.*(["sleep", ...])."""
        for arg in node.args[:1]:
            if isinstance(arg, ast.Constant) and isinstance(arg.value, str) and arg.value.split()[:1] == ["sleep"]:
                return True
            if isinstance(arg, (ast.List, ast.Tuple)) and arg.elts and isinstance(arg.elts[0], ast.Constant) and \
                    arg.elts[0].value == "sleep":
                return True
        return False

    def visit_Call(self, node):
        func = node.func
        outer = self.functions[0] if self.functions else None
        if self.is_sleep(func):
            if self.driver and outer == PACING:
                pass
            elif self.driver and outer in POLL_HELPERS:
                if not self.loops[-1] and not any(self.loops[1:-1]):
                    self.problem(node, f"a sleep in the poll helper {outer}() outside its loop")
            else:
                where = f" in {outer}()" if outer else ""
                self.problem(node, f"a fixed sleep{where}: wait for what the screen, the files or the window "
                                   "list show (xvfb_driver.wait_until, wait_screen, settle)")
        elif self.runs_sleep(node):
            self.problem(node, "the sleep command run: wait for what the screen, the files or the window list show")
        name = func.attr if isinstance(func, ast.Attribute) else func.id if isinstance(func, ast.Name) else None
        if name == PACING and not (self.driver and outer in INPUT_FUNCTIONS):
            self.problem(node, "pace() outside the driver's input functions: a road waits for what the screen "
                               "shows, pacing belongs to the keys and clicks the driver sends")
        self.generic_visit(node)


def problems_of(rel, text):
    """The problems of one script, `rel` its path from the top of the tree."""
    try:
        tree = ast.parse(text, filename=rel)
    except SyntaxError as error:
        return [f"{rel}:{error.lineno}: does not parse: {error.msg}"]
    finder = Finder(rel)
    finder.visit(tree)
    return finder.found


def scripts():
    for top in TREES:
        for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
            for name in files:
                if name.endswith(".py"):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, ROOT).replace(os.sep, "/"), path


def main():
    found = []
    count = 0
    for rel, path in scripts():
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if is_road(rel, text):
            count += 1
            found.extend(problems_of(rel, text))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} road sleep problem(s)")
        return 1
    print(f"road sleeps: none in {count} road scripts outside the driver's polls and its pacing of input")
    return 0


if __name__ == "__main__":
    sys.exit(main())
