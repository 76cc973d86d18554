#!/usr/bin/env python3
"""Expansion inside the compiler: what `#[derive(Error)]` costs on every `cargo check`.

    python3 bench/compile.py                 # N = 100 and 1000, all measurements
    python3 bench/compile.py --n 1000 --runs 9 --no-instructions
    python3 bench/compile.py --scale         # one enum of 500..2000 variants, one item of
                                             # 25,000..100,000 tokens
    python3 bench/compile.py --source DIR --tag NAME   # zorvel and zorvel-derive from another
                                             # tree (a prototype), in work dirs of their own
    python3 bench/compile.py --baseline DIR  # adds BASE: DERIVE with another tree's derive,
                                             # measured in the same run
    python3 bench/compile.py --profile       # where DERIVE's instructions go at N = 100
                                             # (callgrind), split by phase

Generates, for each size, a crate of N error types (a fixed mix of structs and enums with
shorthands, sources, `From`, a few generic and transparent ones) in four forms:

  DERIVE  `#[derive(Debug, Error)]` with zorvel's derive
  HAND    the same types with the implementations written out: `zorvel-expand`'s output for
          the DERIVE file, so they are exactly what the derive produces
  NOOP    HAND plus a derive of our own (bench/noop-derive) that returns nothing, on every
          type: the cost of invoking a proc macro at all
  ECHO    NOOP's macro changed (bench/echo-derive) to walk every input token, reading text
          and spans, and to answer with the HAND implementations parsed from a string: the
          least real work any derive does
  SYN     the syn floor (bench/syn-floor): a macro that parses its input with syn (`full`)
          into a `DeriveInput`, walks it, and answers as ECHO does: the least any syn-based
          derive does
  BASE    with --baseline DIR only: DERIVE with zorvel and zorvel-derive taken from DIR

and measures `cargo check` of each crate alone, its dependencies already built (the crate's
lib.rs is touched before each run; the forms take turns, run after run):

  wall          `cargo check`, wall time
  expand        the compiler's own `macro_expand_crate` time (`-Z time-passes`)
  instructions  instructions of the rustc process for the crate (valgrind, one run per form;
                the most repeatable figure: wall-time ratios within +-5% are noise here)

Medians of --runs runs, with ratios side by side. Everything runs under RUSTC_BOOTSTRAP=1
(`-Z time-passes` needs it, and changing it between runs would rebuild the dependencies).
The crates depend on a snapshot of zorvel and zorvel-derive taken when the script starts (and
zorvel-expand is built from it), so that edits to the working tree during a run do not
rebuild the engine between measurements. Generated crates, the snapshot and the target
directory live in bench/work/ (git-ignored).
"""

import argparse
import os
import random
import re
import resource
import shlex
import shutil
import statistics
import subprocess
import sys
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(BENCH)
WORK = os.path.join(BENCH, "work")
# Set by `configure` from --tag: the snapshot, its build, the target directory, the crates.
TARGET = SNAPSHOT = BUILD = EXPAND_TOOL = SUITES = BASE_SNAPSHOT = None
CARGO_CONFIG = []  # `--config` arguments for every cargo run (from --cargo-config)


def configure(tag):
    global TARGET, SNAPSHOT, BUILD, EXPAND_TOOL, SUITES, BASE_SNAPSHOT
    suffix = f"-{tag}" if tag else ""
    TARGET = os.path.join(WORK, "target-compile" + suffix)
    SNAPSHOT = os.path.join(WORK, "snapshot" + suffix)
    BASE_SNAPSHOT = os.path.join(WORK, "snapshot-baseline" + suffix)
    BUILD = os.path.join(SNAPSHOT, "build")
    EXPAND_TOOL = os.path.join(BUILD, "zorvel-expand")
    SUITES = os.path.join(WORK, "compile" + suffix)


FORMS = ["derive", "hand", "noop", "echo", "syn"]

# ---- the error types ---------------------------------------------------------------------------

