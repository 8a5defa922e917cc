#!/usr/bin/env python3
"""Writes the list of every verb with the road a call takes through the layers.

A row of the service layer's verb tables (Stashcheck/verbs/*.h) is one member of g_Store or
g_Retrieve. The list names, for each row: the executive's flat functions that call it, the
member the row forwards to (usually a data manager's), and the members the one-statement
forwarders call in turn down to the one that does the work, each with its file and line. It is read from
the sources as text, so a hop it cannot follow (a body with several calls, a call through a
pointer) ends the road there; the files it names are where to read on.

    verb_list.py SOURCE_ROOT OUTPUT
"""
import os
import re
import sys

TABLES = "code/executive/stashcheck/include/Stashcheck/verbs"
PENDING = "code/executive/source/verbs/Pending.def"
EXECUTIVE = "code/executive/source"
# Where the members behind the rows are defined: the executive's libraries and the object model.
MODEL_DIRS = ["code/executive", "utils/Ifaceset"]
MAX_HOPS = 4

IDENT = r"[A-Za-z_]\w*"


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def strip_comments(text):
    # Keeps line numbers: comments become blanks of the same lines.
    def blank(m):
        return re.sub(r"[^\n]", " ", m.group(0))

    return re.sub(r"//[^\n]*|/\*.*?\*/", blank, text, flags=re.S)


def matching(text, start, open_ch, close_ch):
    """Index just past the bracket that closes the one at text[start]."""
    depth = 0
    i = start
    while i < len(text):
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j
        elif c == open_ch:
            depth += 1
        elif c == close_ch:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(text)


def split_top(text):
    """The comma-separated pieces of text outside any brackets."""
    parts, depth, cur = [], 0, []
    for c in text:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            parts.append("".join(cur).strip())
            cur = []
        else:
            cur.append(c)
    parts.append("".join(cur).strip())
    return parts


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


class Row:
    def __init__(self, kind, cls, ret, name, params, call, where):
        self.kind, self.cls, self.ret, self.name = kind, cls, ret, name
        self.params, self.call, self.where = params, call, where


def table_rows(root):
    rows = []
    folder = os.path.join(root, TABLES)
    order = re.findall(r"verbs/(\w+)\.h", read(os.path.join(folder, "AllVerbs.h")))
    sources = [(os.path.join(TABLES, area + ".h"), ("SRV_FWD", "SRV_OWN")) for area in order]
    sources.append((PENDING, ("EXEC_PENDING",)))
    for rel, macros in sources:
        text = strip_comments(read(os.path.join(root, rel)))
        for m in re.finditer(r"\b(%s)\s*\(" % "|".join(macros), text):
            end = matching(text, m.end() - 1, "(", ")")
            args = split_top(text[m.end() : end - 1])
            if len(args) < 5:
                continue
            call = " ".join(args[5].split()) if m.group(1) == "SRV_FWD" and len(args) > 5 else ""
            kind = {"SRV_FWD": "forward", "SRV_OWN": "own body", "EXEC_PENDING": "not served yet"}[m.group(1)]
            rows.append(Row(kind, args[0], args[1], args[2], " ".join(args[3].split()), call,
                            "%s:%d" % (rel, line_of(text, m.start()))))
    return rows


def source_files(root, dirs, skip_tests=True):
    for d in dirs:
        for base, subdirs, files in os.walk(os.path.join(root, d)):
            subdirs[:] = sorted(s for s in subdirs if not (skip_tests and s in ("tests", "fakes")))
            for f in sorted(files):
                if f.endswith((".h", ".cpp")):
                    path = os.path.join(base, f)
                    yield os.path.relpath(path, root), strip_comments(read(path))


FUNC_HEAD = re.compile(r"^(?!\s)(?!(?:namespace|static_assert|using|typedef|template|#|return)\b)"
                       r"[^;{}()]*?\b(%s(?:::%s)?)\s*\([^;{}]*\)\s*(?:const\s*)?\{?\s*$" % (IDENT, IDENT), re.M)


def executive_callers(root):
    """Verb name -> the flat functions of the executive that call it."""
    callers = {}
    for rel, text in source_files(root, [EXECUTIVE]):
        if not rel.endswith(".cpp") or os.path.basename(rel) in ("ExecVerbs.cpp",):
            continue
        heads = [(m.start(), m.group(1)) for m in FUNC_HEAD.finditer(text)]
        for m in re.finditer(r"\bExec(?:Store|Retrieve)\(\)\s*\.\s*(%s)\s*\(" % IDENT, text):
            owner = [name for pos, name in heads if pos < m.start()]
            if owner:
                entry = "%s (%s:%d)" % (owner[-1], rel, line_of(text, m.start()))
                callers.setdefault(m.group(1), [])
                if all(not c.startswith(owner[-1] + " ") for c in callers[m.group(1)]):
                    callers[m.group(1)].append(entry)
    return callers


