"""What Linux says about a process: CPU time, wake-ups, peak memory, and the Wine server of
a prefix."""

import os
import re
from pathlib import Path


def tasks(pid):
    try:
        return [Path(f"/proc/{pid}/task/{tid}") for tid in os.listdir(f"/proc/{pid}/task")]
    except FileNotFoundError:
        return []


def cpu_seconds(pid):
    """Time on a CPU of all the process's threads: the scheduler's own sum in nanoseconds, the
    figure that utime + stime of /proc/<pid>/stat samples at 10 ms granularity."""
    total = 0
    for task in tasks(pid):
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / 1e9


def user_system_seconds(pid):
    """utime and stime of /proc/<pid>/stat (all its threads), in seconds: the time on a CPU in
    the program and in the kernel for it, sampled at 10 ms granularity."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return int(fields[11]) / tick, int(fields[12]) / tick


def stat_cpu_seconds(pid):
    """utime + stime of /proc/<pid>/stat, in seconds."""
    return sum(user_system_seconds(pid))


def wakeups(pid):
    """How often the process's threads went to sleep (and so woke again): the sum of their
    voluntary context switches."""
    total = 0
    for task in tasks(pid):
        try:
            match = re.search(r"^voluntary_ctxt_switches:\s*(\d+)", (task / "status").read_text(), re.M)
        except (FileNotFoundError, ProcessLookupError):
            continue
        if match:
            total += int(match.group(1))
    return total


def context_switches(pid):
    """The voluntary and the involuntary context switches of the process's threads together:
    every time one of them left a CPU, asleep or pre-empted."""
    total = 0
    for task in tasks(pid):
        try:
            text = (task / "status").read_text()
        except (FileNotFoundError, ProcessLookupError):
            continue
        found = re.findall(r"^(?:non)?voluntary_ctxt_switches:\s*(\d+)", text, re.M)
        total += sum(int(n) for n in found)
    return total


def _status_kb(pid, field):
    match = re.search(rf"^{field}:\s*(\d+) kB", Path(f"/proc/{pid}/status").read_text(), re.M)
    return int(match.group(1)) if match else 0


def resident_kb(pid):
    """The process's resident memory now, VmRSS."""
    return _status_kb(pid, "VmRSS")


def peak_resident_kb(pid):
    """The most the process has had resident, VmHWM."""
    return _status_kb(pid, "VmHWM")


def thread_ids(pid):
    return [int(task.name) for task in tasks(pid)]


def processes_of(prefix):
    """(pid, name) of every process that runs in this Wine prefix."""
    wanted = f"WINEPREFIX={prefix}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if wanted in Path(f"/proc/{entry}/environ").read_bytes().split(b"\0"):
                found.append((int(entry), Path(f"/proc/{entry}/comm").read_text().strip()))
        except (FileNotFoundError, ProcessLookupError, PermissionError):
            continue
    return found


def wineserver_of(prefix):
    """The pid of the Wine server that serves this prefix, or None."""
    for pid, name in processes_of(prefix):
        if name.startswith("wineserver"):
            return pid
    return None


class Sample:
    """CPU time and wake-ups of a set of processes at one moment."""

    def __init__(self, pids):
        self.cpu = {pid: cpu_seconds(pid) for pid in pids}
        self.wakeups = {pid: wakeups(pid) for pid in pids}

    def cpu_since(self, earlier, pid):
        return self.cpu[pid] - earlier.cpu[pid]

    def wakeups_since(self, earlier, pid):
        return self.wakeups[pid] - earlier.wakeups[pid]