# Error types of the standard library that `#[from]` fields convert from.
STD_ERRORS = [
    "std::io::Error",
    "std::num::ParseIntError",
    "std::num::ParseFloatError",
    "std::fmt::Error",
    "std::str::Utf8Error",
    "std::string::FromUtf8Error",
    "std::char::ParseCharError",
    "std::net::AddrParseError",
    "std::num::TryFromIntError",
    "std::str::ParseBoolError",
    "std::time::SystemTimeError",
    "std::env::VarError",
]

NOUNS = ["Config", "Parse", "Connect", "Store", "Auth", "Decode", "Request", "Cache",
         "Schema", "Upload", "Query", "Render", "Session", "Index", "Queue", "Token"]


def render(template, attrs, **values):
    """Fills a template: `«...»` is a helper attribute, kept for the derive forms and dropped
    for HAND (where no derive would accept it); `$name` is replaced by `values[name]`."""
    text = re.sub(r"«([^»]*)»", r"\1" if attrs else "", template)
    text = text.replace("$derive", "Debug, Error" if attrs else "Debug")
    for k, v in values.items():
        text = text.replace("$" + k, str(v))
    return text


STRUCT_SOURCE = """#[derive($derive)]
«#[error("cannot {op} {path:?}: {source}")]»
pub struct $name {
    op: &'static str,
    path: std::path::PathBuf,
    «#[source]» source: std::io::Error,
}
"""
TUPLE_STRUCT = """#[derive($derive)]
«#[error("invalid digit {0:?} at position {1}")]»
pub struct $name(pub char, pub usize);
"""
UNIT_STRUCT = """#[derive($derive)]
«#[error("the operation was cancelled")]»
pub struct $name;
"""
FROM_STRUCT = """#[derive($derive)]
«#[error("bad number: {source}")]»
pub struct $name { «#[from]» source: $src }
"""
TRANSPARENT_STRUCT = """#[derive($derive)]
«#[error(transparent)]»
pub struct $name(«#[from]» $src);
"""
GENERICS = [
    ("Context", """#[derive($derive)]
«#[error("{context}: {source}")]»
pub struct $name<E> { context: String, «#[source]» source: E }
"""),
    ("Either", """#[derive($derive)]
pub enum $name<L, R> {
    «#[error("left: {0}")]» Left(L),
    «#[error(transparent)]» Right(R),
}
"""),
    ("Missing", """#[derive($derive)]
«#[error("{key:?} is missing from {table}")]»
pub struct $name<K: Clone> { key: K, table: String }
"""),
    ("Field", """#[derive($derive)]
«#[error("bad field `{name}` in {doc}")]»
pub struct $name<'a> { name: &'a str, doc: &'a str }
"""),
]
VARIANTS = {
    "unit": """    «#[error("the connection was reset")]»
    Reset$n,
""",
    "tuple": """    «#[error("unexpected token {0:?} on line {1}")]»
    Unexpected$n(String, u32),
""",
    "named": """    «#[error("expected {expected}, found {found:?}")]»
    Mismatch$n { expected: String, found: String },
""",
    "from": """    «#[error("cannot convert the input")]»
    Convert$n(«#[from]» $src),
""",
    "dot": """    «#[error("{} failed after {} tries", .task, .tries)]»
    Retry$n { task: String, tries: u32,
        «#[source]» cause: Box<dyn std::error::Error + Send + Sync> },
""",
    "transparent": """    «#[error(transparent)]»
    Other$n(«#[from]» Box<dyn std::error::Error + Send + Sync + 'static>),
""",
}
WIDE_STRUCT = """#[derive($derive)]
«#[error("first {f0:?}, last {$last:?}")]»
pub struct $name {
$fields}
"""


