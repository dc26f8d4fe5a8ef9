#!/usr/bin/env python3
"""Writes the seed inputs of the line-editing control's fuzz targets, each a
short session that reaches a group of actions, into fuzz/corpus/TARGET/.

The bytes follow the targets' decoding: the side-by-side target reads a setup
byte (bit 0 a long text, bit 1 drag out, the rest the width), then for each
action a byte whose value modulo 32 picks it, then its arguments; the model
target reads a byte modulo 24 per call, then its arguments."""
import os

here = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes(data))


# Side by side. Typing: op 0, one alphabet byte.
def typed(*letters):
    out = []
    for b in letters:
        out += [0, b]
    return out


def key(index):  # op 5, then the key's index in the table
    return [5, index]


word = typed(0, 1, 6, 0, 2, 8, 3)  # "ab xa.Z" give or take
every_key = []
for i in range(27):
    every_key += key(i) + typed(21, 29, 34, 40, 13)
write("editor_diff_fuzzer", "every-key", [0] + word + every_key)
write("editor_diff_fuzzer", "scripts", [0] + typed(*range(0, 66)) + key(12) + typed(*range(66, 90)))
# setText (13, count, letters), setSelection (14, kind, kind), setCursorPosition (16, kind)
write("editor_diff_fuzzer", "program-calls",
      [0, 13, 8] + list(range(10, 18)) + [14, 0, 1, 14, 1, 0, 14, 8, 3, 14, 9, 2, 14, 5, 7, 9, 16, 0, 16, 1, 16, 4, 1,
                                          16, 8, 5, 12, 1, 0, 3, 5, 22, 5, 17, 5, 18, 5, 19, 12, 0, 4, 1, 2, 5, 22])
# pre-edit (17, count, letters, parts, format start, length, cursor start), commit (19, count, letters, how, ...),
# focus out and in (21)
write("editor_diff_fuzzer", "input-method",
      [0] + word + [17, 3, 13, 21, 29, 7, 1, 2, 1, 19, 2, 0, 1, 0, 17, 2, 30, 40, 3, 0, 1, 1,
                    19, 1, 5, 1 | 2 | 4 | 8, 2, 1, 9, 1, 1, 8, 2, 8, 0, 19, 1, 5, 1, 0, 0, 1, 8,
                    21, 1, 3, 17, 1, 5, 0, 21, 0, 0, 19, 0, 8 | 1, 11, 0, 1])
# press (22, x, shift), move (23, x, dy), release (24, x), click (25, x, shift), double click (27, x),
# resize (28, width), read-only (29, on)
write("editor_diff_fuzzer", "mouse",
      [2] + word + [27, 20, 22, 30, 1, 23, 60, 0, 23, 90, 4, 24, 90, 25, 10, 1, 25, 200, 0, 27, 40, 25, 41, 0,
                    22, 250, 1, 24, 251, 28, 1, 25, 30, 1, 25, 90, 0, 5, 13, 25, 0, 3, 29, 0, 5, 0, 29, 1, 5, 0,
                    5, 16, 22, 20, 1, 24, 20])
write("editor_diff_fuzzer", "narrow-box", [4 * 2] + typed(*range(0, 40)) + key(12) + key(7) * 3 + key(10) + key(20) +
      [25, 100, 1] + key(17) + key(18) + key(19))
write("editor_diff_fuzzer", "long-text", [1, 0x40, 0x06, 12] + list(range(30, 42)) + key(4) * 5 + key(9) * 3 + key(6) * 3 +
      typed(21, 45, 13) + key(0) + key(3) + key(17) * 3 + key(19) + [16, 9, 200] + key(5) * 4 + key(15) + key(20))

# The model. insert (0, count, letters), backspace 3, del 4, cursorForward (5, mark, steps), cursorBackward (7, mark),
# words (8, mark, forward), home/end (9, mark, to end), setSelection (10, kind, kind), setCursorPosition (12, kind),
# setText (13, count, letters), selectAll 14, deselect 15, copy/cut (16, mode), paste (17, kind, ...), clear 18,
# undo 19, redo 22
write("editor_model_fuzzer", "every-member",
      [0, 3, 0, 6, 13, 0, 3, 21, 29, 34, 3, 4, 5, 0, 1, 5, 1, 6, 7, 1, 8, 0, 1, 8, 1, 0, 9, 1, 0, 9, 0, 1,
       10, 8, 2, 3, 10, 0, 1, 12, 8, 1, 13, 5, 1, 2, 3, 4, 5, 14, 16, 1, 16, 0, 17, 1, 3, 0, 6, 9, 15, 18,
       19, 19, 22, 22, 19, 0, 1, 40, 22])
write("editor_model_fuzzer", "undo-budget",
      [17, 0, 2, 1, 0, 17, 0, 2, 1, 1, 17, 0, 1, 1, 2, 0, 1, 4, 19, 19, 19, 22, 22, 17, 0, 0, 1, 3, 19, 19, 19, 19])
write("editor_model_fuzzer", "clusters",
      [13, 10, 13, 14, 13, 21, 25, 26, 27, 37, 45, 41, 9, 0, 0, 5, 0, 6, 5, 0, 6, 7, 0, 4, 4, 3, 3, 8, 0, 1, 8, 0, 0])

# The core alone. Setup: class (0 ASCII, 1 combining, 2 emoji, 3 right to left, 4 Thai with spaces, 5 Thai
# without, 6 CJK and jamo, 7 lone surrogates and controls, 8 everything), length (low four bits: 0-11 short,
# 12-14 a few thousand, 15 tens of thousands), seed. Steps: replace (0, position, how), undo 2, redo 3,
# cursor and selection (4, member, ...), word and code point boundaries (5, position), the stretch (6, cursor,
# margin and whether to keep the last, a second cursor, grow, wanted width, check grown), widen (7, from, to,
# bound, direction).
def core(name, kind, length, seed, steps):
    write("editor_core_fuzzer", name, [kind, length] + list(seed.to_bytes(4, "little")) + steps)


every_step = [0, 3, 0x35, 1, 3, 0xA1, 4, 0, 5, 4, 1, 3, 6, 4, 2, 9, 4, 3, 4, 4, 4, 5, 5, 3, 5, 1, 2, 3, 2,
              6, 3, 0x11, 3, 1, 0x20, 1, 7, 3, 4, 11, 1, 6, 0, 0, 3, 0, 0]
for kind, name in enumerate(["ascii", "combining", "emoji", "right-to-left", "thai-spaces", "thai-no-spaces",
                             "cjk", "lone-surrogates", "everything"]):
    core(name, kind, 5, 1000 + kind, every_step)
    core(name + "-long", kind, 13, 2000 + kind, [6, 3, 0x12, 3, 1, 0x30, 1, 6, 3, 0x01, 4, 0, 0, 6, 3, 0x13, 3,
                                                  7, 3, 3, 12, 0, 7, 3, 3, 10, 1])
core("ascii-tens-of-thousands", 0, 15 + 16 * 3, 7, [6, 3, 0x13, 3, 1, 0x10, 1, 5, 3, 7, 3, 3, 12, 1])
core("undo-budget", 0, 2, 11, [0, 3, 63, 0, 3, 0x41, 2, 2, 3, 3, 2, 0, 1, 0x21, 3, 2, 2])
