#!/usr/bin/env python3
"""Mutation checks: each listed fault put into a scratch copy of the tree, one at a time, the
copy rebuilt incrementally and the test suites run; the table says which tests caught each
fault. Every listed fault must be caught: the script fails on one that no test notices, on one
whose source fragment is no longer found (or found more than once), and on one that does not
build. The tree itself is never touched: the copy lives in the build folder (build-mutate/ by
default), and a file is put back there as soon as its fault has been tried.

    tests/mutations/mutate.py [--jobs N] [--only NAME,NAME] [--list FILE] [--build DIR] [--check]

The faults are in tests/mutations/mutations.ini, one section each:

    [name]
    what = what the fault breaks, in a few words
    file = path/of/the/source.cpp
    find = a short fragment of that file, found there exactly once
    put  = what the fragment becomes

A value that needs more than one line continues on indented lines. A fragment matches the
source whatever the blanks and line breaks between its words, so that reindenting the code
does not lose it.
"""

import argparse
import configparser
import fcntl
import filecmp
import os
import re
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))



class Mutation:
    def __init__(self, name, what, path, find, put):
        self.name, self.what, self.path, self.find, self.put = name, what, path, find, put
        self.caught_by = []
        self.cut_off = False  # the tests ran past the budget and were stopped
        self.outcome = None  # "caught", "missed", "does not build", "not found"


def read_list(path):
    parser = configparser.RawConfigParser(delimiters=("=",), comment_prefixes=("#",), inline_comment_prefixes=None,
                                          strict=True, empty_lines_in_values=False)
    parser.optionxform = str
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    mutations = []
    problems = []
    for name in parser.sections():
        s = parser[name]
        missing = [k for k in ("what", "file", "find", "put") if k not in s]
        if missing:
            problems.append(f"[{name}]: missing {', '.join(missing)}")
            continue
        mutations.append(Mutation(name, s["what"].strip(), s["file"].strip(), s["find"].strip(), s["put"].strip()))
    return mutations, problems


def fragment_pattern(find):
    """The fragment as a pattern: its words as written, any run of blanks between them."""
    return re.compile(r"\s+".join(re.escape(word) for word in find.split()))


def check_fragments(mutations, root):
    """Every fragment found exactly once in its file; a problem line for each that is not."""
    problems = []
    for m in mutations:
        path = os.path.join(root, m.path)
        if not os.path.isfile(path):
            problems.append(f"[{m.name}]: {m.path} does not exist")
            m.outcome = "not found"
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        n = len(fragment_pattern(m.find).findall(text))
        if n != 1:
            where = "is no longer found" if n == 0 else f"is found {n} times"
            problems.append(f"[{m.name}]: the fragment {m.find!r} {where} in {m.path}; "
                            f"the source has moved on: give the mutation a fragment of the code as it is now")
            m.outcome = "not found"
        elif m.find == m.put:
            problems.append(f"[{m.name}]: find and put are the same")
            m.outcome = "not found"
    return problems


def tree_files(root):
    out = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=root,
                         check=True, capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p and os.path.isfile(os.path.join(root, p))]


def sync_copy(root, copy):
    """The scratch copy made equal to the tree; only files that differ are written, so that the
    incremental build rebuilds only what changed since the last run."""
    files = tree_files(root)
    wanted = set(files)
    for rel in files:
        src, dst = os.path.join(root, rel), os.path.join(copy, rel)
        if os.path.isfile(dst) and filecmp.cmp(src, dst, shallow=False):
            continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copy2(src, dst)
        os.utime(dst)  # newer than any object built from the old content
    for dirpath, _, names in os.walk(copy):
        for n in names:
            rel = os.path.relpath(os.path.join(dirpath, n), copy)
            if rel not in wanted:
                os.remove(os.path.join(dirpath, n))


def run(cmd, log, cwd=None, env=None):
    with open(log, "w", encoding="utf-8") as f:
        return subprocess.run(cmd, cwd=cwd, env=env, stdout=f, stderr=subprocess.STDOUT).returncode