class Gen:
    """A crate's error types, each as text with the helper attributes (for DERIVE, NOOP and
    ECHO) and without them (for HAND). Deterministic for a given seed."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.items = []    # (name, text with attributes, text without)
        self.sources = []  # non-generic error types of the crate, for later `#[from]` fields

    def add(self, name, template, from_source=True, **values):
        self.items.append((name, render(template, True, name=name, **values),
                           render(template, False, name=name, **values)))
        if from_source:
            self.sources.append(name)

    def noun(self):
        return self.rng.choice(NOUNS)

    def struct_source(self, i):
        self.add(f"{self.noun()}Failed{i}", STRUCT_SOURCE)

    def tuple_struct(self, i):
        self.add(f"Invalid{self.noun()}{i}", TUPLE_STRUCT)

    def unit_struct(self, i):
        self.add(f"{self.noun()}Cancelled{i}", UNIT_STRUCT)

    def from_struct(self, i):
        self.add(f"{self.noun()}Number{i}", FROM_STRUCT, src=self.rng.choice(STD_ERRORS))

    def transparent_struct(self, i):
        src = self.rng.choice(STD_ERRORS + self.sources[-20:])
        self.add(f"Opaque{self.noun()}{i}", TRANSPARENT_STRUCT, src=src)

    def generic(self, i):
        word, template = GENERICS[i % len(GENERICS)]
        self.add(f"{self.noun()}{word}{i}", template, from_source=False)

    def enum(self, i, count=None):
        """An enum of mixed variants; its `#[from]` types differ from each other."""
        count = count if count is not None else self.rng.randint(3, 8)
        kinds = list(VARIANTS)
        weights = [3, 3, 3, 3, 2, 1]
        pool = STD_ERRORS + self.sources[-30:]
        self.rng.shuffle(pool)
        body, transparent = [], False
        for n in range(count):
            kind = self.rng.choices(kinds, weights)[0]
            src = ""
            if kind == "from":
                if pool:
                    src = pool.pop()
                else:
                    kind = "named"
            if kind == "transparent":
                kind, transparent = ("tuple" if transparent else kind), True
            body.append(VARIANTS[kind].replace("$n", str(n)).replace("$src", src))
        template = "#[derive($derive)]\npub enum $name {\n" + "".join(body) + "}\n"
        self.add(f"{self.noun()}Error{i}", template)

    def wide_struct(self, tokens):
        """One struct of about `tokens` tokens: fields `pub fK: Vec<Option<u32>>,`."""
        count = max(2, tokens // 11)
        fields = "".join(f"    pub f{k}: Vec<Option<u32>>,\n" for k in range(count))
        self.add(f"Wide{count}", WIDE_STRUCT, fields=fields, last=f"f{count - 1}")

    def mix(self, n):
        makers = [(self.struct_source, 20), (self.tuple_struct, 10), (self.unit_struct, 3),
                  (self.from_struct, 9), (self.enum, 40), (self.transparent_struct, 8),
                  (self.generic, 7)]
        fns, weights = zip(*makers)
        for i in range(n):
            self.rng.choices(fns, weights)[0](i)
        return self


# ---- the crates --------------------------------------------------------------------------------

def rel(path, start):
    return os.path.relpath(path, start)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def split_expansions(text):
    """zorvel-expand's output, one entry per item: {name: implementations}."""
    parts = re.split(r"^// ---- expansion of `([^`]+)` ----$", text, flags=re.M)
    return {parts[k]: parts[k + 1].strip() + "\n" for k in range(1, len(parts), 2)}


def raw_string(s):
    hashes = "#"
    while f'"{hashes}' in s:
        hashes += "#"
    return f'r{hashes}"{s}"{hashes}'


def manifest(name, crate_dir, deps, proc_macro=False):
    lines = [f'[package]\nname = "{name}"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n']
    if proc_macro:
        lines.append("[lib]\nproc-macro = true\n")
    lines.append("[dependencies]")
    for dep, path in deps:
        lines.append(f'{dep} = {{ path = "{rel(path, crate_dir)}" }}')
    lines.append("\n# Not a member of the repository's workspace.\n[workspace]\n")
    return "\n".join(lines)


HEADER = ("// Generated by bench/compile.py: {count} error types, form {form}.\n"
          "#![allow(dead_code)]\n")


