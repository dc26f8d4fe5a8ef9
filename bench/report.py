"""Turns the benchmark's raw figures into the table of ratios, the data for
the keystroke plot and the closing "ratio NAME VALUE" lines.

    report.py FIGURES_DIR

reads startup.txt, paste-form.txt, paste-edit-box.txt, recount.txt, bench.json
and fonts.txt from FIGURES_DIR and writes table.md, ratios.txt, keystroke.dat and
keystroke-notes.gp there, and readme-table.md, the shorter table the README
shows.
"""
import json
import math
import statistics
import sys
from pathlib import Path

figures = Path(sys.argv[1])

GOAL_LENGTH = 1_000_000

# name: (what is measured, goal)
GOALS = {
    "startup_map": ("exec to window mapped on Xvfb, median of 41 runs each", 1.05),
    "startup_rss": ("resident memory, window shown and idle", 1.05),
    "keystroke_ascii": ("one key handled, not yet painted, 1,000,000 ASCII characters", 0.005),
    "keystroke_mixed": ("one key handled, not yet painted, 1,000,000 mixed characters", 0.01),
    "go_panel": ("\"Go\" on a 1,000,000-character result, panel painted", 0.10),
    "paste_rss": ("memory added by pasting 1,000,000 characters, whole form", 1.10),
    "edit_key_ascii": ("one key until the edit box is painted, 1,000,000 ASCII characters", 0.02),
    "edit_key_mixed": ("one key until the edit box is painted, 1,000,000 mixed characters", 0.00001),
    "edit_key_mixed_short": ("one key until the edit box is painted, 300 mixed characters", 0.05),
    "edit_key_mixed_vs_ascii": ("the program's key on 1,000,000 mixed characters over its key on ASCII", 2),
    "edit_paste": ("Ctrl+V of 1,000,000 ASCII characters into the middle of 1,000,000, until painted", 0.10),
    "edit_paste_rss": ("memory added by pasting 1,000,000 characters, edit box alone", 0.15),
    "recount_devanagari": ("the count after one key, 1,000,000 Devanagari characters, against a whole count "
                           "by Qt's boundary finder", 0.001),
}


def plain(value):
    """Three significant digits, never in exponent form."""
    if value <= 0:
        return "0"
    decimals = max(3, 2 - math.floor(math.log10(value)))
    return f"{value:.{decimals}f}"


def seconds(value):
    for unit, scale in (("s", 1), ("ms", 1e-3), ("µs", 1e-6)):
        if value >= scale:
            return f"{value / scale:.3g} {unit}"
    return f"{value / 1e-9:.3g} ns"


def kilobytes(value):
    return f"{value / 1024:.1f} MiB"


def characters(n):
    return f"{n:,}"


rows = {}  # name -> (program, stock, shown program, shown stock)

medians = {}
for line in (figures / "startup.txt").read_text().splitlines():
    fields = line.split()
    if fields and fields[0] == "median":
        medians[fields[1]] = (float(fields[2]), float(fields[3]))
program, stock = medians["program"], medians["stock"]
rows["startup_map"] = (program[0], stock[0], f"{program[0]:.1f} ms", f"{stock[0]:.1f} ms")
rows["startup_rss"] = (program[1], stock[1], kilobytes(program[1]), kilobytes(stock[1]))

for name, source in (("paste_rss", "paste-form.txt"), ("edit_paste_rss", "paste-edit-box.txt")):
    paste = {"program": [], "stock": []}
    for line in (figures / source).read_text().splitlines():
        subject, kb = line.split()
        paste[subject].append(float(kb))
    p, s = statistics.median(paste["program"]), statistics.median(paste["stock"])
    rows[name] = (p, s, "+" + kilobytes(p), "+" + kilobytes(s))

for line in (figures / "recount.txt").read_text().splitlines():
    fields = line.split()
    if fields and fields[0] == "median":
        p, s = float(fields[1]), float(fields[2])
        rows["recount_devanagari"] = (p, s, seconds(p), seconds(s))

