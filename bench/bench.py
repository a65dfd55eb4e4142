#!/usr/bin/env python3
"""Measures Dormero.exe against two floors under the same Wine and prints a
table of medians, ratios and targets. Run through scripts/bench, which builds and
prepares Wine first; the environment (WINEPREFIX, DISPLAY, ...) comes from there.

  plain        dormero_plain.exe: Dormero's main window made the plain way, the same
               windows of the same classes, places, sizes and styles, drawn by the
               system with one font, a one-second timer, Dormero's DLLs loaded. Its
               table of windows is taken from the running program first
               (dormero_benchprobe layout), so it follows the main window's changes.
  empty        dormero_floor.exe: one empty window of the same class and a timer.

  The executables are measured stripped, as shipped (--unstripped keeps the debug sections).

  cold start   the probe starts the program and times, from inside Wine, until its
               "TFrmASMain" window exists and until that window is first painted
  memory       VmHWM (peak resident set) of the program's process, 2 s after the paint
  CPU armed    user + system time of the test copy over the last part of a one-minute
               countdown, armed through its window and hidden; the plain and the empty
               window run beside it over the same span
  fire delay   the first power request in the test copy's journal minus the moment
               the countdown was due (the click on "Start Task" plus its length); also
               against the moment the journal shows it armed, and how long the click took
  size         the executables and the DLLs they import (objdump -p)

The programs' starts alternate. Linux /proc supplies memory and CPU time, of the
processes of this Wine prefix only: another prefix may run programs of the same name.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")

# The DLLs every Windows 10/11 has; anything else imported must not ship.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "shell32.dll", "shlwapi.dll",
    "ole32.dll", "oleaut32.dll", "advapi32.dll", "powrprof.dll", "version.dll", "winhttp.dll",
    "wininet.dll", "crypt32.dll", "windowscodecs.dll", "uxtheme.dll", "dwmapi.dll", "msimg32.dll",
    "gdiplus.dll", "msvcrt.dll", "ntdll.dll", "comdlg32.dll", "imm32.dll", "winmm.dll", "ws2_32.dll",
    "bcrypt.dll", "rpcrt4.dll", "secur32.dll", "userenv.dll", "taskschd.dll", "mpr.dll", "urlmon.dll",
}
SYSTEM_DLL_PREFIXES = ("api-ms-win-",)


def log(text):
    print("==> " + text, file=sys.stderr, flush=True)


def winpath(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_prefix(environ):
    """The Wine prefix named in an environment, with Wine's own default."""
    prefix = environ.get("WINEPREFIX") or os.path.join(environ.get("HOME", "/root"), ".wine")
    return os.path.realpath(prefix)


OUR_PREFIX = wine_prefix(os.environ)


