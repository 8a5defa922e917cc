#!/usr/bin/env python3
# Every status code the program can show and every text id it loads has an English text.
#
# What must have a text:
# - Status codes: every code the sources declare or return. A failure reaches the user as
#   a message box or an event, and the main loop shows any code that reaches it, so the rule
#   covers the whole status layout: 0xA0xxxxxx (errors and warnings of the model, the
#   servers and the communication layers) and 0xE0xxxxxx (internal errors), wherever such a
#   literal stands outside a GUID, plus the COM-style codes 0x8xxxxxxx that the sources
#   type as a status (ZelResult(...), a cast to HRESULT / LONG / STATUSCODE / SCODE, or a
#   constant of such a type), since the program hands those on as it hands on its own.
#   Register values, masks and I/O control codes are not status codes. The device drivers
#   (devos/drivers, devos/common) keep codes of their own, which the transport modules turn
#   into the connection server's codes before anything reaches the program: they are not
#   read for status codes.
# - Text ids: the id argument of every call that loads a text by id: the text service
#   (Resbroker_GetString*, EXString(id) and its GetString / LoadString, AfxMessageBox(id),
#   the connection server's CLangString at 0x4C380000 + its number, the memory card
#   programmer's sLoadResString at 0x4D430000 + its number) and every function that only
#   hands its id parameter on to one of them (found in the sources, so a new wrapper is
#   checked without being named here). The id is taken where it can be read without
#   running the program: a number, a named constant, each branch of a ?: and the elements
#   of a table the call indexes. Ids computed at run time (a base plus a variable) are the
#   business of the tests of their screens.
#
# Usage: check_english_texts.py <source root> [<texts file>]
# Prints each id without a text with the place that uses it and ends with 1 when any is
# missing, with 2 when the scan found implausibly little (a sign that it no longer reads
# the sources).

import os
import re
import sys

SOURCE_DIRS = ("code", "comm", "servers", "utils", "platform", "tools", "devos")
SKIPPED_DIRS = {"tests", "test", "testing", "fuzz", "bench", "third_party", ".git"}
# Read for text ids only (see above).
DRIVER_DIRS = (os.path.join("devos", "drivers"), os.path.join("devos", "common"))
EXTENSIONS = (".h", ".hpp", ".cpp", ".inc")

COMMZEL_TEXT_BASE = 0x4C380000
CARDPROG_TEXT_BASE = 0x4D430000

# The loaders of the text service: name -> (index of the id argument, base added to it).
BASE_LOADERS = {
    "Resbroker_GetString": (0, 0),
    "Resbroker_GetStringA": (0, 0),
    "Resbroker_GetStringInLanguage": (1, 0),
    "EXString": (0, 0),
    "GetString": (0, 0),
    "LoadString": (0, 0),
    "LoadStringA": (0, 0),
    "AfxMessageBox": (0, 0),
    "CLangString": (1, COMMZEL_TEXT_BASE),
    "sLoadResString": (0, CARDPROG_TEXT_BASE),
}
# Loaders whose id argument may also be a string or a second overload: only a number or
# a named constant counts there, and only when the call has exactly that many arguments.
ARITY = {"EXString": 1, "GetString": 1, "LoadString": 1, "LoadStringA": 1}

HEX8 = r"0[xX][0-9A-Fa-f]{8}"
INT_LITERAL = re.compile(r"^(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*$")
STATUS_TYPES = r"(?:HRESULT|LONG|long|STATUSCODE|SCODE)"