def build(build_dir, jobs, log):
    return run(["cmake", "--build", build_dir, "-j", str(jobs)], log) == 0


# A test's line in ctest's output once it has ended: "12/440 Test  #7: Name ....***Failed  1.2 sec".
TEST_LINE = re.compile(r"Test\s+#\d+: (.+?) \.+\s*(?:\*\*\*)?(Passed|Failed|Timeout|Exception\S*|Not Run|Skipped)\b")


class TestRun:
    def __init__(self, failed, cut_off, seconds):
        self.failed, self.cut_off, self.seconds = failed, cut_off, seconds


def stop_leftovers(build_dir):
    """Processes of the scratch build still running after ctest: a test that started them in a
    process group or session of their own, that ctest's kill did not reach (a runner that a
    fault keeps from ending). The scratch folder is this run's alone, so they are its own."""
    prefix = os.path.realpath(build_dir) + os.sep
    src = os.path.realpath(os.path.join(os.path.dirname(build_dir), "src")) + os.sep
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if any(a.decode(errors="replace").startswith((prefix, src)) for a in args[:2]):
            try:
                os.kill(int(entry), signal.SIGKILL)
            except OSError:
                pass


def run_tests(build_dir, jobs, timeout, budget, log):
    """Every test suite run; the names of the tests that failed (timed out included). A run that
    goes on past `budget` seconds (a fault that makes many tests hang till their timeout) is cut
    off there, with the failures it had found; None when ctest did not run at all."""
    start = time.monotonic()
    with open(log, "w", encoding="utf-8") as f:
        proc = subprocess.Popen(["ctest", "--test-dir", build_dir, "-j", str(jobs), "--timeout", str(timeout),
                                 "--no-tests=error", "--output-on-failure"], stdout=f, stderr=subprocess.STDOUT,
                                process_group=0)  # a group of its own to stop, in the session as it was
        cut_off = False
        try:
            proc.wait(timeout=budget)
        except subprocess.TimeoutExpired:
            cut_off = True
            os.killpg(proc.pid, signal.SIGKILL)  # ctest and the tests still running
            proc.wait()
    stop_leftovers(build_dir)
    failed = []
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = TEST_LINE.search(line)
            if m and m.group(2) not in ("Passed", "Skipped"):
                failed.append(m.group(1).split("  #", 1)[0].strip())  # without GetParam()
    if proc.returncode != 0 and not failed and not cut_off:
        return None
    return TestRun(failed, cut_off, time.monotonic() - start)


