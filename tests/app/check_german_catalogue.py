#!/usr/bin/env python3
"""Every text the sources hand to Qt's translation has a German text in the German catalogue.

    check_german_catalogue.py [SRC_DIR CATALOGUE]

A message without a German entry shows German users English among German.
The messages are the ones lupdate finds, each in the context the code looks
it up in at run time, and those lupdate cannot see:

- tr() inside a file's own tr helper (a function or lambda calling
  QCoreApplication::translate with a fixed context) is looked up in the
  helper's context, not in the class lupdate guesses;
- literals handed to a helper of another name (panelTr("..."), moduleText("..."))
  or to a macro around QT_TRANSLATE_NOOP with a fixed context.
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parents[2]
SUFFIXES = (".cpp", ".h")
TR_CALL = re.compile(r"(?<![\w:.>])tr\(")
TR_HELPER = re.compile(r"(?:QString\s+tr\s*\(\s*const\s+char\s*\*\s*\w+\s*\)|auto\s+tr\s*=\s*\[)")
CALL_CONTEXT = re.compile(r"translate\(\s*(?:\"([^\"]+)\"|(\w+))")
NAMED_HELPERS = [
    # further parameters (a number for plural forms) go on to translate() after the text
    re.compile(r"QString\s+(\w+)\s*\(\s*const\s+char\s*\*\s*(\w+)\s*(?:,[^)]*)?\)\s*(?:const\s*)?\{\s*return\s+"
               r"QCoreApplication::translate\(\s*(?:\"([^\"]+)\"|(\w+))\s*,\s*\2\s*(?:,[^)]*)?\)"),
    re.compile(r"auto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\(\s*const\s+char\s*\*\s*(\w+)\s*\)\s*(?:->\s*QString\s*)?\{\s*"
               r"return\s+QCoreApplication::translate\(\s*(?:\"([^\"]+)\"|(\w+))\s*,\s*\2\s*\)"),
]
MACRO = re.compile(r"#define\s+(\w+)\s*\(\s*(\w+)[^)]*\)[^\n]*QT_TRANSLATE_NOOP\(\s*\"([^\"]+)\"\s*,\s*\2\s*\)")
LITERAL = re.compile(r"\s*\"((?:[^\"\\]|\\.)*)\"")


def constants(text):
    return dict(re.findall(r"const\s+char\s*\*\s*(?:const\s+)?(\w+)\s*=\s*\"([^\"]+)\"", text))


def unescape(s):
    return s.encode("latin-1", "backslashreplace").decode("unicode_escape").encode("latin-1").decode("utf-8")


class Sources:
    def __init__(self):
        self.files = {}

    def lines(self, path):
        if path not in self.files:
            self.files[path] = pathlib.Path(path).read_text(encoding="utf-8", errors="replace")
        return self.files[path].split("\n")

    def tr_helpers(self, path):
        """(line, context, is a lambda) of each tr helper of the file; a header
        declaring one takes the definition of the .cpp beside it."""
        lines = self.lines(path)
        consts = constants("\n".join(lines))
        found = []
        for i, line in enumerate(lines):
            if TR_HELPER.search(line):
                for j in range(i, min(i + 4, len(lines))):
                    c = CALL_CONTEXT.search(lines[j])
                    if c:
                        ctx = c.group(1) or consts.get(c.group(2))
                        if ctx:
                            found.append((i + 1, ctx, "auto" in line))
                        break
        if not found and path.endswith(".h") and any(
                re.search(r"QString\s+tr\s*\(\s*const\s+char\s*\*\s*\w*\s*\);", l) for l in lines):
            cpp = path[:-2] + ".cpp"
            if os.path.exists(cpp):
                found = [(0, ctx, False) for _, ctx, lam in self.tr_helpers(cpp) if not lam]
        return found

    def runtime_context(self, path, line, guessed):
        lines = self.lines(path)
        if line - 1 >= len(lines) or not TR_CALL.search(lines[line - 1]):
            return guessed  # an explicit translate() names its context
        best = guessed
        for at, ctx, is_lambda in self.tr_helpers(path):
            if at > line:
                continue
            if is_lambda and any(l.startswith("}") for l in lines[at:line - 1]):
                continue  # the lambda's function ended before the message
            best = ctx
        return best


def literal_run(text, i):
    parts = []
    while True:
        m = LITERAL.match(text, i)
        if not m:
            break
        parts.append(m.group(1))
        i = m.end()
    if not parts or not re.match(r"\s*[),]", text[i:]):
        return None
    return unescape("".join(parts))


def unseen_by_lupdate(src):
    """(context, source, where) of literals handed to named helpers and macros."""
    out = []
    for path in sorted(p for p in src.rglob("*") if p.suffix in SUFFIXES):
        text = path.read_text(encoding="utf-8", errors="replace")
        consts = constants(text)
        helpers = []
        for pattern in NAMED_HELPERS:
            for m in pattern.finditer(text):
                ctx = m.group(3) or consts.get(m.group(4))
                if m.group(1) != "tr" and ctx:
                    helpers.append((m.group(1), ctx))
        helpers += [(m.group(1), m.group(3)) for m in MACRO.finditer(text)]
        for name, ctx in helpers:
            for c in re.finditer(r"(?<![\w:.>#])" + name + r"\(", text):
                value = literal_run(text, c.end())
                if value is not None:
                    out.append((ctx, value, f"{path.relative_to(src.parent)}:{text.count(chr(10), 0, c.start()) + 1}"))
    return out


def german(ts):
    found = {}
    for c in ET.parse(ts).getroot().iter("context"):
        for m in c.iter("message"):
            t = m.find("translation")
            texts = [t.text] if t is not None and not t.findall("numerusform") else \
                [f.text for f in t.iter("numerusform")] if t is not None else []
            done = t is not None and t.get("type") not in ("unfinished", "vanished", "obsolete") and \
                all(x for x in texts)
            found[(c.findtext("name"), m.findtext("source"))] = done
    return found


def check(src, ts):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "found.ts")
        subprocess.run(["lupdate", "-silent", "-locations", "absolute", "-I", str(src), "-I", str(src.parent),
                        str(src), "-ts", out], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        messages = []
        sources = Sources()
        for c in ET.parse(out).getroot().iter("context"):
            guessed = c.findtext("name")
            for m in c.iter("message"):
                for loc in m.findall("location"):
                    path = os.path.normpath(os.path.join(tmp, loc.get("filename")))
                    line = int(loc.get("line"))
                    ctx = sources.runtime_context(path, line, guessed)
                    messages.append((ctx, m.findtext("source"), f"{os.path.relpath(path, src.parent)}:{line}"))
    messages += unseen_by_lupdate(src)
    known = german(ts)
    missing, seen = [], set()
    for ctx, value, where in messages:
        if (ctx, value) in seen:
            continue
        seen.add((ctx, value))
        state = known.get((ctx, value))
        if not state:
            why = "has no German text" if state is None else "has an unfinished German text"
            missing.append(f"{where}: \"{value}\" {why} in {ctx}")
    return missing


def main():
    if len(sys.argv) == 3:
        src, ts = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2])
    else:
        src, ts = ROOT / "src", ROOT / "src/app/services/lang/KRV-Quorvane_de.ts"
    missing = check(src, ts)
    for line in missing:
        print(line)
    if missing:
        print(f"{len(missing)} messages without German text")
        return 1
    print("every message has a German text")
    return 0


if __name__ == "__main__":
    sys.exit(main())