def strip_comments(text):
    """Blanks out comments and the contents of string and character literals, keeping line
    breaks so that offsets still map to lines."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i + 2)
            delim = text[i + 2:k]
            j = text.find(")" + delim + '"', k)
            j = n if j < 0 else j + len(delim) + 2
            out.append('""' + "".join(ch if ch == "\n" else " " for ch in text[i + 2:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(c)  # digit separator
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


CALLED = re.compile(r"(\w+)\s*\(")
INCLUDE = re.compile(r"^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]", re.M)


class Source:
    def __init__(self, path, rel, text):
        self.path = path
        self.rel = rel
        self.code = strip_comments(text)
        self._lines = None
        self.called = set(CALLED.findall(self.code))
        self.includes = set(os.path.basename(i) for i in INCLUDE.findall(text))

    def line_of(self, offset):
        if self._lines is None:
            self._lines = [m.start() for m in re.finditer("\n", self.code)]
        lo, hi = 0, len(self._lines)
        while lo < hi:
            mid = (lo + hi) // 2
            if self._lines[mid] < offset:
                lo = mid + 1
            else:
                hi = mid
        return lo + 1

    def where(self, offset):
        return "%s:%d" % (self.rel, self.line_of(offset))


def read_sources(root):
    sources = []
    for top in SOURCE_DIRS:
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIPPED_DIRS and not d.startswith("build"))
            for name in sorted(filenames):
                if name.endswith(EXTENSIONS):
                    path = os.path.join(dirpath, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        sources.append(Source(path, os.path.relpath(path, root), f.read()))
    return sources


def to_int(literal):
    literal = literal.rstrip("uUlL")
    return int(literal, 16) if literal.lower().startswith("0x") else int(literal)


def matching_paren(code, open_at):
    """Offset of the bracket closing the one at open_at, or -1."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    stack = []
    for i in range(open_at, len(code)):
        c = code[i]
        if c in pairs:
            stack.append(pairs[c])
        elif c in ")]}":
            if not stack or stack.pop() != c:
                return -1
            if not stack:
                return i
    return -1


def split_args(text):
    args, depth, start = [], 0, 0
    angle = 0
    for i, c in enumerate(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "<" and re.search(r"(static_cast|reinterpret_cast|const_cast)\s*$", text[:i]):
            angle += 1
        elif c == ">" and angle:
            angle -= 1
        elif c == "," and depth == 0 and angle == 0:
            args.append(text[start:i].strip())
            start = i + 1
    args.append(text[start:].strip())
    return [a for a in args if a] if text.strip() else []


# ---------------------------------------------------------------------------------------
# Named integer constants.

CONST_DECL = re.compile(
    r"\b(?:constexpr|const)\s+(?:[\w:]+\s+)*?(?:int|UINT|unsigned(?:\s+int)?|LONG|long|DWORD|WORD|"
    r"HRESULT|STATUSCODE|SCODE|short|USHORT|int32_t|uint32_t|std::int32_t|std::uint32_t)\s+"
    r"(\w+)\s*=\s*(?:ZelResult\s*\(|static_cast\s*<[^>]*>\s*\(|\(\s*\w+\s*\)\s*)?\s*"
    r"(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*\s*\)?\s*;")
DEFINE_DECL = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)[ \t]+\(?[ \t]*(?:\([ \t]*\w+[ \t]*\))?[ \t]*"
                         r"(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*[ \t]*\)?[ \t]*$", re.M)
ENUM_DECL = re.compile(r"\benum\b(?:\s+(?:class|struct))?(?:\s+\w+)?(?:\s*:\s*[\w:\s]+?)?\s*\{")


def collect_constants(sources):
    """Per file: name -> value; over all files: name -> set of values."""
    per_file = {}
    everywhere = {}
    for src in sources:
        local = {}
        for m in CONST_DECL.finditer(src.code):
            local[m.group(1)] = to_int(m.group(2))
        for m in DEFINE_DECL.finditer(src.code):
            local[m.group(1)] = to_int(m.group(2))
        for m in ENUM_DECL.finditer(src.code):
            close = matching_paren(src.code, m.end() - 1)
            if close < 0:
                continue
            value = -1
            for item in split_args(src.code[m.end():close]):
                em = re.match(r"^(\w+)\s*(?:=\s*(.+))?$", item, re.S)
                if not em:
                    break
                if em.group(2) is not None:
                    expr = em.group(2).strip()
                    im = re.match(r"^(?:ZelResult\s*\(|static_cast\s*<[^>]*>\s*\()?\s*(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*\s*\)?$", expr)
                    if im:
                        value = to_int(im.group(1))
                    elif expr in local:
                        value = local[expr]
                    else:
                        value = None
                elif value is not None:
                    value += 1
                if value is not None:
                    local[em.group(1)] = value
        per_file[src.rel] = local
        for name, value in local.items():
            everywhere.setdefault(name, set()).add(value)
    return per_file, everywhere


