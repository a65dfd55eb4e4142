#!/usr/bin/env python3
"""Measures Dormero.exe against the floor program under the same Wine and prints
a table of medians and ratios. Run through scripts/bench, which builds and
prepares Wine first; the environment (WINEPREFIX, DISPLAY, ...) comes from there.

  The executables are measured stripped, as shipped (--unstripped keeps the debug sections).

  cold start   the probe starts the program and times, from inside Wine, until its
               "TFrmASMain" window exists and until that window is first painted
  memory       VmHWM (peak resident set) of the program's process, 2 s after the paint
  CPU armed    user + system time of the test copy over the last part of a one-minute
               countdown, armed through its window and hidden; the floor runs beside
               it over the same span
  fire delay   the first power request in the test copy's journal minus the moment
               the countdown was due (the click on "Start Task" plus its length); also
               against the moment the journal shows it armed, and how long the click took
  size         the executables and the DLLs they import (objdump -p)

A and B runs alternate. Linux /proc supplies memory and CPU time.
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


def unix_pid(exe_name):
    """The Linux process of a running Windows program, by the name in its command line."""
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
        if re.split(r"[\\/]", argv0)[-1].lower() == want:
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
    for key, exe in (("dormero", "Dormero.exe"), ("floor", "dormero_floor.exe"), ("test", "DormeroTest.exe")):
        folder = os.path.join(work, key)
        os.makedirs(folder)
        shutil.copy2(os.path.join(build, exe), folder)
        if strip:
            # As shipped: without the debugging sections, which Wine would read
            # into memory with the image (its sections are not page-aligned in the file).
            subprocess.run([strip, os.path.join(folder, exe)], check=True)
        if key != "floor":
            os.makedirs(os.path.join(folder, "Languages"))
            shutil.copy2(os.path.join(build, "Languages", "English.ini"), os.path.join(folder, "Languages"))
            # The web services at a closed local port: no waiting on a network.
            with open(os.path.join(folder, "services.ini"), "w") as f:
                f.write("[Services]\r\nHost=http://127.0.0.1:9\r\n")
        folders[key] = os.path.join(folder, exe)
    return folders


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


def countdown_run(probe_exe, test_exe, floor_exe, minutes):
    """One countdown of the test copy, armed and hidden, with the floor beside it."""
    folder = os.path.dirname(test_exe)
    journal = os.path.join(folder, "power-journal.txt")
    if os.path.exists(journal):
        os.remove(journal)
    # The floor starts second: its window has the main window's class, which
    # a starting copy of the program would hand over to.
    armed = Probe(probe_exe, "arm", winpath(test_exe), str(minutes))
    info = armed.read()
    floor = Probe(probe_exe, "start", winpath(floor_exe))
    floor.read()
    if info.get("hidden") != "1" or "click" not in info:
        armed.say("0")
        armed.finish()
        floor.say("end")
        floor.finish()
        return None
    due = seconds_of_day(info["click"]) + minutes * 60
    test_pid, floor_pid = wait_pid(os.path.basename(test_exe)), wait_pid(os.path.basename(floor_exe))
    # CPU from a second after hiding until two seconds before the countdown is due.
    time.sleep(1.0)
    t0 = time.monotonic()
    c0, f0 = cpu_ms(test_pid), cpu_ms(floor_pid)
    now_of_day = seconds_of_day(time.strftime("%H:%M:%S"))
    span = max(5.0, (due - now_of_day) % 86400 - 2.0)
    time.sleep(span)
    c1, f1 = cpu_ms(test_pid), cpu_ms(floor_pid)
    elapsed = time.monotonic() - t0
    floor.say("end")
    floor.finish()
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
    def per_s(a, b):
        return (b - a) / elapsed if a is not None and b is not None else None

    return {
        "cpu_per_s": per_s(c0, c1),
        "floor_cpu_per_s": per_s(f0, f1),
        "span": elapsed,
        "delay_ms": delay,
        "after_arming_ms": after_arming,
        "click_ms": ms_after(info["clicked"], seconds_of_day(info["click"])),
        "ended": ended,
    }


def imports(objdump, exe):
    out = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    return sorted({m.lower() for m in re.findall(r"DLL Name:\s*(\S+)", out)})


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


# Width of the first column of the table.
NAME = 36


def row(name, a, b, unit, target=""):
    ratio = a / b if b and b == b and a == a else float("nan")
    print(f"| {name:<{NAME}} | {a:>10.1f} | {b:>10.1f} | {ratio:>6.2f} | {unit:<8} | {target}")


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
    with open(os.path.join(os.path.dirname(exes["dormero"]), "config.ini"), "wb") as f:
        f.write(settings_file())

    objdump = shutil.which("x86_64-w64-mingw32-objdump") or "objdump"
    dlls = {key: imports(objdump, exes[key]) for key in ("dormero", "floor")}
    foreign = [d for d in dlls["dormero"] if d not in SYSTEM_DLLS and not d.startswith(SYSTEM_DLL_PREFIXES)]

    # The floor once more, loading the DLLs Dormero imports: what is left between
    # it and Dormero is the program's own work.
    programs = {
        "dormero": (exes["dormero"], ()),
        "floor": (exes["floor"], ()),
        "floor+dlls": (exes["floor"], tuple(dlls["dormero"])),
    }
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
    for i in range(args.countdowns):
        r = countdown_run(probe_exe, exes["test"], exes["floor"], args.minutes)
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

    print()
    print(f"Dormero / floor under {subprocess.run(['wine', '--version'], capture_output=True, text=True).stdout.strip()}"
          f", medians of {args.runs} cold starts each and {len(runs)} countdowns of {args.minutes} min")
    print(f"| {'measure':<{NAME}} | {'Dormero':>10} | {'floor':>10} | {'ratio':>6} | {'unit':<8} | target")
    print(f"|{'-' * (NAME + 2)}|{'-' * 12}|{'-' * 12}|{'-' * 8}|{'-' * 10}|-------")
    row("cold start: window exists", col("dormero", 0), col("floor", 0), "ms", "<= 1.3x")
    row("cold start: first paint", col("dormero", 1), col("floor", 1), "ms", "<= 1.3x")
    # The fastest start of each is the least disturbed by the rest of the machine.
    row("  window exists, fastest", fastest("dormero", 0), fastest("floor", 0), "ms")
    row("  first paint, fastest", fastest("dormero", 1), fastest("floor", 1), "ms")
    row("peak resident memory (VmHWM)", col("dormero", 2, 1 / 1024), col("floor", 2, 1 / 1024), "MiB", "<= 1.3x")
    # Against the floor that loads the same DLLs.
    row("first paint vs floor+Dormero's DLLs", col("dormero", 1), col("floor+dlls", 1), "ms")
    row("memory vs floor+Dormero's DLLs", col("dormero", 2, 1 / 1024), col("floor+dlls", 2, 1 / 1024), "MiB")
    # The CPU is measured while a countdown runs: without one, the rows are left out.
    if runs:
        cpu = median([r["cpu_per_s"] for r in runs])
        fcpu = median([r["floor_cpu_per_s"] for r in runs])
        row("CPU over 60 s, armed and hidden", cpu * 60, fcpu * 60, "ms")
        row("CPU per tick (1 s)", cpu, fcpu, "ms", "<= 1 ms")
    size = os.path.getsize(exes["dormero"]) / 1024
    row("size of the exe" + (" (stripped)" if strip else ""), size, os.path.getsize(exes["floor"]) / 1024, "KiB")
    row("size of the exe as built", os.path.getsize(os.path.join(args.build, "Dormero.exe")) / 1024,
        os.path.getsize(os.path.join(args.build, "dormero_floor.exe")) / 1024, "KiB")
    row("DLLs imported (all system DLLs)", len(dlls["dormero"]), len(dlls["floor"]), "count",
        "none foreign" if not foreign else "FOREIGN: " + ", ".join(foreign))
    delays = [r["delay_ms"] for r in runs if r["delay_ms"] is not None]
    if delays:
        print(f"| {'fire delay (test copy): median':<{NAME}} | {median(delays):>10.1f} | {'':>10} | {'':>6} | {'ms':<8} | "
              f"< 1000 (one tick); {len(delays)} of {len(runs)} fired")
        print(f"| {'fire delay: min / max':<{NAME}} | {min(delays):>10.1f} | {max(delays):>10.1f} | {'':>6} | {'ms':<8} |")
        print(f"| {'  from arming (journal): median':<{NAME}} | {median([r['after_arming_ms'] for r in runs]):>10.1f} | "
              f"{'':>10} | {'':>6} | {'ms':<8} |")
        print(f"| {'  the click on Start Task: median':<{NAME}} | {median([r['click_ms'] for r in runs]):>10.1f} | "
              f"{'':>10} | {'':>6} | {'ms':<8} |")
    print()
    print("imports of Dormero.exe: " + ", ".join(dlls["dormero"]))
    return 0 if not foreign else 1


if __name__ == "__main__":
    sys.exit(main())
