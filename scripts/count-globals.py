#!/usr/bin/env python3
"""Counts the runner's mutable globals: variables defined at namespace scope (named
namespaces and anonymous ones alike, and static data members defined outside their
class) that are neither const nor constexpr, and the reference aliases among them
(`inline bool& X = Record.X;`), which only give a record's field a second name.

  count-globals.py              print the figures; exit 1 when one passes its ceiling
  count-globals.py --list       also print every global and alias with its place
  count-globals.py --root DIR   count the tree at DIR instead of this checkout
  count-globals.py --max-globals N --max-aliases N   other ceilings (the check's tests)

The ceilings (MAX_GLOBALS, MAX_ALIASES) are today's figures: state that is still loose
at namespace scope. They only go down: lower them when a global moves into its
subsystem's record (or goes), never raise them.

The count reads the source, not the objects: a table of constants the compiler builds at
start-up is no global state, while a pointer to const data that can be repointed is.
Function-local statics are not counted (they are no namespace-scope name).
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if "--root" in sys.argv:
    ROOT = os.path.abspath(sys.argv[sys.argv.index("--root") + 1])
MAX_GLOBALS = 57
MAX_ALIASES = 0
if "--max-globals" in sys.argv:
    MAX_GLOBALS = int(sys.argv[sys.argv.index("--max-globals") + 1])
if "--max-aliases" in sys.argv:
    MAX_ALIASES = int(sys.argv[sys.argv.index("--max-aliases") + 1])

CONST_SPECIFIER = re.compile(r"\b(constexpr|constinit\s+const|consteval)\b")


def strip(text):
    """The text without comments, string and character literals and preprocessor lines
    (each replaced by blanks, so that lines keep their numbers)."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        if c == "R" and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                close = ")" + m.group(1) + '"'
                end = text.find(close, i + m.end())
                end = n if end < 0 else end + len(close)
                out.append('""' + "\n" * text.count("\n", i, end))
                i = end
                continue
        if c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        if c == "\n":
            at_line_start = True
        elif not c.isspace():
            at_line_start = False
        i += 1
    return "".join(out)


def split_top(text, separator):
    """The text split at each separator outside brackets."""
    depth, parts, current = 0, [], []
    for c in text:
        if c in "<([{":
            depth += 1
        elif c in ">)]}" and depth:
            depth -= 1
        if c == separator and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(c)
    parts.append("".join(current))
    return parts


def top_level(text):
    """The text with everything inside brackets removed."""
    depth, out = 0, []
    for c in text:
        if c in "<([{":
            depth += 1
        elif c in ">)]}" and depth:
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out)


def declarator(specifiers, text):
    """'global', 'alias' or None for one declarator of a variable definition, with its
    name; specifiers are the words before it (type and qualifiers)."""
    head = split_top(text, "=")[0]
    pointer = re.search(r"\(\s*\*\s*([A-Za-z_]\w*)\s*\)\s*\(", head)
    if pointer:
        # A pointer to a function: T (*name)(...).
        head = head[:pointer.start()] + " * " + pointer.group(1)
    bare = top_level(head)
    if "(" in head and len(split_top(text, "=")) == 1 and "{" not in text:
        # name(...): a function's declaration (the runner makes no global by a
        # constructor's parentheses).
        return None, None
    words = bare.replace("*", " * ").replace("&", " & ").split()
    if not words:
        return None, None
    name = words[-1]
    if not re.match(r"^[A-Za-z_][\w:]*$", name) or name in ("const", "volatile", "operator"):
        return None, None
    before = specifiers + words[:-1]
    if CONST_SPECIFIER.search(" ".join(before)):
        return None, None
    if "const" in before:
        last_const = len(before) - 1 - before[::-1].index("const")
        if "*" not in before[last_const + 1:]:
            return None, None  # the object itself is const (a pointer's const is after its *)
    if "&" in before:
        return "alias", name
    if not [w for w in before if w not in ("static", "inline", "thread_local", "extern", "mutable")]:
        return None, None  # a bare name: nothing is defined
    return "global", name