# ---------------------------------------------------------------------------------------
# Status codes.

def user_code(value):
    return (value & 0xFF000000) in (0xA0000000, 0xE0000000)


def typed_status(value):
    # A mask such as 0xC0000000 or 0x80000000 has no code bits.
    return (user_code(value) or (value & 0xF0000000) == 0x80000000) and (value & 0xFFFF) != 0


STATUS_FORMS = [
    # (pattern, whether a code of any layout counts there)
    (re.compile(r"ZelResult\s*\(\s*(" + HEX8 + r")"), True),
    (re.compile(r"static_cast\s*<\s*" + STATUS_TYPES + r"\s*>\s*\(\s*(" + HEX8 + r")"), True),
    (re.compile(r"\(\s*" + STATUS_TYPES + r"\s*\)\s*\(?\s*(" + HEX8 + r")"), True),
    (re.compile(r"\b" + STATUS_TYPES + r"\s+\w+\s*=\s*(" + HEX8 + r")"), True),
    (re.compile(r"(?<![\w.])(" + HEX8 + r")(?![\w.])"), False),
]


def collect_status_codes(sources):
    codes = {}
    for src in sources:
        if src.rel.startswith(DRIVER_DIRS):
            continue
        for pattern, any_layout in STATUS_FORMS:
            for m in pattern.finditer(src.code):
                value = to_int(m.group(1))
                if any_layout:
                    if not typed_status(value):
                        continue
                elif not user_code(value):
                    continue
                # The bounds of a range of codes are not codes of their own.
                line_start = src.code.rfind("\n", 0, m.start(1)) + 1
                if not any_layout and re.search(r"\bInRange\s*\([^()]*$", src.code[line_start:m.start(1)]):
                    continue
                # The first member of a GUID is a number of the same width.
                before = src.code[:m.start(1)].rstrip()
                if before.endswith("{") and re.match(r"\s*,\s*0[xX][0-9A-Fa-f]{4}\s*,", src.code[m.end(1):]):
                    continue
                codes.setdefault(value, src.where(m.start(1)))
    return codes


# ---------------------------------------------------------------------------------------
# Text ids.

IDENT = re.compile(r"^[A-Za-z_]\w*$")
PARAM_TYPES = r"(?:const\s+)?(?:UINT|int|unsigned(?:\s+int)?|LONG|long|DWORD|WORD|std::int32_t|int32_t)"


def looks_constant(name):
    return bool(re.match(r"^(k[A-Z]\w*|[A-Z][A-Z0-9_]*[A-Z0-9])$", name))


def strip_casts(expr):
    expr = expr.strip()
    while True:
        m = re.match(r"^(?:static_cast\s*<[^>]*>|\w+)\s*\((.*)\)$", expr, re.S)
        if m and re.match(r"^(static_cast|UINT|int|LONG|long|DWORD)\b", expr) and matching_paren(expr, expr.index("(")) == len(expr) - 1:
            expr = m.group(1).strip()
            continue
        m = re.match(r"^\(\s*(?:UINT|int|LONG|long|DWORD|unsigned)\s*\)\s*(.*)$", expr, re.S)
        if m:
            expr = m.group(1).strip()
            continue
        if expr.startswith("(") and matching_paren(expr, 0) == len(expr) - 1:
            expr = expr[1:-1].strip()
            continue
        return expr