class Model:
    """The classes of the model libraries as text: their members' bodies, data members and globals."""

    def __init__(self, root):
        self.bodies = {}  # (class, member) -> (where, body)
        self.members = {}  # (class, data member) -> type
        self.returns = {}  # (class, member) -> returned class name
        self.globals = {}  # g_Name -> class
        for rel, text in source_files(root, MODEL_DIRS):
            for m in re.finditer(r"\bextern\s+(%s)\s+(g_\w+)\s*;" % IDENT, text):
                self.globals[m.group(2)] = m.group(1)
            for m in re.finditer(r"^(?:class|struct)\s+(?:\w+\s+)?(%s)\b[^;{]*\{" % IDENT, text, re.M):
                end = matching(text, m.end() - 1, "{", "}")
                self._class_body(m.group(1), rel, text, m.end(), end)
            for m in re.finditer(r"^(?!\s)[^;{}\n]*?\b(%s)::(%s)\s*\(" % (IDENT, IDENT), text, re.M):
                self._definition(m.group(1), m.group(2), rel, text, m.end() - 1)

    def _definition(self, cls, name, rel, text, paren):
        close = matching(text, paren, "(", ")")
        rest = re.match(r"\s*(?:const\s*)?(?:override\s*)?(?:noexcept\s*)?(\{|:)", text[close:])
        if not rest:
            return
        brace = text.find("{", close)
        end = matching(text, brace, "{", "}")
        key = (cls, name)
        if key not in self.bodies:
            self.bodies[key] = ("%s:%d" % (rel, line_of(text, paren)), text[brace + 1 : end - 1])

    def _class_body(self, cls, rel, text, start, end):
        body = text[start:end]
        for m in re.finditer(r"^\s*(?:static\s+|virtual\s+|inline\s+)*([\w:<>]+)\s*[&*]?\s+(%s)\s*\(" % IDENT, body, re.M):
            ret = m.group(1).split("::")[-1]
            self.returns.setdefault((cls, m.group(2)), ret)
            self._definition(cls, m.group(2), rel, text, start + m.end() - 1)
        # A data member with or without its initialiser: "= value" or "{value}".
        for m in re.finditer(r"^\s*(?:mutable\s+)?([\w:]+)\s*[&*]?\s+(m_\w+)\s*(?:=[^;]*|\{[^;{}]*\})?;", body,
                             re.M):
            self.members[(cls, m.group(2))] = m.group(1).split("::")[-1]

    def first_call(self, cls, body):
        """The class and member of the first call a body makes on an object it names."""
        pattern = r"\b(g_\w+|m_\w+|%s\(\))\s*(?:\.|->)\s*(%s)\s*\(" % (IDENT, IDENT)
        for m in re.finditer(pattern, body):
            obj, member = m.group(1), m.group(2)
            if obj.startswith("g_"):
                target = self.globals.get(obj)
            elif obj.startswith("m_"):
                target = self.members.get((cls, obj))
            else:
                target = self.returns.get((cls, obj[:-2]))
            if target:
                return target, member
        return None


def forwards(body):
    """True for a body of one statement without branches (a lambda in it of one statement too)."""
    if re.search(r"\b(if|for|while|switch|do)\b", body):
        return False
    depth, counts = 0, [0]
    for c in body:
        if c == "{":
            depth += 1
            counts.append(0)
        elif c == "}":
            depth -= 1
        elif c == ";":
            counts[-1 if depth else 0] += 1
    return counts[0] == 1 and all(n <= 1 for n in counts[1:])


def road(model, row):
    hops = []
    # g_Manager.Member(...), or g_Manager.Accessor().Member(...) on the object it hands out.
    m = re.search(r"\b(g_\w+)\s*\.\s*(?:(%s)\s*\(\s*\)\s*\.\s*)?(%s)\s*\(" % (IDENT, IDENT), row.call)
    if not m or m.group(1) not in model.globals:
        return hops
    cls, member = model.globals[m.group(1)], m.group(3)
    if m.group(2):
        cls = model.returns.get((cls, m.group(2)))
        if not cls:
            return hops
    seen = set()
    while len(hops) < MAX_HOPS and (cls, member) not in seen:
        seen.add((cls, member))
        found = model.bodies.get((cls, member))
        if not found:
            hops.append("%s::%s" % (cls, member))
            break
        where, body = found
        hops.append("%s::%s (%s)" % (cls, member, where))
        # A body of more than one statement does the work itself: the road ends there.
        if not forwards(body):
            break
        nxt = model.first_call(cls, body)
        if not nxt:
            break
        cls, member = nxt
    return hops


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, output = sys.argv[1], sys.argv[2]
    rows = table_rows(root)
    callers = executive_callers(root)
    model = Model(root)
    lines = [
        "# The verbs and their roads",
        "",
        "Written by the build from the verb tables (`%s`) and the executive's sources; do not edit." % TABLES,
        "Each row: the verb, the executive's flat functions that call it, and the road from the row",
        "down: the member it forwards to, then the member each one-statement forwarder calls, to the",
        "first member that does more than forward (the last of the road), as far as the text shows it.",
        "A verb with its own body is written in `code/executive/stashcheck/services/Verbs<Area>.cpp`.",
        "",
        "| verb | of | executive | road |",
        "| --- | --- | --- | --- |",
    ]
    for row in rows:
        execs = "<br>".join(callers.get(row.name, [])) or "(none)"
        if row.kind == "forward":
            hops = road(model, row)
            way = " -> ".join(hops) if hops else "`%s`" % row.call
        else:
            way = row.kind
        lines.append("| %s (%s) | %s | %s | %s |" % (row.name, row.where, row.cls, execs, way.replace("|", "\\|")))
    text = "\n".join(lines) + "\n"
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