def copy_macro(template, root, name, table):
    """A copy of a benchmark macro crate under `root`, named `name`, with `table` (the
    implementations by item name) as its `src/impls.rs`; returns its directory."""
    crate = os.path.join(root, os.path.basename(template))
    shutil.copytree(template, crate, ignore=shutil.ignore_patterns("target", "Cargo.lock"))
    toml = os.path.join(crate, "Cargo.toml")
    with open(toml) as f:
        text = re.sub(r'^name = "[^"]*"', f'name = "{name}"', f.read(), count=1, flags=re.M)
    write(toml, text)
    write(os.path.join(crate, "src", "impls.rs"),
          "// Generated by bench/compile.py.\npub static IMPLS: &[(&str, &str)] = &[\n" +
          "".join(f"    ({raw_string(n)}, {raw_string(t)}),\n" for n, t in table) + "];\n")
    return crate


def make_suite(suite, gen, baseline=False):
    """Writes the crates of one suite; returns {form: crate dir}."""
    root = os.path.join(SUITES, suite)
    if os.path.isdir(root):
        shutil.rmtree(root)
    derive_src = "".join(with_attrs + "\n" for _, with_attrs, _ in gen.items)
    bare_src = "".join(without + "\n" for _, _, without in gen.items)
    count = len(gen.items)

    # The implementations, exactly as the engine writes them for the DERIVE text.
    probe = os.path.join(root, "expand-input.rs")
    write(probe, derive_src)
    out = subprocess.run([EXPAND_TOOL, "--raw", probe], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"zorvel-expand rejected the generated items:\n{out.stderr[:2000]}")
    impls = split_expansions(out.stdout)
    missing = [name for name, _, _ in gen.items if name not in impls]
    if missing:
        sys.exit(f"zorvel-expand gave no expansion for {missing[:5]}")
    impls_src = "".join(impls[name] for name, _, _ in gen.items)

    zorvel = os.path.join(SNAPSHOT, "zorvel")
    noop = os.path.join(BENCH, "noop-derive")
    table = sorted(impls.items())
    echo_name = f"bench-echo-{suite}"
    echo_macro = copy_macro(os.path.join(BENCH, "echo-derive"), root, echo_name, table)
    syn_name = f"bench-syn-floor-{suite}"
    syn_macro = copy_macro(os.path.join(BENCH, "syn-floor"), root, syn_name, table)
    crates = {}
    sources = {
        "derive": ([("zorvel", zorvel)], "use zorvel::Error;\n\n" + derive_src),
        "hand": ([("zorvel", zorvel)], bare_src + impls_src),
        "noop": ([("zorvel", zorvel), ("bench-noop-derive", noop)],
                 "use bench_noop_derive::Error;\n\n" + derive_src + impls_src),
        "echo": ([("zorvel", zorvel), (echo_name, echo_macro)],
                 f"use {echo_name.replace('-', '_')}::Error;\n\n" + derive_src),
        "syn": ([("zorvel", zorvel), (syn_name, syn_macro)],
                f"use {syn_name.replace('-', '_')}::Error;\n\n" + derive_src),
    }
    if baseline:
        sources["base"] = ([("zorvel", os.path.join(BASE_SNAPSHOT, "zorvel"))],
                           "use zorvel::Error;\n\n" + derive_src)
    for form, (deps, body) in sources.items():
        crate = os.path.join(root, form)
        write(os.path.join(crate, "Cargo.toml"), manifest(f"bench-{suite}-{form}", crate, deps))
        write(os.path.join(crate, "src", "lib.rs"), HEADER.format(count=count, form=form) + body)
        # The workspace's lock file keeps the dependencies at the versions the repository uses.
        shutil.copy(os.path.join(REPO, "Cargo.lock"), os.path.join(crate, "Cargo.lock"))
        crates[form] = crate

    tokens = sum(len(t) for t in impls.values())
    print(f"  {suite}: {count} types, {len(derive_src) // 1024} KiB of items, "
          f"{tokens // 1024} KiB of implementations", flush=True)
    return crates


# ---- measuring ---------------------------------------------------------------------------------

def env():
    e = dict(os.environ)
    e["CARGO_TARGET_DIR"] = TARGET
    e["RUSTC_BOOTSTRAP"] = "1"
    e.pop("RUSTFLAGS", None)
    e.pop("CARGO_ENCODED_RUSTFLAGS", None)
    return e