def split_ternary(expr):
    """The possible values of `a ? b : c` (nested), or [expr]."""
    depth = 0
    q = -1
    for i, c in enumerate(expr):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "?" and depth == 0:
            q = i
            break
    if q < 0:
        return [expr]
    depth = 0
    nested = 0
    for i in range(q + 1, len(expr)):
        c = expr[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "?" and depth == 0:
            nested += 1
        elif c == ":" and depth == 0 and expr[i - 1] != ":" and (i + 1 >= len(expr) or expr[i + 1] != ":"):
            if nested:
                nested -= 1
                continue
            return split_ternary(strip_casts(expr[q + 1:i])) + split_ternary(strip_casts(expr[i + 1:]))
    return [expr]


class Resolver:
    def __init__(self, per_file, everywhere):
        self.per_file = per_file
        self.everywhere = everywhere

    def value(self, src, name):
        local = self.per_file.get(src.rel, {})
        if name in local:
            return local[name]
        values = self.everywhere.get(name)
        if values and len(values) == 1:
            return next(iter(values))
        return None


def table_values(src, name, resolver):
    """The numbers and constants of the initialiser of the table `name` in this file."""
    m = re.search(r"\b" + re.escape(name) + r"\s*(?:\[[^\]]*\]\s*)+=\s*\{", src.code)
    if not m:
        m = re.search(r"\b" + re.escape(name) + r"\s*(?:\[[^\]]*\]\s*)+\{", src.code)
    if not m:
        return []
    close = matching_paren(src.code, m.end() - 1)
    if close < 0:
        return []
    values = []
    for item in split_args(src.code[m.end():close]):
        item = strip_casts(item)
        if INT_LITERAL.match(item):
            values.append(to_int(item))
        elif IDENT.match(item) and looks_constant(item):
            v = resolver.value(src, item)
            if v is not None:
                values.append(v)
    return values


def id_values(src, expr, resolver, strict):
    """The text ids an id argument can be, as far as they can be read."""
    values = []
    for part in split_ternary(strip_casts(expr)):
        part = strip_casts(part)
        if INT_LITERAL.match(part):
            values.append(to_int(part))
        elif IDENT.match(part):
            if looks_constant(part):
                v = resolver.value(src, part)
                if v is not None:
                    values.append(v)
        elif not strict:
            tm = re.match(r"^(\w+)\s*\[[^\[\]]+\]$", part)
            if tm:
                values.extend(table_values(src, tm.group(1), resolver))
    return values


INT_PARAM = re.compile(r"^" + PARAM_TYPES + r"\s+(\w+)(?:\s*=.*)?$", re.S)
FUNC_HEAD = re.compile(r"(?<![\w:~.>])((?:\w+::)*(\w+))\s*\(([^()]*)\)\s*(?:const\s*)?(?:override\s*)?"
                       r"(?:noexcept\s*)?\{")
LAMBDA_HEAD = re.compile(r"\bauto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\(([^()]*)\)\s*(?:->\s*[\w:]+\s*)?\{")
# Names too common to take a function of that name for the one that loads a text.
GENERIC_NAMES = {"Format", "Add", "Set", "Get", "Insert", "Append"}
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "defined"}
DEFINING_PREFIX = re.compile(r"(?:\b(?:CString|QString|EXString|std::string|BOOL|bool|int|void|LONG|UINT|static|"
                             r"virtual|auto|inline)\s+[&*]?|~)(?:\w+::)*$")


def find_calls(src, name):
    """(offset, argument list) of each call of `name` in the file."""
    for m in re.finditer(r"(?<![\w])" + re.escape(name) + r"\s*\(", src.code):
        # Not the definition or declaration of a function of that name.
        if DEFINING_PREFIX.search(src.code[max(0, m.start() - 40):m.start()]):
            continue
        open_at = m.end() - 1
        close = matching_paren(src.code, open_at)
        if close < 0:
            continue
        yield m.start(), split_args(src.code[open_at + 1:close])


class Loader:
    def __init__(self, index, base, scope=None, arity=None):
        self.index = index  # the id argument
        self.base = base  # added to the id
        self.scope = scope  # the one file it is known in, or None
        self.arity = arity  # (fewest, most) arguments, or None for a loader of the service
        self.headers = None  # base names of the headers declaring it; None: everywhere


def function_heads(src):
    """(name, short name, parameter list, offset of the body's brace) of each function and
    named lambda of the file."""
    for m in FUNC_HEAD.finditer(src.code):
        if m.group(2) in KEYWORDS:
            continue
        owner = m.group(1).split("::")[-2] if "::" in m.group(1) else None
        yield m.group(2), owner, split_args(m.group(3)), m.end() - 1
    for m in LAMBDA_HEAD.finditer(src.code):
        yield m.group(1), None, split_args(m.group(2)), m.end() - 1


