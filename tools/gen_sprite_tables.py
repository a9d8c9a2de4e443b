#!/usr/bin/env python3
"""Generates the compiled sprite-sheet tables and sprite-set slot tables.

Usage: gen_sprite_tables.py DESIGN_TEXT.md [OUTPUT_DIR]

Reads the design text (markdown), finds the sections titled "Sprite-sheet tables" and
"Sprite-set slots", and writes into OUTPUT_DIR (default src/sprites beside this script):
  SpriteSheetTables.h / SpriteSheetTables.cpp   the 215 tables (names, images, frame
                                                 counts, sheet index of every frame)
  SpriteSetId.h                                  eSpriteSetId and eSpriteSlotLoader
  SpriteSlotLoads.cpp                            what fills each slot, and the stage
                                                 background sources
The frame rectangles are not in the text; they come from the frame file at start-up.
Every total the text states is checked here, so a transcription slip stops the run.
"""

import os
import re
import sys

def fail(message):
    sys.stderr.write("gen_sprite_tables: " + message + "\n")
    sys.exit(1)


def find_section(lines, title):
    """The lines of the top-level section whose heading ends with ': <title>'."""
    start = None
    for i, line in enumerate(lines):
        if line.startswith("# ") and line.rstrip().endswith(": " + title):
            start = i + 1
            break
    if start is None:
        fail("no section titled %r" % title)
    end = len(lines)
    for i in range(start, len(lines)):
        if lines[i].startswith("# "):
            end = i
            break
    return lines[start:end]


def paragraphs(lines):
    out, cur = [], []
    for line in lines:
        if line.strip():
            cur.append(line.strip())
        elif cur:
            out.append(" ".join(cur))
            cur = []
    if cur:
        out.append(" ".join(cur))
    return out


# ----------------------------------------------------------------------------------------
# Sheet tables

TOKEN = re.compile(
    r'`(?P<table>SHEET_[A-Z0-9_]+)` \((?P<count>\d+)[,)]'
    r'|\bon (?P<images>"[^"]+"(?:(?:, and |, | and )"[^"]+")*)'
    r'|(?P<boundary>;|\.(?=\s|$))')
IMAGE = re.compile(r'"([^"]+)"')


def parse_group(text, tables):
    """Assigns images to the tables of one group paragraph.

    'on IMAGES' followed by tables gives every later table of the paragraph those images
    until the next 'on'; tables followed by 'on IMAGES' within one clause (up to ';' or a
    sentence end) take those images, one each when the images are listed with commas."""
    prefix = None
    pending = []
    added = []

    def settle():
        if pending:
            if prefix is None:
                fail("tables without images: %s" % ", ".join(t["name"] for t in pending))
            for t in pending:
                t["images"] = list(prefix)
            pending.clear()

    for m in TOKEN.finditer(text):
        if m.group("table"):
            t = {"name": m.group("table"), "count": int(m.group("count")), "images": None}
            pending.append(t)
            added.append(t)
        elif m.group("images"):
            listed = m.group("images")
            images = IMAGE.findall(listed)
            if pending:
                if len(images) > 1 and " and " not in listed:
                    if len(images) != len(pending):
                        fail("cannot pair %d images with %d tables" % (len(images), len(pending)))
                    for t, image in zip(pending, images):
                        t["images"] = [image]
                else:
                    for t in pending:
                        t["images"] = list(images)
                pending.clear()
            else:
                prefix = images
        else:
            settle()
    settle()
    tables.extend(added)
    return added


