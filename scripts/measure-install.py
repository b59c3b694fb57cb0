"""Usage: python3 scripts/measure-install.py [--build-time] [--test-time]

What each of the project's commands installs on a minimal Debian, measured here and written
down with the date and the Debian release: docs/install-figures.md, and the README's summary
between its "figures" marks. The minimal Debian is the packages of priority required, apt and
what they depend on, as in a container image, taken from this machine's own package state; for
each command, `apt-get install --simulate` against that state gives the packages that
scripts/install-deps.sh would add (its lean lines without what they recommend, the rest with),
and `apt-cache show` their download and installed sizes. With --build-time it also builds
build/x11/PKTN from nothing in a temporary folder and times it, with --test-time the whole
scripts/test.sh (in a build folder of its own); times not measured stay as last measured."""

import datetime
import email.utils
import os
import re
import resource
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
STATUS = Path("/var/lib/dpkg/status")
COMMANDS = [
    ("`bash scripts/play.sh` with a display", ["native"]),
    ("`bash scripts/play.sh` without one", ["native", "desktop"]),
    ("`bash scripts/play.sh --windows`", ["windows"]),
    ("the same without a display", ["windows", "desktop"]),
    ("`bash scripts/package.sh`", ["package"]),
    ("`bash scripts/test.sh`", ["test"]),
]


def paragraphs(text):
    for block in text.split("\n\n"):
        fields, key = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and key:
                fields[key] += "\n" + line
            elif ":" in line:
                key, _, value = line.partition(":")
                fields[key] = value.strip()
        if "Package" in fields:
            yield fields, block


def names(field):
    """The first of each group of alternatives a Depends-like field names, each alternative
    without its version and architecture."""
    for group in filter(None, (g.strip() for g in field.split(","))):
        yield [re.sub(r"\(.*?\)|\[.*?\]|:\w+", "", a).strip() for a in group.split("|")]


def minimal_state():
    """The status file's paragraphs of the minimal Debian: priority required, apt, and what they
    depend on, as installed here."""
    installed = {}
    provided = {}
    for fields, block in paragraphs(STATUS.read_text()):
        if not fields.get("Status", "").endswith(" installed"):
            continue
        installed[fields["Package"]] = (fields, block)
        for virtual in names(fields.get("Provides", "")):
            provided.setdefault(virtual[0], fields["Package"])
    todo = [name for name, (fields, _) in installed.items() if fields.get("Priority") == "required"]
    todo.append("apt")
    kept = set()
    while todo:
        name = todo.pop()
        if name in kept:
            continue
        kept.add(name)
        fields = installed[name][0]
        for field in ("Depends", "Pre-Depends"):
            for group in names(fields.get(field, "")):
                found = next((a if a in installed else provided[a]
                              for a in group if a in installed or a in provided), None)
                if found is None:
                    sys.exit(f"{name} needs one of {group}, which nothing installed here gives")
                todo.append(found)
    return [installed[name][1] for name in sorted(kept)]


def lean_packages():
    """The packages of install-deps.sh's lines marked "lean", installed without their
    recommendations."""
    table = (ROOT / "scripts/install-deps.sh").read_text()
    lean = set()
    for line in table.splitlines():
        line = line.split("#", 1)[0]
        sets, colon, packages = line.partition(":")
        if colon and re.fullmatch(r"[a-z0-9 ]+", sets.strip()) and "lean" in sets.split():
            lean.update(packages.split())
    return lean


def simulate(status_blocks, packages, recommends):
    """The packages (name, version) that installing `packages` adds to the state."""
    with tempfile.NamedTemporaryFile("w", suffix=".status") as status:
        status.write("\n\n".join(b.strip("\n") for b in status_blocks) + "\n")
        status.flush()
        said = subprocess.run(
            ["apt-get", "install", "--simulate", "-q", "-o", f"Dir::State::status={status.name}",
             "-o", f"APT::Install-Recommends={'true' if recommends else 'false'}", *packages],
            check=True, capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"),
        ).stdout
    return re.findall(r"^Inst (\S+) (?:\[\S+\] )?\((\S+)", said, re.M)


def shown(versions):
    """apt-cache's paragraphs of these (name, version) pairs, as installed packages' status
    paragraphs."""
    if not versions:
        return []
    text = subprocess.run(["apt-cache", "show", "--no-all-versions", *(f"{n}={v}" for n, v in versions)],
                          check=True, capture_output=True, text=True).stdout
    return [(fields, f"{block.strip()}\nStatus: install ok installed")
            for fields, block in paragraphs(text)]


def measure(state, sets, lean):
    wanted = subprocess.run(["bash", str(ROOT / "scripts/install-deps.sh"), "--list", *sets],
                            check=True, capture_output=True, text=True).stdout.split()
    full = [p for p in wanted if p not in lean]
    bare = [p for p in wanted if p in lean]
    added, blocks = [], list(state)
    for packages, recommends in ((full, True), (bare, False)):
        if not packages:
            continue
        for fields, block in shown(simulate(blocks, packages, recommends)):
            added.append(fields)
            blocks.append(block)
    download = sum(int(f.get("Size", 0)) for f in added)
    installed = sum(int(f.get("Installed-Size", 0)) for f in added) * 1024
    return len(added), download, installed