def include_closure(sources):
    """Per file: the base names of the headers it reads, directly or through others."""
    by_name = {}
    for src in sources:
        if src.rel.endswith((".h", ".hpp", ".inc")):
            by_name.setdefault(os.path.basename(src.rel), []).append(src)
    closure = {}
    for src in sources:
        seen = {os.path.basename(src.rel)}
        todo = list(src.includes)
        while todo:
            name = todo.pop()
            if name in seen:
                continue
            seen.add(name)
            for header in by_name.get(name, []):
                todo.extend(header.includes)
        closure[src.rel] = seen
    return closure


def visible(loader, src, closure):
    if loader.headers is None:
        return True
    if loader.scope == src.rel:
        return True
    return bool(loader.headers & closure[src.rel])


def discover_wrappers(sources, closure):
    """Functions and lambdas that hand one of their number parameters on to a loader as its
    id, found until no more are found."""
    loaders = {name: Loader(index, base) for name, (index, base) in BASE_LOADERS.items()}
    headers = [s for s in sources if s.rel.endswith((".h", ".hpp"))]
    heads = []
    for src in sources:
        for short, owner, params, brace in function_heads(src):
            ints = {}
            for i, param in enumerate(params):
                pm = INT_PARAM.match(param.strip())
                if pm:
                    ints[pm.group(1)] = i
            if not ints:
                continue
            close = matching_paren(src.code, brace)
            if close < 0:
                continue
            required = sum(1 for p in params if "=" not in p)
            body = src.code[brace + 1:close]
            heads.append((src, short, owner, ints, (required, len(params)), body, set(CALLED.findall(body))))
    changed = True
    while changed:
        changed = False
        for src, short, owner, ints, arity, body, called in heads:
            if short in loaders or short in GENERIC_NAMES:
                continue
            for name in sorted(called & loaders.keys()):
                loader = loaders[name]
                if not visible(loader, src, closure):
                    continue
                if not re.search(r"(?<![\w])" + re.escape(name) + r"\s*\(", body):
                    continue
                found = None
                for cm in re.finditer(r"(?<![\w])" + re.escape(name) + r"\s*\(", body):
                    cclose = matching_paren(body, cm.end() - 1)
                    if cclose < 0:
                        continue
                    args = split_args(body[cm.end():cclose])
                    if loader.arity and not loader.arity[0] <= len(args) <= loader.arity[1]:
                        continue
                    if len(args) > loader.index and strip_casts(args[loader.index]) in ints:
                        found = ints[strip_casts(args[loader.index])]
                        break
                if found is None:
                    continue
                declaration = re.compile(r"\b" + re.escape(short) + r"\s*\([^()]*\)\s*(?:const\s*)?(?:override\s*)?"
                                         r"(?:=\s*0\s*)?;")
                wrapper = Loader(found, loader.base, src.rel, arity)
                # A member is declared in the header of its class.
                owner_class = re.compile(r"\b(?:class|struct)\s+" + re.escape(owner) + r"\b") if owner else None
                wrapper.headers = {os.path.basename(h.rel) for h in headers
                                   if short in h.called and declaration.search(h.code)
                                   and (owner_class is None or owner_class.search(h.code))}
                if src.rel.endswith((".h", ".hpp")):
                    wrapper.headers.add(os.path.basename(src.rel))
                loaders[short] = wrapper
                changed = True
                break
    return loaders


def loop_values(src, offset, name, resolver):
    """The values of `name` when it is the variable of a range-for over a braced list or a
    table, in the few lines before `offset`."""
    window = src.code[max(0, offset - 600):offset]
    m = None
    for m in re.finditer(r"\bfor\s*\(\s*(?:const\s+)?[\w:]+\s*&?\s*" + re.escape(name) + r"\s*:\s*", window):
        pass
    if not m:
        return []
    rest = window[m.end():]
    if rest.startswith("{"):
        close = matching_paren(rest, 0)
        items = split_args(rest[1:close]) if close > 0 else []
        values = []
        for item in items:
            values.extend(id_values(src, item, resolver, True))
        return values
    tm = re.match(r"(\w+)\s*\)", rest)
    return table_values(src, tm.group(1), resolver) if tm else []