def cargo(crate, args, check=True):
    p = subprocess.run(["cargo"] + CARGO_CONFIG + args, cwd=crate, env=env(),
                       capture_output=True, text=True)
    if check and p.returncode != 0:
        sys.exit(f"`cargo {' '.join(args)}` failed in {rel(crate, REPO)}:\n{p.stderr[-4000:]}")
    return p


def touch(crate):
    os.utime(os.path.join(crate, "src", "lib.rs"))


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def timed_check(crate, jobs):
    touch(crate)
    cpu0, t0 = children_cpu(), time.perf_counter()
    cargo(crate, ["check", "-q", f"-j{jobs}"])
    return time.perf_counter() - t0, children_cpu() - cpu0


PASS = re.compile(r"^time:\s+([0-9.]+);.*?\s(\S+)\s*$")


def time_passes(crate):
    touch(crate)
    p = cargo(crate, ["rustc", "-q", "--profile", "check", "--", "-Z", "time-passes"])
    passes = {}
    for line in p.stderr.splitlines():
        m = PASS.match(line)
        if m:
            passes[m.group(2)] = passes.get(m.group(2), 0.0) + float(m.group(1))
    if "macro_expand_crate" not in passes:
        sys.exit("no macro_expand_crate in -Z time-passes output:\n" + p.stderr[-2000:])
    return passes


def rustc_command(crate):
    """The rustc command cargo runs for the crate, with the environment it sets."""
    touch(crate)
    p = cargo(crate, ["check", "-v", "-j1"])
    name = os.path.basename(os.path.dirname(crate)) + "_" + os.path.basename(crate)
    for line in p.stderr.splitlines():
        line = line.strip()
        if line.startswith("Running `") and f"--crate-name bench_{name.replace('-', '_')}" in line:
            words = shlex.split(line[len("Running `"):-1])
            extra = {}
            while words and "=" in words[0] and not words[0].startswith("-"):
                k, v = words.pop(0).split("=", 1)
                extra[k] = v
            return words, extra
    sys.exit(f"cannot find the rustc command for {rel(crate, REPO)}")


def instructions(crate):
    cmd, extra = rustc_command(crate)
    e = env()
    e.update(extra)
    out = os.path.join(SUITES, "cachegrind.out")
    p = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no",
                        f"--cachegrind-out-file={out}"] + cmd,
                       cwd=crate, env=e, capture_output=True, text=True)
    m = re.search(r"I\s+refs:\s+([0-9,]+)", p.stderr)
    if p.returncode != 0 or not m:
        sys.exit(f"valgrind run failed in {rel(crate, REPO)}:\n{p.stderr[-3000:]}")
    return int(m.group(1).replace(",", ""))


CALLGRIND_PHASES = [
    # (label, function names whose inclusive cost it is; the largest is taken, or with a name
    # ending in `<`, `(` or `*`, the sum of every function whose name starts so, `*` aside)
    # The SYN form's macro is named after its suite (bench_syn_floor_n100).
    ("the derive's macro function", ["zorvel_derive::derive_error",
                                     "bench_syn_floor_n100::derive_error"]),
    ("  walking the input tokens (flatten)", ["zorvel_derive::convert::flatten"]),
    ("  the C++ engine (zorvel_expand)", ["zorvel_expand"]),
    ("    of which the expansion", ["zorvel::derive_error("]),
    ("    of which the plan of the answer, checks included", ["zorvel::plan_answer("]),
    ("  building the answer (build)", ["zorvel_derive::convert::build"]),
    ("    of which parsing the head text", ["<proc_macro::TokenStream as core::str::traits::"
                                          "FromStr>::from_str"]),
    # The calls that hand the answer's trees and streams to the compiler (the iterators that
    # make the trees nest, group within group, so their own costs would count twice).
    ("    of which the calls handing trees and streams over",
     ["<proc_macro::bridge::Methods>::ts_concat_*"]),
]


