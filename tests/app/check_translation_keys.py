#!/usr/bin/env python3
"""Every translation key written in the sources has a text in the English catalogue.

    check_translation_keys.py [SRC_DIR CATALOGUE]

A key is a string literal that starts with "#" marks and a letter (one blank
may follow two marks or more), such as "#GeneralTabLabel" or "###Too many
components (%1)."; colours such as "#ad8633", comments and preprocessor lines
are not keys. Without a catalogue entry the user reads the key itself, so the
check fails naming each key the catalogue lacks in the context the code looks
it up in:

- the context named in the same call (translate / QT_TRANSLATE_NOOP, by a
  literal or by a constant of the file holding one);
- for a key inside tr(...), the class of the member function around it, with
  its namespaces;
- for a key handed to a helper of the file (a table row, a keyed() call), any
  context the file names, or the class around it.
"""
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parents[2]
KEY = re.compile(r"#+[A-Za-z]|##+ [A-Za-z]")
COLOUR = re.compile(r"#[0-9A-Fa-f]{3,8}")
SUFFIXES = {".cpp", ".h", ".hpp", ".cxx", ".cc"}


def literals(text):
    """(offset, value) of each string literal outside comments and preprocessor lines."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                i += 2 if text[i] == "\\" else 1
            continue
        if c == "\n":
            line_start = True
            i += 1
            continue
        if c in " \t":
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append((i, text[i + 1:j].encode().decode("unicode_escape")))
            i = j + 1
        else:
            i += 1
    return out


def catalogue(path):
    """{context: {source: set of comments}}"""
    found = {}
    for ctx in ET.parse(path).getroot().iter("context"):
        name = ctx.findtext("name")
        messages = found.setdefault(name, {})
        for m in ctx.iter("message"):
            messages.setdefault(m.findtext("source"), set()).add(m.findtext("comment") or "")
    return found


def constants(text):
    """Constants of the file that hold a context: name -> literal."""
    return dict(re.findall(r"\b(\w+)(?:\[\])?\s*=\s*\"([^\"]+)\"\s*;", text))


def explicit_context(text, offset, consts):
    """The context named in the call that takes the literal at offset as its source text."""
    before = text[max(0, offset - 200):offset]
    m = re.search(r"(?:translate|QT_TRANSLATE_NOOP|QT_TRANSLATE_NOOP3)\s*\(\s*(?:\"([^\"]*)\"|(\w+))\s*,\s*$", before)
    if not m:
        return None
    return m.group(1) if m.group(1) is not None else consts.get(m.group(2), "?" + m.group(2))


def inside_tr(text, offset):
    return re.search(r"\btr\s*\(\s*$", text[max(0, offset - 20):offset]) is not None


def comment_after(text, offset, value):
    """The disambiguation literal right after the source text of a tr() call."""
    m = re.match(r"\"(?:[^\"\\]|\\.)*\"\s*,\s*\"((?:[^\"\\]|\\.)*)\"", text[offset:])
    return m.group(1) if m else ""


def enclosing_class(text, offset):
    """The class of the member function defined around offset, with its namespaces."""
    head = text[:offset]
    cls = None
    for m in re.finditer(r"^[\w:<>,*& ~]*?\b((?:\w+::)+)~?\w+\s*\([^;{]*\)[^;{]*\{", head, re.M):
        cls = m.group(1)[:-2]
    if cls is None:
        return None
    spaces = []
    # Anonymous namespaces count too: their closing line pops them, not the named one.
    for m in re.finditer(r"^namespace\s*([\w:]*)\s*\{|^(\})\s*//\s*namespace\b", head, re.M):
        if m.group(2):
            if spaces:
                spaces.pop()
        else:
            spaces.append(m.group(1))
    prefix = "::".join(s for s in spaces if s)
    return prefix + "::" + cls if prefix and not cls.startswith(prefix + "::") else cls


def check(src, ts):
    known = catalogue(ts)
    missing = []
    for path in sorted(p for p in src.rglob("*") if p.suffix in SUFFIXES):
        text = path.read_text(encoding="utf-8", errors="replace")
        consts = constants(text)
        file_contexts = set(re.findall(r"(?:translate|QT_TRANSLATE_NOOP3?)\s*\(\s*\"([^\"]+)\"", text))
        file_contexts |= {consts[c] for c in re.findall(r"(?:translate|QT_TRANSLATE_NOOP3?)\s*\(\s*(\w+)\s*,", text)
                          if c in consts}
        for offset, value in literals(text):
            if not KEY.match(value) or COLOUR.fullmatch(value):
                continue
            line = text.count("\n", 0, offset) + 1
            named = explicit_context(text, offset, consts)
            cls = enclosing_class(text, offset)
            comment = None  # not known outside tr(): any entry of the source text serves
            if named is not None:
                contexts = {named}
            elif inside_tr(text, offset):
                contexts = {cls} if cls else set()
                comment = comment_after(text, offset, value)
            else:
                contexts = set(file_contexts) | ({cls} if cls else set())

            def has(ctx):
                comments = known.get(ctx, {}).get(value)
                # Qt falls back to the entry without a comment.
                return comments is not None and (comment is None or comment in comments or "" in comments)

            if not any(has(c) for c in contexts):
                where = " or ".join(sorted(contexts)) or "no context found"
                missing.append(f"{path.relative_to(src.parent)}:{line}: \"{value}\" has no English text in {where}")
    return missing


def main(argv):
    src = pathlib.Path(argv[1]) if len(argv) > 1 else ROOT / "src"
    ts = pathlib.Path(argv[2]) if len(argv) > 2 else ROOT / "src/app/services/lang/KRV-Quorvane_en.ts"
    missing = check(src, ts)
    for m in missing:
        print(m)
    if missing:
        print(f"{len(missing)} translation keys reach the screen untranslated")
        return 1
    print("Every translation key has an English text")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