def collect_text_ids(sources, resolver):
    closure = include_closure(sources)
    loaders = discover_wrappers(sources, closure)
    ids = {}
    for src in sources:
        for name in sorted(src.called & loaders.keys()):
            loader = loaders[name]
            if not visible(loader, src, closure):
                continue
            for offset, args in find_calls(src, name):
                if name in ARITY and len(args) != ARITY[name]:
                    continue
                # A function found to hand on an id: a call with another number of
                # arguments is another function of the same name.
                if loader.arity and not loader.arity[0] <= len(args) <= loader.arity[1]:
                    continue
                if len(args) <= loader.index:
                    continue
                if name == "AfxMessageBox" and len(args) > 2:
                    continue
                expr = args[loader.index]
                strict = name in ARITY or name == "AfxMessageBox"
                values = id_values(src, expr, resolver, strict)
                bare = strip_casts(expr)
                if not values and IDENT.match(bare) and not strict:
                    values = loop_values(src, offset, bare, resolver)
                for value in values:
                    if name == "CLangString" and value & 0x80000000:
                        text_id = value
                    else:
                        text_id = (loader.base + value) & 0xFFFFFFFF
                    if value == 0:
                        continue  # "no text" in the tables that hold ids
                    ids.setdefault(text_id, src.where(offset))
            # `EXString text(ID);` loads as well.
            if name == "EXString":
                for m in re.finditer(r"\bEXString\s+\w+\s*\(\s*([^(),;]+)\s*\)\s*;", src.code):
                    for value in id_values(src, m.group(1), resolver, True):
                        if value:
                            ids.setdefault(value & 0xFFFFFFFF, src.where(m.start()))
    return ids, loaders


# ---------------------------------------------------------------------------------------

def read_texts(path, twice=None):
    texts = {}
    with open(path, encoding="utf-8-sig") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#") or "\t" not in line:
                continue
            key, text = line.split("\t", 1)
            key = key.strip()
            try:
                if key.lower().startswith("0x"):
                    if len(key) > 10:
                        continue
                    value = int(key, 16)
                else:
                    value = int(key) & 0xFFFFFFFF
            except ValueError:
                continue
            # One value, one text: a second row would silently give one of its meanings the
            # other's words.
            if value in texts and twice is not None:
                twice.append((value, number))
            texts[value] = text
    return texts


def main(argv):
    if len(argv) < 2:
        print("usage: check_english_texts.py <source root> [<texts file>]", file=sys.stderr)
        return 2
    root = argv[1]
    texts_path = argv[2] if len(argv) > 2 else os.path.join(root, "data", "texts", "en.tsv")
    sources = read_sources(root)
    twice = []
    texts = read_texts(texts_path, twice)
    per_file, everywhere = collect_constants(sources)
    resolver = Resolver(per_file, everywhere)
    codes = collect_status_codes(sources)
    ids, loaders = collect_text_ids(sources, resolver)

    # A scan that finds little no longer reads the sources: that is a failure of its own.
    if len(sources) < 100 or len(codes) < 200 or len(ids) < 200 or len(loaders) < len(BASE_LOADERS) + 5:
        print("the scan found %d files, %d status codes, %d text ids, %d loaders: too few"
              % (len(sources), len(codes), len(ids), len(loaders)), file=sys.stderr)
        return 2

    missing = []
    for value, where in sorted(codes.items()):
        if not texts.get(value, "").strip():
            missing.append(("status code", value, where))
    # A text id may stand in the file with an empty text on purpose (a blank column, a
    # space in a generated comment); a status code always needs words.
    for value, where in sorted(ids.items()):
        if value in codes:
            continue
        if value not in texts:
            missing.append(("text id", value, where))
    for kind, value, where in missing:
        print("%s 0x%08X (%d) has no English text: %s" % (kind, value, value if value < 0x80000000 else value - (1 << 32), where))
    for value, number in twice:
        print("0x%08X (%d) has a second text at line %d of %s" % (value, value, number, texts_path))
    print("%d status codes and %d text ids checked, %d without an English text, %d given twice"
          % (len(codes), len(ids), len(missing), len(twice)))
    return 1 if missing or twice else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