def classify(statement):
    """[(kind, name)] for one namespace-scope statement: kind 'global' or 'alias'."""
    s = " ".join(statement.split())
    if not s or re.match(r"^(using|typedef|static_assert|friend|namespace|template|concept)\b", s):
        return []
    m = re.match(r"^(struct|class|union|enum)\b[^{]*\{", s)
    if m:
        # A type's definition, and the variables declared with it (struct {...} X;).
        rest = s[s.rfind("}") + 1:].strip()
        if not rest:
            return []
        return [d for d in (declarator(["struct"], part) for part in split_top(rest, ",")) if d[0]]
    if re.match(r"^(struct|class|union|enum)\b", s):
        return []  # a declaration of a type
    if "operator" in top_level(s).split():
        return []
    parts = split_top(s, ",")
    first = parts[0]
    has_init = len(split_top(first, "=")) > 1
    if re.match(r"^extern\b", s) and not has_init:
        return []  # a declaration: the definition is counted where it is
    # The specifiers are the first declarator's words before its name.
    head = split_top(first, "=")[0]
    bare_words = top_level(head).replace("*", " * ").replace("&", " & ").split()
    if not bare_words:
        return []
    specifiers = [w for w in bare_words[:-1] if w not in ("*", "&")]
    found = [declarator([], first)]
    for part in parts[1:]:
        found.append(declarator(specifiers, part))
    return [d for d in found if d[0]]


def scan(path):
    """(kind, name, line) for every namespace-scope global and alias of one file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip(f.read())
    found = []
    stack = []  # 'ns' or 'other' for each open brace
    statement, start_line, line = [], None, 1
    pending_close = False  # an 'other' brace just closed back to namespace scope
    for c in text:
        if c == "\n":
            line += 1
        at_namespace = all(kind == "ns" for kind in stack)
        if c == "{":
            if at_namespace:
                so_far = " ".join("".join(statement).split())
                if re.search(r"(^|\s)(inline\s+)?namespace(\s+[\w:]+)?\s*$", so_far) or so_far.startswith('extern ""'):
                    stack.append("ns")
                    statement, start_line = [], None
                    continue
                stack.append("other")
                statement.append("{")
                continue
            stack.append("other")
            continue
        if c == "}":
            if stack:
                kind = stack.pop()
            else:
                kind = "ns"
            if kind == "ns":
                statement, start_line = [], None
                continue
            if all(k == "ns" for k in stack):
                statement.append("}")
                so_far = "".join(statement)
                head = so_far[:so_far.find("{")]
                # A function's body ends its definition; a class's or an initializer's
                # is followed by more of the statement.
                if "(" in head and len(split_top(head, "=")) == 1 and not re.match(
                        r"^\s*(struct|class|union|enum)\b", head):
                    statement, start_line = [], None
            continue
        if not at_namespace:
            continue
        if c == ";":
            for kind, name in classify("".join(statement)):
                found.append((kind, name, start_line or line))
            statement, start_line = [], None
            continue
        if start_line is None and not c.isspace():
            start_line = line
        statement.append(c)
    return found


def main():
    everything = []
    for base, _, files in os.walk(os.path.join(ROOT, "runner")):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(base, name)
                for kind, var, line in scan(path):
                    everything.append((kind, var, os.path.relpath(path, ROOT), line))
    everything.sort(key=lambda e: (e[2], e[3]))
    globals_ = [e for e in everything if e[0] == "global"]
    aliases = [e for e in everything if e[0] == "alias"]
    if "--list" in sys.argv:
        for kind, var, path, line in everything:
            print(f"{path}:{line}: {kind} {var}")
    files = len({e[2] for e in globals_})
    print(f"mutable namespace-scope globals: {len(globals_)} in {files} files (at most {MAX_GLOBALS}); "
          f"reference aliases: {len(aliases)} (at most {MAX_ALIASES})")
    failed = False
    if len(globals_) > MAX_GLOBALS:
        print(f"error: {len(globals_)} mutable globals, more than the {MAX_GLOBALS} allowed")
        failed = True
    if len(aliases) > MAX_ALIASES:
        print(f"error: {len(aliases)} reference aliases, more than the {MAX_ALIASES} allowed")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