def callgrind_phases(crate):
    """Total instructions of the rustc process for the crate, and the inclusive instructions
    of each phase of CALLGRIND_PHASES (callgrind)."""
    cmd, extra = rustc_command(crate)
    e = env()
    e.update(extra)
    out = os.path.join(SUITES, f"callgrind-{os.path.basename(crate)}.out")  # kept for a look
    p = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + cmd,
                       cwd=crate, env=e, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"valgrind run failed in {rel(crate, REPO)}:\n{p.stderr[-3000:]}")
    a = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                       capture_output=True, text=True, check=True)
    total, costs = 0, {}
    for line in a.stdout.splitlines():
        m = re.match(r"^\s*([0-9,]+) \(\s*[0-9.]+%\)\s+(.*)$", line)
        if not m:
            continue
        cost = int(m.group(1).replace(",", ""))
        name = m.group(2)
        if name.startswith("PROGRAM TOTALS"):
            total = cost
            continue
        name = re.sub(r" \[[^\]]*\]$", "", name.split(":", 1)[-1])
        costs[name] = max(costs.get(name, 0), cost)
    phases = []
    for label, names in CALLGRIND_PHASES:
        exact = [c for n, c in costs.items() if n in names]
        prefixed = [c for n, c in costs.items()
                    if any(x.endswith(("(", "<", "*")) and n.startswith(x.rstrip("*"))
                           for x in names)]
        found = exact + ([sum(prefixed)] if prefixed else [])
        phases.append((label, max(found) if found else None))
    return total, phases


def profile(crates, forms):
    """Where the derive's instructions go at N = 100: HAND and NOOP as totals, DERIVE (and
    BASE) split by phase, SYN beside them (its macro function is all of its phases)."""
    totals, split = {}, {}
    for form in forms:
        totals[form], split[form] = callgrind_phases(crates[form])
    derives = [f for f in ("base", "derive", "syn") if f in forms]
    print("\nper-phase profile (callgrind, instructions in millions)")
    print(f"  {'':50}" + "".join(f"{f.upper():>10}" for f in derives))
    def line(label, values):
        print(f"  {label:50}" + "".join(
            f"{v / 1e6:>10.1f}" if v is not None else f"{'-':>10}" for v in values))
    line("whole crate", [totals[f] for f in derives])
    line("  over HAND", [totals[f] - totals["hand"] for f in derives])
    line("calling any proc macro (NOOP - HAND)", [totals["noop"] - totals["hand"]] * len(derives))
    for k, (label, _) in enumerate(CALLGRIND_PHASES):
        line(label, [split[f][k][1] for f in derives])
    line("the rest over NOOP (the compiler on the expansion)",
         [totals[f] - totals["noop"] - (split[f][0][1] or 0) for f in derives])
    print(f"  HAND {totals['hand'] / 1e6:.1f}M, NOOP {totals['noop'] / 1e6:.1f}M")


def med(xs):
    return statistics.median(xs)


def fmt_ratio(x, base):
    return f"{x / base:.3f}" if base else "-"


def measure(suite, crates, forms, runs, jobs, with_instructions):
    # Dependencies (zorvel, the engine, the macros) are built once, outside the measurement.
    for form in forms:
        cargo(crates[form], ["check", "-q", f"-j{jobs}"])
        cargo(crates[form], ["rustc", "-q", "--profile", "check", f"-j{jobs}"])
    wall = {f: [] for f in forms}
    cpu = {f: [] for f in forms}
    expand = {f: [] for f in forms}
    total = {f: [] for f in forms}
    for r in range(runs):
        order = forms[r % len(forms):] + forms[:r % len(forms)]
        for form in order:
            w, c = timed_check(crates[form], jobs)
            wall[form].append(w)
            cpu[form].append(c)
        for form in order:
            passes = time_passes(crates[form])
            expand[form].append(passes["macro_expand_crate"])
            total[form].append(passes.get("total", float("nan")))
    instr = {f: instructions(crates[f]) for f in forms} if with_instructions else {}
    return {"wall": {f: med(v) for f, v in wall.items()},
            "cpu": {f: med(v) for f, v in cpu.items()},
            "expand": {f: med(v) for f, v in expand.items()},
            "total": {f: med(v) for f, v in total.items()},
            "instr": instr}