def short_list(names, n=3):
    if len(names) <= n:
        return ", ".join(names)
    return ", ".join(names[:n]) + f" and {len(names) - n} more"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--jobs", type=int, default=min(os.cpu_count() or 2, 6))
    ap.add_argument("--only", default="", help="comma-separated names of the mutations to try")
    ap.add_argument("--list", default=os.path.join(HERE, "mutations.ini"))
    ap.add_argument("--build", default=os.path.join(ROOT, "build-mutate"))
    ap.add_argument("--timeout", type=int, default=60, help="seconds for one test")
    ap.add_argument("--check", action="store_true", help="only check that every fragment is found once")
    args = ap.parse_args()

    mutations, problems = read_list(args.list)
    if args.only:
        names = [n for n in args.only.split(",") if n]
        unknown = [n for n in names if n not in {m.name for m in mutations}]
        if unknown:
            sys.exit(f"mutate: no mutation named {', '.join(unknown)} in {args.list}")
        mutations = [m for m in mutations if m.name in names]
    problems += check_fragments(mutations, ROOT)
    if problems:
        print("mutate: the list does not fit the source:", file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        return 1
    if args.check:
        print(f"mutate: the {len(mutations)} fragments are each found once")
        return 0

    copy = os.path.join(args.build, "src")
    build_dir = os.path.join(args.build, "build")
    logs = os.path.join(args.build, "logs")
    os.makedirs(copy, exist_ok=True)
    os.makedirs(logs, exist_ok=True)
    lock = open(os.path.join(args.build, "lock"), "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        print(f"mutate: another run is using {args.build}; wait for it or give --build another folder", file=sys.stderr)
        return 1
    print(f"mutate: {len(mutations)} mutations, scratch copy and build in {args.build}", flush=True)
    sync_copy(ROOT, copy)
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        rc = run(["cmake", "-S", copy, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release", "-DMX_BUILD_BENCH=OFF",
                  "-DMX_DOS=OFF", "-DMX_WEB=OFF"], os.path.join(logs, "configure.log"))
        if rc != 0:
            print(f"mutate: configuring failed, see {logs}/configure.log", file=sys.stderr)
            return 1
    started = time.monotonic()
    if not build(build_dir, args.jobs, os.path.join(logs, "unmutated.build.log")):
        print(f"mutate: the unmutated tree does not build, see {logs}/unmutated.build.log", file=sys.stderr)
        return 1
    unmutated = run_tests(build_dir, args.jobs, args.timeout, args.timeout * 20, os.path.join(logs, "unmutated.test.log"))
    if unmutated is None or unmutated.failed or unmutated.cut_off:
        what = short_list(unmutated.failed) if unmutated and unmutated.failed else "ctest"
        print(f"mutate: the unmutated tree fails its tests ({what}), see {logs}/unmutated.test.log: "
              f"a mutation could not be told from that", file=sys.stderr)
        return 1
    # A faulty tree gets a few times what the sound one took before the run is cut off.
    budget = max(120.0, 4 * unmutated.seconds)
    print(f"mutate: the unmutated tree passes ({time.monotonic() - started:.0f} s; its tests {unmutated.seconds:.0f} s, "
          f"so a mutation's tests are cut off after {budget:.0f} s)", flush=True)

    for m in mutations:
        path = os.path.join(copy, m.path)
        with open(path, encoding="utf-8") as f:
            original = f.read()
        t0 = time.monotonic()
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(fragment_pattern(m.find).sub(lambda _: m.put, original, count=1))
            if not build(build_dir, args.jobs, os.path.join(logs, f"{m.name}.build.log")):
                m.outcome = "does not build"
            else:
                tests = run_tests(build_dir, args.jobs, args.timeout, budget, os.path.join(logs, f"{m.name}.test.log"))
                if tests is None:
                    m.outcome = "does not build"  # ctest found no tests to run
                else:
                    m.caught_by = tests.failed
                    m.cut_off = tests.cut_off
                    m.outcome = "caught" if tests.failed else "missed"
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        detail = short_list(m.caught_by) if m.caught_by else ""
        if m.cut_off:
            detail += f" (cut off after {budget:.0f} s, other tests still running)"
        print(f"  {m.outcome:14} {m.name} ({time.monotonic() - t0:.0f} s){': ' + detail if detail else ''}", flush=True)
    build(build_dir, args.jobs, os.path.join(logs, "restored.build.log"))

    rows = ["| mutation | what it breaks | file | caught by |", "|---|---|---|---|"]
    for m in mutations:
        if m.outcome == "caught":
            by = f"{len(m.caught_by)}{'+' if m.cut_off else ''}: {short_list(m.caught_by)}"
        else:
            by = f"**{m.outcome.upper()}**"
        rows.append(f"| {m.name} | {m.what} | {m.path} | {by} |")
    table = "\n".join(rows)
    report = os.path.join(args.build, "mutations.md")
    with open(report, "w", encoding="utf-8") as f:
        f.write(table + "\n\n")
        for m in mutations:
            f.write(f"## {m.name}: {m.outcome}\n{m.what}\n{m.path}: {m.find!r} -> {m.put!r}\n")
            for t in m.caught_by:
                f.write(f"- {t}\n")
            f.write("\n")
    print()
    print(table)
    bad = [m for m in mutations if m.outcome != "caught"]
    print(f"\nmutate: {len(mutations) - len(bad)} of {len(mutations)} caught; the table with every catching test "
          f"is in {report}")
    if bad:
        print(f"mutate: not caught: {', '.join(m.name + ' (' + m.outcome + ')' for m in bad)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
