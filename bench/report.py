"""Turns the benchmark's raw figures into the table of ratios, the data for
the keystroke plot and the closing "ratio NAME VALUE" lines.

    report.py FIGURES_DIR

reads startup.txt, paste.txt and bench.json from FIGURES_DIR and writes
table.md, ratios.txt and keystroke.dat there, and readme-table.md, the
shorter table the README shows.
"""
import json
import math
import statistics
import sys
from pathlib import Path

figures = Path(sys.argv[1])

# name: (what is measured, goal)
GOALS = {
    "startup_map": ("exec to window mapped on Xvfb, median of 41 runs each", 1.05),
    "startup_rss": ("resident memory, window shown and idle", 1.05),
    "keystroke_ascii": ("own work for one key, 1,000,000 ASCII characters", 0.005),
    "keystroke_mixed": ("own work for one key, 1,000,000 mixed characters", 0.01),
    "go_panel": ("\"Go\" on a 1,000,000-character result, panel painted", 0.10),
    "paste_rss": ("memory added by pasting 1,000,000 characters", 1.10),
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


rows = {}  # name -> (program, stock, shown program, shown stock)

medians = {}
for line in (figures / "startup.txt").read_text().splitlines():
    fields = line.split()
    if fields and fields[0] == "median":
        medians[fields[1]] = (float(fields[2]), float(fields[3]))
program, stock = medians["program"], medians["stock"]
rows["startup_map"] = (program[0], stock[0], f"{program[0]:.1f} ms", f"{stock[0]:.1f} ms")
rows["startup_rss"] = (program[1], stock[1], kilobytes(program[1]), kilobytes(stock[1]))

paste = {"program": [], "stock": []}
for line in (figures / "paste.txt").read_text().splitlines():
    subject, kb = line.split()
    paste[subject].append(float(kb))
p, s = statistics.median(paste["program"]), statistics.median(paste["stock"])
rows["paste_rss"] = (p, s, "+" + kilobytes(p), "+" + kilobytes(s))

bench = json.loads((figures / "bench.json").read_text())
series = {}  # (name, characters) -> counters
for b in bench["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit(f"error: {b['name']}: {b.get('error_message')}")
    name, characters = b["name"].split("/")[:2]
    series[(name, int(characters))] = b
for kind in ("ascii", "mixed"):
    b = series[(f"keystroke_{kind}", 1_000_000)]
    rows[f"keystroke_{kind}"] = (b["own_s"], b["stock_s"], seconds(b["own_s"]), seconds(b["stock_s"]))
b = series[("go_panel_ascii", 1_000_000)]
rows["go_panel"] = (b["own_s"], b["stock_s"], seconds(b["own_s"]), seconds(b["stock_s"]))

# Beside the goals, for the record: the whole key press in the program's edit
# box (Qt's work and the program's), and "Go" on mixed text.
extra = []
for kind in ("ascii", "mixed"):
    b = series[(f"keystroke_{kind}", 1_000_000)]
    extra.append((f"key press in the edit box, {kind}", b["whole_s"], b["stock_s"],
                  "whole key press, Qt's work included, 1,000,000 characters"))
b = series[("go_panel_mixed", 1_000_000)]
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
(figures / "table.md").write_text("\n".join(lines) + "\n")
readme = ["| figure | program | stock | ratio | goal |", "|---|---|---|---|---|"]
for name, (what, goal) in GOALS.items():
    program, stock, shown_program, shown_stock = rows[name]
    readme.append(f"| `{name}` | {shown_program} | {shown_stock} | {plain(program / stock)} | ≤ {goal} |")
(figures / "readme-table.md").write_text("\n".join(readme) + "\n")
(figures / "ratios.txt").write_text("\n".join(ratios) + "\n")

# Columns: characters, then the program's own work and the stock line edit,
# ASCII then mixed, in seconds per keystroke.
lengths = sorted({n for (name, n) in series if name.startswith("keystroke_")})
with open(figures / "keystroke.dat", "w") as out:
    out.write("# characters own_ascii stock_ascii own_mixed stock_mixed\n")
    for n in lengths:
        a, m = series[("keystroke_ascii", n)], series[("keystroke_mixed", n)]
        out.write(f"{n} {a['own_s']:.9g} {a['stock_s']:.9g} {m['own_s']:.9g} {m['stock_s']:.9g}\n")