def report(suite, res, forms, base="hand"):
    print(f"\n{suite}: medians; ratios against {base.upper()} (and DERIVE/ECHO for expansion)")
    head = f"  {'':22}" + "".join(f"{f.upper():>11}" for f in forms)
    print(head)
    def row(label, values, scale, unit, digits=1):
        print(f"  {label:22}" + "".join(f"{values[f] * scale:>10.{digits}f}{unit}" for f in forms))
    def ratios(label, values, against):
        if against not in values:
            return
        print(f"  {label:22}" + "".join(f"{fmt_ratio(values[f], values[against]):>11}"
                                      for f in forms))
    row("cargo check wall", res["wall"], 1000, "m")
    ratios("  / " + base.upper(), res["wall"], base)
    row("cargo check CPU", res["cpu"], 1000, "m")
    ratios("  / " + base.upper(), res["cpu"], base)
    row("rustc total (passes)", res["total"], 1000, "m")
    row("macro_expand_crate", res["expand"], 1000, "m")
    ratios("  / " + base.upper(), res["expand"], base)
    ratios("  / ECHO", res["expand"], "echo")
    ratios("  / SYN", res["expand"], "syn")
    if res["instr"]:
        instr = res["instr"]
        row("instructions", {f: v / 1e9 for f, v in instr.items()}, 1, "G", 3)
        ratios("  / " + base.upper(), instr, base)
        ratios("  / NOOP", instr, "noop")
        ratios("  / SYN", instr, "syn")
        if "noop" in instr:
            over = {f: v - instr["noop"] for f, v in instr.items()}
            row("instructions - NOOP", {f: v / 1e6 for f, v in over.items()}, 1, "M", 1)
    print("  (m = milliseconds, G = 10^9 instructions; wall ratios within +-5% are noise)")


SNAPSHOT_FILES = ["Cargo.toml", "Cargo.lock", "CMakeLists.txt", "zorvel", "zorvel-derive"]
SNAPSHOT_SKIP = {"examples", "fuzz", "bench", "target", "corpus", "regressions"}


def sync(src, dst):
    """Copies `src` to `dst`, leaving files whose content is unchanged untouched (so cargo
    and ninja see them as they were), and removing what `src` no longer has."""
    if os.path.isdir(src):
        os.makedirs(dst, exist_ok=True)
        names = [n for n in os.listdir(src) if n not in SNAPSHOT_SKIP]
        for n in set(os.listdir(dst)) - set(names):
            path = os.path.join(dst, n)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
        for n in names:
            sync(os.path.join(src, n), os.path.join(dst, n))
        return
    with open(src, "rb") as f:
        data = f.read()
    if os.path.isfile(dst):
        with open(dst, "rb") as f:
            if f.read() == data:
                return
    with open(dst, "wb") as f:
        f.write(data)


