#!/usr/bin/env python3
"""Whether the settings tests catch the faults listed in mutations.txt.

The source tree is copied to a scratch folder and built there once; then
each fault is put into its file alone, the settings tests are rebuilt and
run, and the file is put back. A fault is caught when a test fails (or
does not build). The run fails when a fault survives that the list does
not give a reason for, or when a fault's text is not found exactly once
(the code has moved on and the list must follow).

    mutate.py <source dir> <scratch dir> [jobs]

TARNVEL_MUTATE_ONLY=<text>[|<text>...] runs only the faults whose name holds
one of the texts.
"""
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

# The tests of the settings library: plain programs, quick to relink. The
# kill test runs briefly: enough rounds to catch a save that is not atomic.
TESTS = ["tst_integertext", "tst_profiletext", "tst_profilereader", "tst_profileupdate",
         "tst_inifile", "tst_killsave"]
KILLSAVE_ROUNDS = "40"
TEST_TIMEOUT_SECONDS = "120"


class Mutation:
    def __init__(self, name):
        self.name = name
        self.file = None
        self.original = None
        self.mutated = None
        self.survives = None


def parse(list_path):
    mutations = []
    field = None
    for number, line in enumerate(list_path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{list_path}:{number}"
        if line.startswith("== "):
            mutations.append(Mutation(line[3:].strip()))
            field = None
        elif not line.strip() or line.startswith("#"):
            continue
        elif not mutations:
            sys.exit(f"{where}: text before the first entry")
        elif line.startswith("file:"):
            mutations[-1].file = line[5:].strip()
        elif line.startswith("survives:"):
            mutations[-1].survives = line[9:].strip()
        elif line in ("from:", "to:"):
            field = "original" if line == "from:" else "mutated"
            setattr(mutations[-1], field, None)
        elif line.startswith("|") and field:
            current = getattr(mutations[-1], field)
            setattr(mutations[-1], field, line[1:] if current is None else current + "\n" + line[1:])
        else:
            sys.exit(f"{where}: cannot read {line!r}")
    for mutation in mutations:
        if not (mutation.file and mutation.original and mutation.mutated is not None):
            sys.exit(f"{list_path}: entry '{mutation.name}' needs file, from and to")
    return mutations


def copy_sources(source, scratch):
    """The working tree as it stands (changes not yet committed included).

    A file already in the copy with the same bytes is left alone; any other
    is written anew, so its time is later than that of anything built from
    an earlier copy (or from a fault put in by an earlier run)."""
    files = subprocess.run(["git", "-C", str(source), "ls-files", "-z", "--cached", "--others",
                            "--exclude-standard"], check=True, capture_output=True).stdout
    copy = scratch / "source"
    for name in files.decode().split("\0"):
        if not name or not (source / name).is_file():
            continue
        content = (source / name).read_bytes()
        target = copy / name
        if target.is_file() and target.read_bytes() == content:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(content)
        shutil.copymode(source / name, target)
    return copy


def build(build_dir, jobs):
    result = subprocess.run(["cmake", "--build", str(build_dir), "-j", jobs, "--target", *TESTS],
                            capture_output=True, text=True)
    return result.returncode == 0, result.stdout + result.stderr


def run_tests(build_dir):
    environment = dict(os.environ, TARNVEL_KILLSAVE_ROUNDS=KILLSAVE_ROUNDS)
    result = subprocess.run(["ctest", "--timeout", TEST_TIMEOUT_SECONDS, "--output-on-failure",
                             "-R", "^(" + "|".join(TESTS) + ")$"],
                            cwd=build_dir, env=environment, capture_output=True, text=True)
    # ctest's summary names each failed test: "  5 - tst_inifile (Failed)".
    failed = [match.group(1) for match in re.finditer(r"^\s*\d+ - (\S+) \(", result.stdout, re.M)]
    return result.returncode == 0, failed, result.stdout


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    source = Path(sys.argv[1]).resolve()
    scratch = Path(sys.argv[2]).resolve()
    jobs = sys.argv[3] if len(sys.argv) == 4 else "2"
    mutations = parse(source / "tests/mutate/mutations.txt")
    only = os.environ.get("TARNVEL_MUTATE_ONLY")
    if only:
        mutations = [m for m in mutations if any(part in m.name for part in only.split("|"))]

    # Every fault's text must be there exactly once before anything runs.
    problems = []
    for mutation in mutations:
        count = (source / mutation.file).read_text(encoding="utf-8").count(mutation.original)
        if count != 1:
            problems.append(f"'{mutation.name}': its text occurs {count} times in {mutation.file}")
    if problems:
        print("The fault list no longer matches the code:", *problems, sep="\n  ")
        return 2

    started = time.monotonic()
    scratch.mkdir(parents=True, exist_ok=True)
    copy = copy_sources(source, scratch)
    build_dir = scratch / "build"
    subprocess.run(["cmake", "-S", str(copy), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Debug"],
                   check=True, stdout=subprocess.DEVNULL)
    built, output = build(build_dir, jobs)
    if not built:
        print(output)
        print("The unchanged settings tests do not build.")
        return 2
    passed, failed, output = run_tests(build_dir)
    if not passed:
        print(output)
        print("The unchanged settings tests fail; fix them before looking at faults.")
        return 2

    unexplained, explained = [], []
    for mutation in mutations:
        path = copy / mutation.file
        text = path.read_text(encoding="utf-8")
        path.write_text(text.replace(mutation.original, mutation.mutated), encoding="utf-8")
        try:
            built, _ = build(build_dir, jobs)
            if not built:
                verdict, caught = "caught (does not build)", True
            else:
                passed, failed, _ = run_tests(build_dir)
                caught = not passed
                verdict = "caught by " + ", ".join(failed or ["ctest"]) if caught else "SURVIVED"
        finally:
            path.write_text(text, encoding="utf-8")
        if not caught:
            (explained if mutation.survives else unexplained).append(mutation)
        note = f" (expected: {mutation.survives})" if not caught and mutation.survives else ""
        print(f"{mutation.file}: {mutation.name}: {verdict}{note}", flush=True)

    stale = [m for m in mutations if m.survives and m not in explained]
    for mutation in stale:
        print(f"now caught, drop its 'survives' reason: {mutation.name}")
    print(f"{len(mutations)} faults tried in {time.monotonic() - started:.0f} s; "
          f"survivors with a reason: {len(explained)}, without: {len(unexplained)}")
    for mutation in unexplained:
        print(f"SURVIVED: {mutation.file}: {mutation.name}")
    return 1 if unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
