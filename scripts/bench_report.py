#!/usr/bin/env python3
"""Runs every benchmark of bench/ and prints one table: each figure, its target and its ratio
against its baseline (ratios taken in turns in one process: their median with the lowest and
highest), then the desktop figures measured on a real window. Targets live in bench/targets.toml."""
import json
import os
import subprocess
import sys
import tempfile
import tomllib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_window  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("HAULAGE_BENCH_BUILD", os.path.join(ROOT, "build", "release"))


def run_binary(path, env):
    # The figures go to a file of their own: a benchmark's game may print on standard output.
    with tempfile.NamedTemporaryFile(suffix=".json") as result:
        out = subprocess.run([path, "--benchmark_min_time=0.2", f"--benchmark_out={result.name}",
                              "--benchmark_out_format=json"], capture_output=True, text=True, check=False,
                             env=env)
        if out.returncode != 0:
            print(f"{os.path.basename(path)} failed:\n{out.stderr}", file=sys.stderr)
            return {}
        text = result.read()
    # A binary with nothing to measure in this build (the desktop's frames without a desktop) writes nothing.
    data = json.loads(text) if text.strip() else {}
    figures = {}
    for b in data.get("benchmarks", []):
        unit = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        figures[b["name"]] = dict(ns=b["real_time"] * unit, counters={k: v for k, v in b.items()
                                                                      if k not in ("name", "real_time", "cpu_time")})
    return figures


def fmt_ns(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} us"
    return f"{ns:.1f} ns"


def fmt_counter(value):
    return f"{value:.2f}" if abs(value) < 10 else f"{value:.1f}"


def judge(t, value):
    if "max_value" in t:
        return value <= t["max_value"], f"<= {t['max_value']}{t.get('unit', '')}"
    if "min_value" in t:
        return value >= t["min_value"], f">= {t['min_value']}{t.get('unit', '')}"
    return True, "report"


def window_row(t, window):
    got = window.get(t["window"])
    if got is None:
        return (t["label"], "missing", "", "", "", "no"), False
    value = got[0] if isinstance(got, tuple) else got
    shown = f"{fmt_counter(value)}{t.get('unit', '')}"
    if isinstance(got, tuple):
        shown += f" [{fmt_counter(got[1])}-{fmt_counter(got[2])}]"
    base = window.get(t.get("baseline", ""))
    base_value = base[0] if isinstance(base, tuple) else base
    ratio = f"{value / base_value:.2f}" if base_value else ""
    ok, target = judge(t, value)
    return (t["label"], shown, f"{fmt_counter(base_value)}{t.get('unit', '')}" if base_value else "", ratio, target,
            "yes" if ok else "NO"), ok


def benchmark_row(t, figs):
    fig = figs.get(t["name"])
    if fig is None:
        return (t["label"], "missing", "", "", "", "no"), False
    counters = fig["counters"]
    value = fig["ns"]
    if "counter" in t:
        value = float(counters.get(t["counter"], 0.0))
    base = figs.get(t.get("baseline", ""))
    ratio = value / base["ns"] if base else None
    ratio_text = f"{ratio:.2f}" if ratio is not None else ""
    if t.get("counter") == "ratio":
        # A ratio taken in turns: its median, and the range over the rounds.
        ratio = value
        ratio_text = f"{value:.2f} [{counters.get('ratio_min', 0):.2f}-{counters.get('ratio_max', 0):.2f}]"
    if "max_ratio" in t:
        ok = ratio is not None and ratio <= t["max_ratio"]
        target = f"ratio <= {t['max_ratio']}"
    elif "max_ns" in t:
        ok = value <= t["max_ns"]
        target = f"<= {fmt_ns(t['max_ns'])}"
    else:
        ok, target = judge(t, value)
    if t.get("counter") == "ratio":
        shown = fmt_ns(counters.get("a_ns", 0))
        base_text = fmt_ns(counters.get("b_ns", 0))
    else:
        shown = f"{fmt_counter(value)}{t.get('unit', '')}" if "counter" in t else fmt_ns(value)
        base_text = fmt_ns(base["ns"]) if base else ""
    return (t["label"], shown, base_text, ratio_text, target, "yes" if ok else "NO"), ok


def main():
    with open(os.path.join(ROOT, "bench", "targets.toml"), "rb") as f:
        targets = tomllib.load(f)["figure"]
    # Every benchmark binary of bench/ runs, so that one without a figure shows up below.
    sources = sorted(f[:-len(".cpp")] for f in os.listdir(os.path.join(ROOT, "bench")) if f.endswith("_bench.cpp"))
    results = {}
    window = {}
    with bench_window.Display() as display:
        env = dict(os.environ)
        if display:
            env["DISPLAY"] = display
        for binary in sorted({t["binary"] for t in targets if "binary" in t} | set(sources)):
            path = os.path.join(BUILD, binary)
            results[binary] = run_binary(path, env) if os.path.exists(path) else {}
        if display and os.path.exists(os.path.join(BUILD, "haulage")):
            window = bench_window.measure(BUILD, display)
    rows = [("figure", "value", "baseline", "ratio", "target", "ok")]
    failures = 0
    for t in targets:
        row, ok = window_row(t, window) if "window" in t else benchmark_row(t, results[t["binary"]])
        rows.append(row)
        failures += 0 if ok else 1
    for binary in sources:
        if not any(t.get("binary") == binary for t in targets):
            rows.append((f"{binary}: no figure in bench/targets.toml", "", "", "", "", "no"))
            failures += 1
    widths = [max(len(str(r[i])) for r in rows) for i in range(len(rows[0]))]
    for i, r in enumerate(rows):
        print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)))
        if i == 0:
            print("  ".join("-" * w for w in widths))
    print(f"\n{len(rows) - 1 - failures} met, {failures} missed")
    print("Ratios are taken in turns (A, B, A, B ...) in one process; other figures are absolute and move with"
          " the machine's load.")
    named = {t.get("name", "") for t in targets} | {t.get("baseline", "") for t in targets}
    for binary, figs in sorted(results.items()):
        extra = sorted(name for name in figs if name not in named)
        if extra:
            print(f"{binary} also measures (no figure): {', '.join(extra)}")
        if not figs:
            print(f"{binary}: not built or failed (build dir {BUILD})")
    if not window:
        print("desktop figures: no display and no Xvfb, or no game binary")
    return 0


if __name__ == "__main__":
    sys.exit(main())