def snapshot(source, jobs):
    """The engine as it is now: zorvel and zorvel-derive for cargo, zorvel-expand for HAND."""
    os.makedirs(SNAPSHOT, exist_ok=True)
    for name in SNAPSHOT_FILES:
        sync(os.path.join(source, name), os.path.join(SNAPSHOT, name))
    subprocess.run(["cmake", "-S", SNAPSHOT, "-B", BUILD, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DZORVEL_WERROR=OFF",
                    "-DZORVEL_TESTS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["ninja", "-C", BUILD, f"-j{jobs}", "zorvel-expand"], check=True,
                   stdout=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--n", default="100,1000", help="crate sizes (comma-separated)")
    ap.add_argument("--runs", type=int, default=7, help="runs per form (median)")
    ap.add_argument("--jobs", type=int, default=2, help="cargo -j for building and checking")
    ap.add_argument("--no-instructions", action="store_true", help="skip the valgrind runs")
    ap.add_argument("--scale", action="store_true",
                    help="scaling: one enum of 500/1000/2000 variants, one struct of "
                         "25k/50k/100k tokens (DERIVE, ECHO and HAND), with the growth per "
                         "variant and per 1000 tokens")
    ap.add_argument("--baseline", metavar="DIR",
                    help="adds BASE: DERIVE with zorvel and zorvel-derive from DIR")
    ap.add_argument("--profile", action="store_true",
                    help="only the per-phase callgrind profile of DERIVE (and BASE) at N = 100")
    ap.add_argument("--source", default=REPO,
                    help="the tree to take zorvel and zorvel-derive from (default: this one)")
    ap.add_argument("--tag", default="", help="keeps this run's snapshot and crates apart")
    ap.add_argument("--cargo-config", action="append", default=[], metavar="KEY=VALUE",
                    help="passed to cargo as --config (e.g. "
                         "'profile.dev.package.zorvel-derive.opt-level=3'); use with --tag")
    args = ap.parse_args()
    configure(args.tag)
    for c in args.cargo_config:
        CARGO_CONFIG.extend(["--config", c])
    if not args.no_instructions and shutil.which("valgrind") is None:
        print("valgrind not found: no instruction counts")
        args.no_instructions = True
    source = os.path.abspath(args.source)
    os.chdir(REPO)
    snapshot(source, args.jobs)
    baseline = args.baseline is not None
    if baseline:
        os.makedirs(BASE_SNAPSHOT, exist_ok=True)
        for name in SNAPSHOT_FILES:
            sync(os.path.join(os.path.abspath(args.baseline), name),
                 os.path.join(BASE_SNAPSHOT, name))
    extra = ["base"] if baseline else []

    if args.profile:
        forms = ["derive", "hand", "noop", "syn"] + extra
        crates = make_suite("n100", Gen(100).mix(100), baseline)
        for form in forms:
            cargo(crates[form], ["check", "-q", f"-j{args.jobs}"])
        profile(crates, forms)
        return

    if args.scale:
        forms = ["derive", "echo", "syn", "hand"] + extra
        rows = []
        for label, make in ([(f"enum{v}", lambda g, v=v: g.enum(0, v)) for v in (500, 1000, 2000)] +
                            [(f"struct{t // 1000}k", lambda g, t=t: g.wide_struct(t))
                             for t in (25000, 50000, 100000)]):
            gen = Gen(7)
            make(gen)
            crates = make_suite(f"scale-{label}", gen, baseline)
            res = measure(label, crates, forms, args.runs, args.jobs, not args.no_instructions)
            report(label, res, forms)
            rows.append((label, res))
        print("\nscaling: macro_expand_crate, DERIVE minus HAND, per unit of size")
        for label, res in rows:
            size = int(re.sub(r"\D", "", label)) * (1000 if label.endswith("k") else 1)
            unit = "variant" if label.startswith("enum") else "1000 tokens"
            per = size if unit == "variant" else size / 1000
            d = res["expand"]["derive"] - res["expand"]["hand"]
            e = res["expand"]["echo"] - res["expand"]["hand"]
            line = (f"  {label:12} DERIVE {d * 1e6 / per:8.1f} us/{unit}   "
                    f"ECHO {e * 1e6 / per:8.1f} us/{unit}   "
                    f"DERIVE/ECHO {fmt_ratio(res['expand']['derive'], res['expand']['echo'])}   "
                    f"DERIVE/SYN {fmt_ratio(res['expand']['derive'], res['expand']['syn'])}")
            if res["instr"]:
                di = res["instr"]["derive"] - res["instr"]["hand"]
                ei = res["instr"]["echo"] - res["instr"]["hand"]
                line += (f"   instructions over HAND: DERIVE {di / per / 1e3:8.1f}k/{unit}, "
                         f"ECHO {ei / per / 1e3:8.1f}k/{unit}")
            print(line)
        return

    for n in [int(x) for x in args.n.split(",")]:
        gen = Gen(n).mix(n)
        crates = make_suite(f"n{n}", gen, baseline)
        forms = FORMS + extra
        res = measure(f"n{n}", crates, forms, args.runs, args.jobs, not args.no_instructions)
        report(f"N = {n}", res, forms)


if __name__ == "__main__":
    main()