def parse_tables(section):
    paras = paragraphs(section)
    try:
        first = next(i for i, p in enumerate(paras) if p.startswith("The tables, grouped by"))
        second = next(i for i, p in enumerate(paras) if p.startswith("Frames on the second sheet"))
    except StopIteration:
        fail("table listing not found")
    tables = []
    for p in paras[first + 1:second]:
        added = parse_group(p, tables)
        stated = re.search(r"That is (\d+) tables with (\d+) frames", p)
        if stated:
            n, f = int(stated.group(1)), int(stated.group(2))
            if len(added) != n or sum(t["count"] for t in added) != f:
                fail("group total mismatch: %d tables / %d frames, stated %d / %d"
                     % (len(added), sum(t["count"] for t in added), n, f))

    names = [t["name"] for t in tables]
    if len(set(names)) != len(names):
        fail("a table is listed twice")
    by_name = {t["name"]: t for t in tables}
    for t in tables:
        t["sheets"] = [0] * t["count"]
        for image in t["images"]:
            if not re.fullmatch(r"img/[A-Za-z0-9_]+-\d\.png", image):
                fail("odd image path %s" % image)

    # Frames on sheet 1.
    text = paras[second]
    stated_total = int(re.search(r"(\d+) in all", text).group(1))
    body = text.split(": ", 1)[1].split(". ", 1)[0]
    placed = 0
    for clause in body.split(";"):
        numbers, names_part = clause.split(" of ", 1)
        for name in re.findall(r"`(SHEET_[A-Z0-9_]+)`", names_part):
            t = by_name.get(name) or fail("unknown table %s" % name)
            if len(t["images"]) < 2:
                fail("%s has one image but a frame on sheet 1" % name)
            for n in re.findall(r"\d+", numbers):
                t["sheets"][int(n)] = 1
                placed += 1
    if placed != stated_total:
        fail("%d frames on sheet 1, stated %d" % (placed, stated_total))

    totals = re.search(r"Invariants, true of all (\d+) frames", "\n".join(section))
    frames = sum(t["count"] for t in tables)
    if totals and int(totals.group(1)) != frames:
        fail("%d frames, stated %s" % (frames, totals.group(1)))
    stated_tables = re.search(r"The program holds (\d+) such tables", "\n".join(section))
    if stated_tables and int(stated_tables.group(1)) != len(tables):
        fail("%d tables, stated %s" % (len(tables), stated_tables.group(1)))
    return tables


# ----------------------------------------------------------------------------------------
# Slots

ENTRY = re.compile(r'(?P<slot>\d+) `(?P<name>SPR_[A-Z0-9_]+)` \('
                   r'(?:"(?P<image>[^"]+)"|`(?P<sheet>SHEET_[A-Z0-9_]+)`), (?P<smooth>\d)/(?P<blend>\d+)\)')
SUBGROUP = re.compile(r"(?:^|[,;.] )([A-Z][a-z]+): ")


def upper_snake(name):
    name = name.split("::")[-1]
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", name).upper()


def loader_enum(name):
    if name.startswith("Load") and name != "LoadSpriteSet":
        name = name[4:]
    return "SLOT_LOADER_" + upper_snake(name)


def parse_slots(section, tables_by_name):
    paras = paragraphs(section)
    try:
        first = next(i for i, p in enumerate(paras) if p.startswith("The slot table."))
    except StopIteration:
        fail("slot table not found")
    loads = []
    loaders = []

    def add_loader(enum, what):
        if enum not in [e for e, _ in loaders]:
            loaders.append((enum, what))

    i = first + 1
    while not paras[i].startswith("Slots with several sources"):
        p = paras[i]
        entries = list(ENTRY.finditer(p))
        if not entries:
            fail("no entries in %r" % p[:60])
        header = p[:entries[0].start()]
        at_once = "at once" in header
        func = re.search(r"`([A-Za-z:]+)`", header)
        subgroups = list(SUBGROUP.finditer(p))
        for m in entries:
            if func:
                loader, what = loader_enum(func.group(1)), func.group(1)
            else:
                subs = [s for s in subgroups if s.end() <= m.start()]
                if not subs:
                    fail("no loader for slot %s" % m.group("slot"))
                loader, what = "SLOT_LOADER_" + upper_snake(subs[-1].group(1)) + "_SET", subs[-1].group(1) + " set"
            add_loader(loader, what)
            sheet = m.group("sheet")
            if sheet and sheet not in tables_by_name:
                fail("unknown table %s" % sheet)
            loads.append({"slot": int(m.group("slot")), "name": m.group("name"), "loader": loader,
                          "image": m.group("image"), "sheet": sheet, "smooth": int(m.group("smooth")),
                          "blend": int(m.group("blend")), "at_once": at_once})
        i += 1

    # Slots with several sources: one bullet per slot not listed above.
    known = {l["slot"] for l in loads}
    backgrounds = []
    for line in section:
        m = re.match(r"- (\d+) `(SPR_[A-Z0-9_]+)`(.*)", line.strip())
        if not m or int(m.group(1)) in known:
            continue
        slot, name, rest = int(m.group(1)), m.group(2), m.group(3)
        func = next(f for f in re.findall(r"`([A-Za-z:]+)`", rest))
        loader = loader_enum(func)
        add_loader(loader, func)
        image = re.match(r'\s*:\s*"([^"]+)"', rest)
        params = re.search(r"(?:at|all) (\d)/(\d+)", rest)
        if not params:
            fail("no parameters for slot %d" % slot)
        loads.append({"slot": slot, "name": name, "loader": loader,
                      "image": image.group(1) if image else None, "sheet": None,
                      "smooth": int(params.group(1)), "blend": int(params.group(2)), "at_once": False})
        if "background id:" in rest:
            listing = rest.split("background id:", 1)[1].split(";")
            smooth, blend = int(params.group(1)), int(params.group(2))
            for ids, sheet in re.findall(r"(\d+(?: and \d+)?) `(SHEET_[A-Z0-9_]+)`", listing[0]):
                if sheet not in tables_by_name:
                    fail("unknown background table %s" % sheet)
                for n in re.findall(r"\d+", ids):
                    backgrounds.append({"id": int(n), "sheet": sheet, "image": None,
                                        "smooth": smooth, "blend": blend})
            for part in listing[1:]:
                f = re.search(r'id (\d+) the file "([^"]+)" at (\d)/(\d+)', part)
                if f:
                    backgrounds.append({"id": int(f.group(1)), "sheet": None, "image": f.group(2),
                                        "smooth": int(f.group(3)), "blend": int(f.group(4))})
            backgrounds.sort(key=lambda b: b["id"])

    # Consistency: one name per slot, one slot per name, and the slots nothing loads are
    # exactly the ones without a name.
    names = {}
    for l in loads:
        if names.setdefault(l["slot"], l["name"]) != l["name"]:
            fail("slot %d has two names" % l["slot"])
    if len(set(names.values())) != len(names):
        fail("a name is given to two slots")
    never = None
    for p in paras:
        if p.startswith("Never loaded:"):
            never = set()
            for a, b in re.findall(r"(\d+)(?:-(\d+))?", p.split(".", 1)[0]):
                never.update(range(int(a), int(b or a) + 1))
    if never is None:
        fail("no list of slots never loaded")
    last = max(never)
    if set(names) | never != set(range(last + 1)) or set(names) & never:
        fail("named slots and never-loaded slots do not cover 0..%d exactly" % last)
    return loads, loaders, backgrounds