def timed(script, check=True):
    """Seconds of wall time and of processor time that the bash script takes, and its output
    (which it also shows as it goes)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    said = []
    with subprocess.Popen(["bash", "-c", script], stdout=subprocess.PIPE, text=True) as run:
        for line in run.stdout:
            sys.stdout.write(line)
            said.append(line)
    if check and run.returncode != 0:
        sys.exit(f"the measured command failed (exit status {run.returncode})")
    wall = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return round(wall), round(cpu), "".join(said)


def build_time(jobs):
    """Building build/x11/PKTN from nothing, with the project's own configuration."""
    with tempfile.TemporaryDirectory(prefix="pktn-measure-") as build:
        wall, cpu, _ = timed(f'source "{ROOT}/scripts/lib.sh"; PKTN_BUILD="{build}"; '
                             f"PKTN_JOBS={jobs}; pktn_build_x11 >/dev/null")
    return (f"Building `build/x11/PKTN` from nothing (what `play.sh` builds) took {wall} s with "
            f"{jobs} jobs ({cpu} s of processor time)")


def test_time(jobs):
    """The whole test command, its packages installed already, in a build folder of its own;
    with ctest's count of the tests that passed, whatever it is."""
    with tempfile.TemporaryDirectory(prefix="pktn-measure-") as build:
        wall, cpu, said = timed(f'PKTN_BUILD="{build}" PKTN_JOBS={jobs} bash "{ROOT}/scripts/test.sh"',
                                check=False)
    counts = re.findall(r"tests passed, (\d+) tests? failed out of (\d+)", said)
    failed, total = (int(counts[-1][0]), int(counts[-1][1])) if counts else (None, None)
    passed = f"{total - failed} of its {total} tests passed" if counts else "it ran no tests"
    return (f"`bash scripts/test.sh` took {wall // 60} min {wall % 60} s with {jobs} jobs, its "
            f"packages installed already ({cpu // 60} min of processor time; {passed})")


def debian_release():
    """The release the package lists are of, as their main suite's Release file names it (the
    installed base-files may be older), and the newest of the lists' dates."""
    suites, dates = [], []
    for release in Path("/var/lib/apt/lists").glob("*Release"):
        fields = dict(re.findall(r"^(Date|Version|Codename|Suite): (.*)$",
                                 release.read_text(errors="replace"), re.M))
        if fields.get("Date"):
            dates.append(email.utils.parsedate_to_datetime(fields["Date"]))
        if fields.get("Version") and fields.get("Codename") and "-" not in fields.get("Suite", "-"):
            suites.append(f"Debian {fields['Version']} ({fields['Codename']})")
    lists = f"package lists of {max(dates).date().isoformat()}" if dates else "no package lists"
    return (suites[0] if suites else "Debian " + Path("/etc/debian_version").read_text().strip()), lists


def megabytes(count):
    return f"{count / 1e6:.0f} MB"


def marks(name):
    begin, end = f"<!-- figures:{name} -->", f"<!-- /figures:{name} -->"
    return begin, end, re.compile(re.escape(begin) + r"\n?(.*?)\n?" + re.escape(end), re.S)


def read_block(path, name):
    found = marks(name)[2].search(path.read_text())
    if not found:
        sys.exit(f"{path} has no marks for the figures {name}")
    return found.group(1).strip()


def write_block(path, name, text):
    """Replaces what stands between the marks <!-- figures:NAME --> and <!-- /figures:NAME -->."""
    content = path.read_text()
    begin, end, pattern = marks(name)
    if not pattern.search(content):
        sys.exit(f"{path} has no marks {begin} ... {end}")
    path.write_text(pattern.sub(lambda _: f"{begin}\n{text}\n{end}", content, count=1))


def main():
    state = minimal_state()
    lean = lean_packages()
    today = datetime.date.today().isoformat()
    release, lists = debian_release()
    rows = []
    for command, sets in COMMANDS:
        count, download, installed = measure(state, sets, lean)
        rows.append((command, ", ".join(sets), count, download, installed))
        print(f"{command}: {count} packages, {megabytes(download)}, {megabytes(installed)}")
    table = ["| command | sets | packages | download | installed |",
             "| ------- | ---- | -------: | -------: | --------: |"]
    table += [f"| {c} | {s} | {n} | {megabytes(d)} | {megabytes(i)} |" for c, s, n, d, i in rows]
    note = (f"Measured on {today} on {release}, {lists}, against its minimal package state "
            f"({len(state)} packages: priority required, apt and what they depend on), "
            "by `python3 scripts/measure-install.py`.")
    figures = ROOT / "docs/install-figures.md"
    write_block(figures, "install", "\n".join(table) + "\n\n" + note)
    jobs = os.environ.get("PKTN_JOBS", str(os.cpu_count()))
    # The times are measured only when asked for; the last ones measured stay otherwise.
    if "--build-time" in sys.argv[1:]:
        write_block(figures, "build-time", f"{build_time(jobs)}, measured {today}.")
    if "--test-time" in sys.argv[1:]:
        write_block(figures, "test-time", f"{test_time(jobs)}, measured {today}.")
    times = [read_block(figures, name) for name in ("build-time", "test-time")]
    by_command = {c: (n, d, i) for c, _, n, d, i in rows}
    native, desktop, test = (by_command[COMMANDS[0][0]], by_command[COMMANDS[1][0]],
                             by_command[COMMANDS[5][0]])
    summary = (f"On a minimal {release}, measured {today}: `play.sh` adds "
               f"{native[0]} packages ({megabytes(native[1])} to download) with a display, "
               f"{desktop[0]} ({megabytes(desktop[1])}) without one; `test.sh` adds {test[0]} "
               f"({megabytes(test[1])}, {megabytes(test[2])} installed). "
               f"{' '.join(t for t in times if t)} [docs/install-figures.md](docs/install-figures.md) "
               "has every command's figures.")
    write_block(ROOT / "README.md", "summary", summary)


if __name__ == "__main__":
    main()
