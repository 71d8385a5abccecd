#!/usr/bin/env python3
"""Runs every benchmark of bench/ and prints one table: each figure, its target and its ratio
against its baseline. Targets live in bench/targets.toml."""
import json
import os
import subprocess
import sys
import tempfile
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("HAULAGE_BENCH_BUILD", os.path.join(ROOT, "build", "release"))


def run_binary(path):
    # The figures go to a file of their own: a benchmark's game may print on standard output.
    with tempfile.NamedTemporaryFile(suffix=".json") as result:
        out = subprocess.run([path, "--benchmark_min_time=0.2", f"--benchmark_out={result.name}",
                              "--benchmark_out_format=json"], capture_output=True, text=True, check=False)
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


def main():
    with open(os.path.join(ROOT, "bench", "targets.toml"), "rb") as f:
        targets = tomllib.load(f)["figure"]
    # Every benchmark binary of bench/ runs, so that one without a figure shows up below.
    sources = sorted(f[:-len(".cpp")] for f in os.listdir(os.path.join(ROOT, "bench")) if f.endswith("_bench.cpp"))
    results = {}
    for binary in sorted({t["binary"] for t in targets} | set(sources)):
        path = os.path.join(BUILD, binary)
        results[binary] = run_binary(path) if os.path.exists(path) else {}
    rows = [("figure", "value", "baseline", "ratio", "target", "ok")]
    failures = 0
    for t in targets:
        figs = results[t["binary"]]
        fig = figs.get(t["name"])
        if fig is None:
            rows.append((t["label"], "missing", "", "", "", "no"))
            failures += 1
            continue
        value = fig["ns"]
        if "counter" in t:
            value = float(fig["counters"].get(t["counter"], 0.0))
        base = figs.get(t.get("baseline", ""))
        ratio = value / base["ns"] if base else None
        if "max_ratio" in t:
            ok = ratio is not None and ratio <= t["max_ratio"]
            target = f"ratio <= {t['max_ratio']}"
        elif "max_ns" in t:
            ok = value <= t["max_ns"]
            target = f"<= {fmt_ns(t['max_ns'])}"
        elif "min_value" in t:
            ok = value >= t["min_value"]
            target = f">= {t['min_value']}{t.get('unit', '')}"
        elif "max_value" in t:
            ok = value <= t["max_value"]
            target = f"<= {t['max_value']}{t.get('unit', '')}"
        else:
            ok, target = True, "report"
        shown = f"{fmt_counter(value)}{t.get('unit', '')}" if "counter" in t else fmt_ns(value)
        rows.append((t["label"], shown, fmt_ns(base["ns"]) if base else "",
                     f"{ratio:.2f}" if ratio is not None else "", target, "yes" if ok else "NO"))
        failures += 0 if ok else 1
    for binary in sources:
        if not any(t["binary"] == binary for t in targets):
            rows.append((f"{binary}: no figure in bench/targets.toml", "", "", "", "", "no"))
            failures += 1
    widths = [max(len(str(r[i])) for r in rows) for i in range(len(rows[0]))]
    for i, r in enumerate(rows):
        print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)))
        if i == 0:
            print("  ".join("-" * w for w in widths))
    print(f"\n{len(rows) - 1 - failures} met, {failures} missed")
    named = {t["name"] for t in targets} | {t.get("baseline", "") for t in targets}
    for binary, figs in sorted(results.items()):
        extra = sorted(name for name in figs if name not in named)
        if extra:
            print(f"{binary} also measures (no figure): {', '.join(extra)}")
        if not figs:
            print(f"{binary}: not built or failed (build dir {BUILD})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