def in_our_prefix(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            pairs = [p.split(b"=", 1) for p in f.read().split(b"\0") if b"=" in p]
    except OSError:
        return False
    environ = {k.decode("utf-8", "replace"): v.decode("utf-8", "replace") for k, v in pairs}
    return wine_prefix(environ) == OUR_PREFIX


def unix_pid(exe_name):
    """The Linux process of a Windows program running in our Wine prefix, by the
    name in its command line."""
    want = exe_name.lower()
    found = []  # (start time, pid): the newest wins over one still ending
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv0 = f.read().split(b"\0")[0].decode("utf-8", "replace")
        except OSError:
            continue
        if re.split(r"[\\/]", argv0)[-1].lower() == want and in_our_prefix(entry):
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if fields[0] != "Z":
                    found.append((int(fields[19]), int(entry)))
            except OSError:
                continue
    return max(found)[1] if found else None


def cpu_ms(pid):
    """User + system time so far; None once the process is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (OSError, TypeError):
        return None
    return (int(fields[11]) + int(fields[12])) * 1000.0 / CLK_TCK  # utime + stime


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def wait_pid(exe_name, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pid = unix_pid(exe_name)
        if pid:
            return pid
        time.sleep(0.05)
    return None


def parse_pairs(line):
    return dict(p.split("=", 1) for p in line.split() if "=" in p)


class Probe:
    def __init__(self, probe_exe, *args):
        self.proc = subprocess.Popen(["wine", winpath(probe_exe)] + list(args), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def read(self):
        line = self.proc.stdout.readline()
        return parse_pairs(line)

    def say(self, text):
        try:
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            pass

    def finish(self, timeout=120):
        rest = self.proc.communicate(timeout=timeout)[0]
        return parse_pairs(rest.replace("\n", " "))


def seconds_of_day(stamp):
    h, m, s = stamp.split(":")
    return int(h) * 3600 + int(m) * 60 + float(s)


def settings_file():
    # The settings stay beside the program; English, nothing shown at start.
    text = "[Settings]\r\nLanguage=English\r\nShowFuture=0\r\n"
    return b"\xff\xfe" + text.encode("utf-16-le")


def prepare(build, work, strip):
    shutil.rmtree(work, ignore_errors=True)
    folders = {}
    for key, exe in (("dormero", "Dormero.exe"), ("plain", "dormero_plain.exe"), ("empty", "dormero_floor.exe"),
                     ("test", "DormeroTest.exe")):
        folder = os.path.join(work, key)
        os.makedirs(folder)
        shutil.copy2(os.path.join(build, exe), folder)
        if strip:
            # As shipped: without the debugging sections, which Wine would read
            # into memory with the image (its sections are not page-aligned in the file).
            subprocess.run([strip, os.path.join(folder, exe)], check=True)
        if key in ("dormero", "test"):
            os.makedirs(os.path.join(folder, "Languages"))
            shutil.copy2(os.path.join(build, "Languages", "English.ini"), os.path.join(folder, "Languages"))
            # The web services at a closed local port: no waiting on a network.
            with open(os.path.join(folder, "services.ini"), "w") as f:
                f.write("[Services]\r\nHost=http://127.0.0.1:9\r\n")
        folders[key] = os.path.join(folder, exe)
    return folders


def take_layout(probe_exe, exe, table, args=()):
    """The table of a program's main window, as it stands after its start; None if
    the probe could not take it."""
    result = Probe(probe_exe, "layout", winpath(exe), winpath(table), *args).finish()
    if "windows" not in result or not os.path.exists(table):
        return None
    with open(table, encoding="utf-8") as f:
        records = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    return records


def layout_differences(want, got):
    """Where the plain window's windows differ from the program's in order, parent,
    class, place or size (their styles differ by the drawing, their texts by the clock)."""
    def key(r):
        if r[0] == "main":
            return r[0], r[1].lower(), *r[4:8]  # class, x, y, width, height
        return r[0], r[1], r[2].lower(), *r[5:9]  # kind, parent, class, x, y, width, height

    differences = [f"{key(a)} made as {key(b)}" for a, b in zip(want, got) if key(a) != key(b)]
    if len(want) != len(got):
        differences.append(f"{len(want)} records made as {len(got)}")
    return differences


def cold_start(probe_exe, exe, args=()):
    name = os.path.basename(exe)
    probe = Probe(probe_exe, "start", winpath(exe), *args)
    result = probe.read()
    time.sleep(2.0)
    pid = unix_pid(name)
    rss = peak_rss_kib(pid) if pid else None
    probe.say("end")
    probe.finish()
    window = float(result.get("window_ms", -1))
    paint = float(result.get("paint_ms", -1))
    return window, paint, rss


def countdown_run(probe_exe, test_exe, beside, minutes):
    """One countdown of the test copy, armed and hidden, with the floors running
    beside it: beside maps a key to (exe, arguments)."""
    folder = os.path.dirname(test_exe)
    journal = os.path.join(folder, "power-journal.txt")
    if os.path.exists(journal):
        os.remove(journal)
    # The floors start after it: their windows have the main window's class,
    # which a starting copy of the program would hand over to.
    armed = Probe(probe_exe, "arm", winpath(test_exe), str(minutes))
    info = armed.read()
    floors = {}
    for key, (exe, extra) in beside.items():
        floors[key] = Probe(probe_exe, "start", winpath(exe), *extra)
        floors[key].read()

    def end_floors():
        for probe in floors.values():
            probe.say("end")
            probe.finish()

    if info.get("hidden") != "1" or "click" not in info:
        armed.say("0")
        armed.finish()
        end_floors()
        return None
    due = seconds_of_day(info["click"]) + minutes * 60
    pids = {"test": wait_pid(os.path.basename(test_exe))}
    for key, (exe, _) in beside.items():
        pids[key] = wait_pid(os.path.basename(exe))
    # CPU from a second after hiding until two seconds before the countdown is due.
    time.sleep(1.0)
    t0 = time.monotonic()
    before = {key: cpu_ms(pid) for key, pid in pids.items()}
    now_of_day = seconds_of_day(time.strftime("%H:%M:%S"))
    span = max(5.0, (due - now_of_day) % 86400 - 2.0)
    time.sleep(span)
    after = {key: cpu_ms(pid) for key, pid in pids.items()}
    elapsed = time.monotonic() - t0
    end_floors()
    armed.say("60")
    ended = armed.finish().get("ended") == "1"
    delay = after_arming = None
    armed_at = None

    def ms_after(stamp, moment):
        return ((seconds_of_day(stamp) - moment + 43200) % 86400 - 43200) * 1000.0

    if os.path.exists(journal):
        with open(journal, encoding="utf-8", errors="replace") as f:
            for line in f:
                parts = line.split(" ", 1)
                if len(parts) != 2:
                    continue
                if parts[1].startswith("SetThreadExecutionState"):
                    # Written while "Start Task" arms the countdown.
                    armed_at = armed_at or seconds_of_day(parts[0])
                    continue
                delay = ms_after(parts[0], due)
                if armed_at is not None:
                    after_arming = ms_after(parts[0], armed_at + minutes * 60)
                break

    def per_s(key):
        a, b = before[key], after[key]
        return (b - a) / elapsed if a is not None and b is not None else None

    result = {key + "_cpu_per_s": per_s(key) for key in pids}
    result.update({
        "span": elapsed,
        "delay_ms": delay,
        "after_arming_ms": after_arming,
        "click_ms": ms_after(info["clicked"], seconds_of_day(info["click"])),
        "ended": ended,
    })
    return result


def imports(objdump, exe):
    out = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    return sorted({m.lower() for m in re.findall(r"DLL Name:\s*(\S+)", out)})


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def ratio(a, b):
    return a / b if b and b == b and a == a else float("nan")


# Widths of the table's columns.
NAME, NUMBER, RATIO, UNIT, TARGET = 36, 10, 6, 5, 26


def header():
    print(f"| {'measure':<{NAME}} | {'Dormero':>{NUMBER}} | {'plain':>{NUMBER}} | {'ratio':>{RATIO}} | "
          f"{'empty':>{NUMBER}} | {'ratio':>{RATIO}} | {'unit':<{UNIT}} | {'target':<{TARGET}} | verdict")
    print(f"|{'-' * (NAME + 2)}|{'-' * (NUMBER + 2)}|{'-' * (NUMBER + 2)}|{'-' * (RATIO + 2)}|{'-' * (NUMBER + 2)}|"
          f"{'-' * (RATIO + 2)}|{'-' * (UNIT + 2)}|{'-' * (TARGET + 2)}|--------")


def row(name, a, plain, empty, unit, target="", passed=None, digits=1):
    """A measure of Dormero beside the plain and the empty window; passed is None
    for a row without a target, else whether it meets it."""

    def number(v):
        return f"{v:>{NUMBER}.{digits}f}" if v is not None else " " * NUMBER

    def times(v, b):
        return f"{ratio(v, b):>{RATIO}.2f}" if v is not None and b is not None else " " * RATIO

    verdict = "" if passed is None else "PASS" if passed else "MISS"
    print(f"| {name:<{NAME}} | {number(a)} | {number(plain)} | {times(a, plain)} | {number(empty)} | "
          f"{times(a, empty)} | {unit:<{UNIT}} | {target:<{TARGET}} | {verdict}")


def within(a, b, factor):
    r = ratio(a, b)
    return r == r and r <= factor


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the Windows build folder")
    parser.add_argument("--work", required=True, help="a scratch folder (emptied)")
    parser.add_argument("--runs", type=int, default=10, help="cold starts of each program")
    parser.add_argument("--countdowns", type=int, default=20, help="countdowns of the test copy")
    parser.add_argument("--minutes", type=int, default=1, help="length of each countdown")
    parser.add_argument("--unstripped", action="store_true", help="measure the executables with their debug sections")
    args = parser.parse_args()

    strip = None if args.unstripped else (shutil.which("x86_64-w64-mingw32-strip") or "strip")
    exes = prepare(args.build, args.work, strip)
    probe_exe = os.path.join(args.work, "dormero_benchprobe.exe")
    shutil.copy2(os.path.join(args.build, "dormero_benchprobe.exe"), probe_exe)
    config = os.path.join(os.path.dirname(exes["dormero"]), "config.ini")
    with open(config, "wb") as f:
        f.write(settings_file())

    objdump = shutil.which("x86_64-w64-mingw32-objdump") or "objdump"
    dlls = {key: imports(objdump, exes[key]) for key in ("dormero", "plain", "empty")}
    foreign = [d for d in dlls["dormero"] if d not in SYSTEM_DLLS and not d.startswith(SYSTEM_DLL_PREFIXES)]

    # The plain window is made from the main window as the program makes it now.
    table = os.path.join(os.path.dirname(exes["plain"]), "layout.txt")
    records = take_layout(probe_exe, exes["dormero"], table)
    if not records:
        log("the probe could not take the main window's layout; is Dormero.exe starting?")
        return 2
    # Closed, the program has saved its settings: every measured start begins from the same file.
    with open(config, "wb") as f:
        f.write(settings_file())
    children = [r for r in records if r[0] == "child"]
    owned = [r for r in records if r[0] == "owned"]
    classes = sorted({r[2] for r in children + owned})
    log(f"plain window: {len(children)} child windows and {len(owned)} owned windows of the classes "
        + ", ".join(classes))

    programs = {
        "dormero": (exes["dormero"], ()),
        # Dormero's DLLs too: what is left between the two is the program's own work.
        "plain": (exes["plain"], (winpath(table),) + tuple(dlls["dormero"])),
        "empty": (exes["empty"], ()),
    }
    # The plain window taken the same way, to see that it is the program's window.
    made = take_layout(probe_exe, exes["plain"], table + ".made", programs["plain"][1])
    differences = layout_differences(records, made) if made else ["its layout could not be taken"]
    for d in differences[:10]:
        log("plain window differs: " + d)
    # A warm-up start of each, not counted: the first start also fills the prefix's caches.
    for exe, extra in programs.values():
        cold_start(probe_exe, exe, extra)

    starts = {key: [] for key in programs}
    for i in range(args.runs):
        for key, (exe, extra) in programs.items():  # A B C A B C ...
            w, p, rss = cold_start(probe_exe, exe, extra)
            starts[key].append((w, p, rss))
            log(f"start {i + 1}/{args.runs} {key}: window {w:.0f} ms, painted {p:.0f} ms, peak {rss} KiB")

    runs = []
    beside = {key: programs[key] for key in ("plain", "empty")}
    for i in range(args.countdowns):
        r = countdown_run(probe_exe, exes["test"], beside, args.minutes)
        runs.append(r)
        if r:
            log(f"countdown {i + 1}/{args.countdowns}: " + ", ".join(f"{k} {v:.3f}" if isinstance(v, float) else
                                                                      f"{k} {v}" for k, v in r.items()))
        else:
            log(f"countdown {i + 1}/{args.countdowns}: could not arm")
    runs = [r for r in runs if r]

    def values(key, index, scale=1.0):
        return [s[index] * scale if s[index] is not None and s[index] >= 0 else None for s in starts[key]]

    def col(key, index, scale=1.0):
        return median(values(key, index, scale))

    def fastest(key, index):
        measured = [v for v in values(key, index) if v is not None]
        return min(measured) if measured else float("nan")

    def cols(index, scale=1.0):
        return col("dormero", index, scale), col("plain", index, scale), col("empty", index, scale)

    print()
    print(f"Dormero / plain window / empty window under "
          f"{subprocess.run(['wine', '--version'], capture_output=True, text=True).stdout.strip()}"
          f", medians of {args.runs} cold starts each and {len(runs)} countdowns of {args.minutes} min")
    print(f"plain: Dormero's main window as {len(children)} child and {len(owned)} owned windows "
          f"({', '.join(classes)}), drawn by the system, Dormero's DLLs loaded; empty: one window and a timer")
    if differences:
        print(f"the plain window differs from Dormero's in {len(differences)} places (see the log above)")
    header()
    row("cold start: window exists", *cols(0), "ms")
    paint = cols(1)
    row("cold start: first paint", *paint, "ms", "<= 1.1x plain", within(paint[0], paint[1], 1.1))
    # The fastest start of each is the least disturbed by the rest of the machine.
    row("  window exists, fastest", fastest("dormero", 0), fastest("plain", 0), fastest("empty", 0), "ms")
    row("  first paint, fastest", fastest("dormero", 1), fastest("plain", 1), fastest("empty", 1), "ms")
    memory = cols(2, 1 / 1024)
    row("peak resident memory (VmHWM)", *memory, "MiB", "<= 1.1x plain", within(memory[0], memory[1], 1.1))
    # The CPU is measured while a countdown runs: without one, the rows are left out.
    if runs:
        cpu = [median([r[key + "_cpu_per_s"] for r in runs]) for key in ("test", "plain", "empty")]
        row("CPU over 60 s, armed and hidden", *(c * 60 for c in cpu), "ms")
        # Two decimals: the clock ticks of /proc come in 10 ms over a span of about 55 s.
        row("CPU per tick (1 s), armed and hidden", *cpu, "ms", "<= 0.5 ms", cpu[0] == cpu[0] and cpu[0] <= 0.5,
            digits=2)
        delays = [r["delay_ms"] for r in runs if r["delay_ms"] is not None]
        every = len(delays) == len(runs)
        row("fire delay (test copy): median", median(delays), None, None, "ms")
        # Each countdown must fire within its tick, not most of them.
        row("fire delay: max", max(delays) if delays else float("nan"), None, None, "ms",
            f"< 1000 ms; {len(delays)} of {len(runs)} fired", every and max(delays) < 1000)
        row("  fire delay: min", min(delays) if delays else float("nan"), None, None, "ms")
        row("  from arming (journal): median", median([r["after_arming_ms"] for r in runs]), None, None, "ms")
        row("  the click on Start Task: median", median([r["click_ms"] for r in runs]), None, None, "ms")
    sizes = [os.path.getsize(exes[key]) / 1024 for key in ("dormero", "plain", "empty")]
    row("size of the exe" + (" (stripped)" if strip else ""), *sizes, "KiB",
        "<= 3072 KiB" if strip else "", sizes[0] <= 3072 if strip else None)
    built = ("Dormero.exe", "dormero_plain.exe", "dormero_floor.exe")
    row("size of the exe as built", *(os.path.getsize(os.path.join(args.build, name)) / 1024 for name in built), "KiB")
    row("DLLs imported (all system DLLs)", *(len(dlls[key]) for key in ("dormero", "plain", "empty")), "count",
        "none foreign" if not foreign else "FOREIGN: " + ", ".join(foreign), not foreign)
    print()
    print("imports of Dormero.exe: " + ", ".join(dlls["dormero"]))
    return 0 if not foreign else 1


if __name__ == "__main__":
    sys.exit(main())