# ----------------------------------------------------------------------------------------
# Output

HEADER_NOTE = "// Generated by tools/gen_sprite_tables.py; edit the generator, not this file.\n"


def u16(path):
    return 'u"%s"' % path


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def emit_tables(tables, out_dir):
    total = sum(t["count"] for t in tables)
    h = [HEADER_NOTE,
         "// The compiled sprite-sheet tables: every table's name, sheet images, frame count and the\n",
         "// sheet index of each frame. The rectangles are filled from the frame file at start-up.\n",
         "#pragma once\n\n#include \"sprites/SpriteSheet.h\"\n\n",
         "constexpr int SPRITE_SHEET_TABLE_COUNT = %d;\n" % len(tables),
         "constexpr int SPRITE_SHEET_FRAME_COUNT = %d;\n\n" % total]
    for t in tables:
        h.append("extern const stSpriteSheetDef %s;\n" % t["name"])
    write(os.path.join(out_dir, "SpriteSheetTables.h"), "".join(h))

    c = [HEADER_NOTE, "#include \"sprites/SpriteSheetTables.h\"\n\n#include <array>\n\n",
         "#include \"sprites/SpriteFrameStore.h\"\n\n", "namespace {\n\n"]
    # Image lists, shared by tables with the same images.
    image_lists = {}
    for t in tables:
        key = tuple(t["images"])
        if key not in image_lists:
            ident = "kImages_" + "_".join(re.sub(r"[^A-Za-z0-9]", "_", i[4:-4]) for i in key)
            image_lists[key] = ident
            c.append("constexpr const char16_t* %s[] = {%s};\n" % (ident, ", ".join(u16(i) for i in key)))
    c.append("\n// Pool positions of the frames that lie on a table's second image.\n")
    offsets, second = {}, []
    pos = 0
    for t in tables:
        offsets[t["name"]] = pos
        second.extend(pos + i for i, s in enumerate(t["sheets"]) if s == 1)
        pos += t["count"]
    c.append("constexpr int kSecondSheetFrames[] = {%s};\n\n" % ", ".join(str(p) for p in second))
    c.append("constexpr std::array<stSpriteFrame, SPRITE_SHEET_FRAME_COUNT> CompiledFrames() {\n"
             "    std::array<stSpriteFrame, SPRITE_SHEET_FRAME_COUNT> frames{};\n"
             "    for (int i : kSecondSheetFrames) frames[i].sheet = 1;\n"
             "    return frames;\n}\n\n")
    c.append("// Constant-initialised, so every table is complete before any constructor runs.\n"
             "constinit std::array<stSpriteFrame, SPRITE_SHEET_FRAME_COUNT> g_FramePool = CompiledFrames();\n\n")
    c.append("}  // namespace\n\n")
    for t in tables:
        c.append("constinit const stSpriteSheetDef %s{\"%s\", {g_FramePool.data() + %d, %d}, %s};\n"
                 % (t["name"], t["name"], offsets[t["name"]], t["count"], image_lists[tuple(t["images"])]))
    c.append("\nnamespace {\nconstexpr const stSpriteSheetDef* kAllTables[] = {\n")
    for t in tables:
        c.append("    &%s,\n" % t["name"])
    c.append("};\n}  // namespace\n\n")
    c.append("std::span<const stSpriteSheetDef* const> AllSpriteSheetDefs() { return kAllTables; }\n\n")
    c.append("std::span<stSpriteFrame> SpriteFramePool() { return g_FramePool; }\n\n")
    c.append("void ResetSpriteFramePool() { g_FramePool = CompiledFrames(); }\n")
    write(os.path.join(out_dir, "SpriteSheetTables.cpp"), "".join(c))