bench = json.loads((figures / "bench.json").read_text())
series = {}  # (name, characters) -> counters
for b in bench["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit(f"error: {b['name']}: {b.get('error_message')}")
    name, length = b["name"].split("/")[:2]
    series[(name, int(length))] = b

for kind in ("ascii", "mixed"):
    b = series[(f"edit_key_{kind}", GOAL_LENGTH)]
    # The edit box is the program's own control: all of a key's handling in
    # it, the count of characters and the rules included, is the program's
    # own work, against what the stock line edit does with the same key.
    rows[f"keystroke_{kind}"] = (b["program_key_s"], b["stock_key_s"], seconds(b["program_key_s"]),
                                 seconds(b["stock_key_s"]))
    rows[f"edit_key_{kind}"] = (b["program_s"], b["stock_s"], seconds(b["program_s"]), seconds(b["stock_s"]))
b = series[("edit_key_mixed_short", 300)]
rows["edit_key_mixed_short"] = (b["program_s"], b["stock_s"], seconds(b["program_s"]), seconds(b["stock_s"]))
# Against the program's own key on ASCII: what mixed text adds.
mixed, ascii = series[("edit_key_mixed", GOAL_LENGTH)], series[("edit_key_ascii", GOAL_LENGTH)]
rows["edit_key_mixed_vs_ascii"] = (mixed["program_s"], ascii["program_s"], seconds(mixed["program_s"]),
                                   seconds(ascii["program_s"]))
b = series[("edit_paste", GOAL_LENGTH)]
rows["edit_paste"] = (b["program_s"], b["stock_s"], seconds(b["program_s"]), seconds(b["stock_s"]))
b = series[("go_panel_ascii", GOAL_LENGTH)]
rows["go_panel"] = (b["own_s"], b["stock_s"], seconds(b["own_s"]), seconds(b["stock_s"]))

# Beside the goals, for the record: the rules' part of a key (from the edit
# box's textEdited to the end of its textChanged handlers), against the whole
# of the stock line edit's handling of that key, and "Go" on mixed text.
extra = []
for kind in ("ascii", "mixed"):
    b = series[(f"edit_key_{kind}", GOAL_LENGTH)]
    extra.append((f"the rules after a key, {kind}", b["own_s"], b["stock_key_s"],
                  "textEdited to the end of textChanged, 1,000,000 characters"))
b = series[("go_panel_mixed", GOAL_LENGTH)]
extra.append(("go_panel, mixed", b["own_s"], b["stock_s"], "\"Go\" on 1,000,000 mixed characters"))

lines = [
    "| figure | what is measured | program | stock | ratio | goal |",
    "|---|---|---|---|---|---|",
]
ratios = []
for name, (what, goal) in GOALS.items():
    program, stock, shown_program, shown_stock = rows[name]
    ratio = program / stock
    met = "met" if ratio <= goal else "MISSED"
    lines.append(f"| `{name}` | {what} | {shown_program} | {shown_stock} | {plain(ratio)} | ≤ {goal} ({met}) |")
    ratios.append(f"ratio {name} {plain(ratio)}")
for name, program, stock, what in extra:
    lines.append(f"| {name} | {what} | {seconds(program)} | {seconds(stock)} | {plain(program / stock)} | |")

# One key and a Backspace in each kind of text, until painted: against the
# program's own key in ASCII of the same length, and on a short text against
# the stock line edit's.
KIND_GOALS = (("vs_ascii", 2), ("vs_stock", 1))
kinds = []
for b in bench["benchmarks"]:
    name, length = b["name"].split("/")[:2]
    if name.startswith("kind_key_") and name[len("kind_key_"):] not in kinds:
        kinds.append(name[len("kind_key_"):])
if kinds:
    lines += [
        "",
        "One key and a Backspace in each kind of text until the edit box is painted, median per pair of keys:",
        "",
        "| kind | program, 300 units | ÷ program ASCII | ÷ stock | program, 10^6 units | ÷ program ASCII |",
        "|---|---|---|---|---|---|",
    ]
    for kind in kinds:
        cells = [f"`{kind}`"]
        for n in (300, GOAL_LENGTH):
            b = series.get((f"kind_key_{kind}", n))
            a = series.get(("kind_key_ascii", n))
            if not b or not a:
                cells += ["—", "—"] + (["—"] if n == 300 else [])
                continue
            vs_ascii = b["program_s"] / a["program_s"]
            cells += [seconds(b["program_s"]), plain(vs_ascii)]
            label = f"{n}" if n == 300 else "1e6"
            if kind != "ascii":
                ratios.append(f"ratio kind_key_{kind}_{label}_vs_ascii {plain(vs_ascii)}")
                met = "met" if vs_ascii <= KIND_GOALS[0][1] else "MISSED"
                cells[-1] += f" (≤ {KIND_GOALS[0][1]}: {met})"
            if n == 300:
                vs_stock = b["program_s"] / b["stock_s"]
                met = "met" if vs_stock <= KIND_GOALS[1][1] else "MISSED"
                cells.append(f"{plain(vs_stock)} (≤ {KIND_GOALS[1][1]}: {met})")
                ratios.append(f"ratio kind_key_{kind}_300_vs_stock {plain(vs_stock)}")
        lines.append("| " + " | ".join(cells) + " |")

# One key until painted at every length, and where a series stopped.
SUBJECTS = (("program", "the program's edit box"), ("stock", "the stock line edit"))
KINDS = (("ascii", "ASCII"), ("mixed", "mixed text"))
lengths = sorted({n for (name, n) in series if name in ("edit_key_ascii", "edit_key_mixed")})


def measured(kind, subject, n):
    b = series.get((f"edit_key_{kind}", n), {})
    return b.get(f"{subject}_s")


lines += [
    "",
    "One character typed in the middle of the text until the edit box is painted, median per key"
    " (keys timed in brackets):",
    "",
    "| characters | program, ASCII | stock, ASCII | program, mixed | stock, mixed |",
    "|---|---|---|---|---|",
]
for n in lengths:
    cells = []
    for kind, _ in KINDS:
        for subject, _ in SUBJECTS:
            value = measured(kind, subject, n)
            keys = series[(f"edit_key_{kind}", n)].get(f"{subject}_keys")
            cells.append("—" if value is None else f"{seconds(value)} ({int(keys)})")
    lines.append(f"| {characters(n)} | " + " | ".join(cells) + " |")

# One name per family, the first fontconfig gives.
fonts = sorted({f.split(",")[0].strip() for f in (figures / "fonts.txt").read_text().splitlines() if f.strip()}) \
    if (figures / "fonts.txt").exists() else []
# What makes a line edit slow on mixed text, when it is installed.
emoji_fonts = [f for f in fonts if "emoji" in f.lower()]
notes = []  # (long form for the table, short form for the plot)
stops = []  # (characters, seconds) of the last point of each series that stops
lone = []  # (characters, seconds) of each point timed again after its series stopped
cap = None
for kind, kind_words in KINDS:
    for subject, subject_words in SUBJECTS:
        missing = [n for n in lengths if measured(kind, subject, n) is None]
        if not missing:
            continue
        before = [n for n in lengths if n < missing[0]]
        if not before:
            continue
        last = before[-1]
        cap = series[(f"edit_key_{kind}", last)]["cap_s"]
        value = measured(kind, subject, last)
        stops.append((last, value))
        again = [n for n in lengths if n > last and measured(kind, subject, n) is not None]
        lone += [(n, measured(kind, subject, n)) for n in again]
        long = (f"{subject_words.capitalize()}, {kind_words}: no key timed past {characters(last)} characters,"
                f" where the median key took {seconds(value)}, over the cap of {seconds(cap)}")
        short = (f"{subject_words.capitalize()}, {kind_words}: stops after {characters(last)} characters,"
                 f" where a key took {seconds(value)}, over the {seconds(cap)} cap")
        if kind == "mixed" and emoji_fonts:
            long += f" ({', '.join(emoji_fonts)} installed)"
            short += f" ({', '.join(emoji_fonts)} installed)"
        if again:
            long += (f"; timed again only at {', '.join(characters(n) for n in again)}, the goals' length,"
                     " with a single key")
            # On a line of its own in the plot's text (a gnuplot line break).
            short += f";\\n    one key timed again at {', '.join(characters(n) for n in again)}, the goals' length"
        notes.append((long + ".", short))
lines.append("")
for long, _ in notes:
    lines.append(f"- {long}")
lines.append("- Fonts installed: " + ("; ".join(fonts) if fonts else "unknown (no fc-list)") + ".")
(figures / "table.md").write_text("\n".join(lines) + "\n")

readme = ["| figure | program | stock | ratio | goal |", "|---|---|---|---|---|"]
for name, (what, goal) in GOALS.items():
    program, stock, shown_program, shown_stock = rows[name]
    readme.append(f"| `{name}` | {shown_program} | {shown_stock} | {plain(program / stock)} | ≤ {goal} |")
(figures / "readme-table.md").write_text("\n".join(readme) + "\n")
(figures / "ratios.txt").write_text("\n".join(ratios) + "\n")

# Columns: characters; one key until painted in the program's edit box and in
# the stock line edit, ASCII then mixed; the same key handled, not yet
# painted, in the program's edit box, ASCII then mixed; in seconds, NaN where
# not measured (gnuplot breaks the line there).
plot_rows = {n: [measured(kind, subject, n) for kind, _ in KINDS for subject, _ in SUBJECTS] +
                [series[(f"edit_key_{kind}", n)].get("program_key_s") for kind, _ in KINDS]
             for n in lengths}
with open(figures / "keystroke.dat", "w") as out:
    out.write("# characters program_ascii stock_ascii program_mixed stock_mixed program_key_ascii program_key_mixed\n")
    for n, values in plot_rows.items():
        out.write(f"{n} " + " ".join("NaN" if v is None else f"{v:.9g}" for v in values) + "\n")
# What the plot says beside its lines: where and why a series stops, as
# text above the plot and as marks on it, and a vertical range that holds
# every point with room around it.
plotted = [v for values in plot_rows.values() for v in values if v]
with open(figures / "keystroke-notes.gp", "w") as out:
    text = "\\n".join(short for _, short in notes) or "Every series is timed at every length."
    out.write(f'set label 1 "{text}" at screen 0.03, screen 0.925 left font ",9"\n')
    if plotted:
        low, high = min(plotted), max(plotted + ([cap] if cap else []))
        out.write(f"set yrange [{10 ** math.floor(math.log10(low)):g}:{10 ** math.ceil(math.log10(high * 3)):g}]\n")
    if cap:
        out.write(f'set arrow 2 from graph 0, first {cap:g} to graph 1, first {cap:g} nohead dt 3 lw 1 lc rgb "#555555"\n')
        out.write(f'set label 3 "cap: a series stops after a length where a key took over {seconds(cap)}"'
                  f' at graph 0.01, first {cap * 1.35:g} left font ",8" tc rgb "#555555"\n')
    for tag, (n, value) in enumerate(stops):
        out.write(f'set label {30 + tag} "stops here" at first {n}, first {value:g} left offset 1,0.6 font ",8"\n')
    for tag, (n, value) in enumerate(lone):
        out.write(f'set label {40 + tag} "one key, at the goals\' length" at first {n}, first {value:g}'
                  f' right offset -1,0 font ",8"\n')
