#!/usr/bin/env python3
"""The floors and folders of src/ as tables, drawn from src/CMakeLists.txt.

    /usr/bin/python3 scripts/wall_table.py                               # prints the tables
    /usr/bin/python3 scripts/wall_table.py --write docs/architecture.md  # replaces them between the markers
    /usr/bin/python3 scripts/wall_table.py --check docs/architecture.md  # exits 1 if the page lags

The wall table ("| folder | may use | floor |") is the one the configure
compares with the vorl_wall() lines (cmake/VorlConventionScan.cmake), so a
page written here always passes it. Folders with the same uses and floor
share a row; rows run from the top floor down. The folder list beside it
takes each folder's first sentence from the comment that opens its own
CMakeLists.txt.
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
WALL = re.compile(r"^vorl_wall\(([^)]*)\)")
MARKERS = {
    "wall-table": "the wall table",
    "folders": "the folder list",
}


def walls(root):
    """[(folder, floor, [uses in the line's order])] in the order of src/CMakeLists.txt."""
    rows = []
    for line in (root / "src" / "CMakeLists.txt").read_text(encoding="utf-8").splitlines():
        m = WALL.match(line)
        if not m:
            continue
        words = m.group(1).split()
        folder, rest = words[0], words[1:]
        floor = None
        if "FLOOR" in rest:
            at = rest.index("FLOOR")
            floor = int(rest[at + 1])
            del rest[at:at + 2]
        rows.append((folder, floor, [w for w in rest if w != "USES"]))
    if not rows:
        sys.exit("src/CMakeLists.txt has no vorl_wall() lines")
    return rows


def wall_table(rows):
    groups = {}  # (floor, sorted uses) -> [folders], first seen first
    for folder, floor, uses in rows:
        groups.setdefault((floor, tuple(sorted(uses))), ([], uses))[0].append(folder)
    order = sorted(groups.items(), key=lambda item: -(item[0][0] or 0))
    lines = ["| folder | may use | floor |", "| --- | --- | --- |"]
    for (floor, _), (folders, uses) in order:
        names = ", ".join(f"`{f}`" for f in folders)
        lines.append(f"| {names} | {', '.join(uses) or 'nothing of the project'} | {floor} |")
    return lines


def comment_blocks(path):
    blocks, block = [], []
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("#"):
            block.append(line.lstrip("#").strip())
        elif block:
            blocks.append(" ".join(block))
            block = []
    return blocks + ([" ".join(block)] if block else [])


def sentence_of(text):
    text = re.sub(r"^(qv|vorl)\w+: ", "", text)  # the target's name
    m = re.match(r"(.+?\.)(\s|$)", text)
    sentence = (m.group(1) if m else text).rstrip(".")
    if len(sentence) > 1 and not sentence[1].isupper():
        sentence = sentence[0].lower() + sentence[1:]
    return sentence


def first_sentence(root, folder):
    """What the folder holds: the first sentence of each comment naming one
    of its targets ("qvName: ..."), or else of its first comment."""
    path = root / "src" / folder / "CMakeLists.txt"
    if not path.exists():
        # Built by the folder above it: name its sources instead.
        files = sorted(p.name for p in (root / "src" / folder).glob("*.cpp"))
        return "built by the folder above: " + ", ".join(files) if files else ""
    blocks = comment_blocks(path)
    named = [b for b in blocks if re.match(r"(qv|vorl)\w+: ", b)]
    return "; ".join(shortened(sentence_of(b)) for b in (named or blocks[:1]))


def shortened(text, most=150):
    if len(text) <= most:
        return text
    cut = max(text.rfind(", ", 0, most), text.rfind(" (", 0, most))
    return text[:cut if cut > 60 else most].rstrip(" ,(") + " ..."


def folder_list(root, rows):
    lines = []
    for folder, floor, _ in sorted(rows, key=lambda r: (-(r[1] or 0), r[0])):
        what = first_sentence(root, folder)
        lines.append(f"- `{folder}` ({floor})" + (f": {what}" if what else ""))
    return lines


def blocks(root):
    rows = walls(root)
    return {"wall-table": wall_table(rows), "folders": folder_list(root, rows)}


def replaced(page, made):
    for name, lines in made.items():
        begin, end = f"<!-- {name} begin -->", f"<!-- {name} end -->"
        if begin not in page or end not in page:
            sys.exit(f"the page has no {begin} ... {end} markers for {MARKERS[name]}")
        head, rest = page.split(begin, 1)
        tail = rest.split(end, 1)[1]
        page = head + begin + "\n\n" + "\n".join(lines) + "\n\n" + end + tail
    return page


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--write", metavar="PAGE", help="replace the tables between the page's markers")
    group.add_argument("--check", metavar="PAGE", help="exit 1 when the page's tables differ")
    parser.add_argument("--root", default=str(ROOT), help="the tree (default: this checkout)")
    args = parser.parse_args()
    root = pathlib.Path(args.root)
    made = blocks(root)
    if not args.write and not args.check:
        for lines in made.values():
            print("\n".join(lines) + "\n")
        return 0
    path = pathlib.Path(args.write or args.check)
    page = path.read_text(encoding="utf-8")
    new = replaced(page, made)
    if args.check:
        if new != page:
            print(f"{path} lags src/CMakeLists.txt: run scripts/wall_table.py --write {path}", file=sys.stderr)
            return 1
        return 0
    if new != page:
        path.write_text(new, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