def emit_slots(loads, loaders, backgrounds, out_dir):
    h = [HEADER_NOTE,
         "// The sprite-set slot numbers: one enumerator per slot that some loader fills. Slots\n",
         "// without a name are never loaded; drawing from them draws nothing.\n",
         "#pragma once\n\n",
         "enum eSpriteSetId : int {\n"]
    seen = set()
    for l in sorted(loads, key=lambda l: l["slot"]):
        if l["slot"] in seen:
            continue
        seen.add(l["slot"])
        h.append("    %s = %d,\n" % (l["name"], l["slot"]))
    h.append("};\n\nconstexpr int SPRITE_SET_NAMED_COUNT = %d;\n\n" % len(seen))
    h.append("// The loader that fills a slot.\nenum eSpriteSlotLoader : int {\n")
    for enum, what in loaders:
        h.append("    %s,  // %s\n" % (enum, what))
    h.append("};\n")
    write(os.path.join(out_dir, "SpriteSetId.h"), "".join(h))

    c = [HEADER_NOTE, "#include \"sprites/SpriteSlotLoad.h\"\n\n#include \"sprites/SpriteSheetTables.h\"\n\n",
         "namespace {\n\nconstexpr stSpriteSlotLoad kLoads[] = {\n"]
    for l in loads:
        c.append("    {%s, \"%s\", %s, %s, %s, %d, %d, %d},\n"
                 % (l["name"], l["name"], l["loader"], u16(l["image"]) if l["image"] else "nullptr",
                    "&" + l["sheet"] if l["sheet"] else "nullptr", l["smooth"], l["blend"],
                    1 if l["at_once"] else 0))
    c.append("};\n\nconstexpr stStageBackgroundSource kBackgrounds[] = {\n")
    for b in backgrounds:
        c.append("    {%d, %s, %s, %d, %d},\n"
                 % (b["id"], "&" + b["sheet"] if b["sheet"] else "nullptr",
                    u16(b["image"]) if b["image"] else "nullptr", b["smooth"], b["blend"]))
    c.append("};\n\n}  // namespace\n\n")
    c.append("std::span<const stSpriteSlotLoad> SpriteSlotLoads() { return kLoads; }\n\n")
    c.append("std::span<const stStageBackgroundSource> StageBackgroundSources() { return kBackgrounds; }\n")
    write(os.path.join(out_dir, "SpriteSlotLoads.cpp"), "".join(c))


def main():
    if len(sys.argv) < 2:
        fail("usage: gen_sprite_tables.py DESIGN_TEXT.md [OUTPUT_DIR]")
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "sprites")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().splitlines()
    tables = parse_tables(find_section(lines, "Sprite-sheet tables"))
    by_name = {t["name"]: t for t in tables}
    loads, loaders, backgrounds = parse_slots(find_section(lines, "Sprite-set slots"), by_name)
    os.makedirs(out_dir, exist_ok=True)
    emit_tables(tables, out_dir)
    emit_slots(loads, loaders, backgrounds, out_dir)
    print("%d tables, %d frames, %d slot loads, %d named slots, %d background ids"
          % (len(tables), sum(t["count"] for t in tables), len(loads),
             len({l["slot"] for l in loads}), len(backgrounds)))


if __name__ == "__main__":
    main()
