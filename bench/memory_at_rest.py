#!/usr/bin/env python3
"""Memory of Vantrel at rest, measured by hand, side by side with the plain window of the same size.

Starts Xvfb (and openbox, when installed) on a free display and the demo services, then starts the real
program on the local calendars and, after it, the plain window (build/bench/vantrel_plain_window, a
100-row list of Chinese text). Once each shows its window and a few seconds more have passed, reads
/proc/<pid>/smaps: the private dirty memory (all of it, the heap, anonymous mappings) and the
proportional set size. Prints one line per program.

    python3 bench/memory_at_rest.py [--build build] [--settle 8]
"""

import argparse
import pathlib
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "bench"))
sys.path.insert(0, str(ROOT / "tests" / "desktop"))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import program_session  # noqa: E402
import startup  # noqa: E402  (the display helpers)


def memory_of(pid):
    """Private dirty kB in all, of the heap and of anonymous mappings, and the proportional set kB."""
    totals = {"private_dirty": 0, "heap": 0, "anonymous": 0, "pss": 0}
    mapping = None
    for line in pathlib.Path("/proc/{}/smaps".format(pid)).read_text().splitlines():
        fields = line.split()
        if not fields:
            continue
        if not fields[0].endswith(":") or "-" in fields[0]:
            # A mapping's header: address range, permissions, offset, device, inode, [path].
            mapping = fields[5] if len(fields) > 5 else ""
            continue
        if fields[0] == "Private_Dirty:":
            kb = int(fields[1])
            totals["private_dirty"] += kb
            if mapping == "[heap]":
                totals["heap"] += kb
            elif mapping == "":
                totals["anonymous"] += kb
        elif fields[0] == "Pss:":
            totals["pss"] += int(fields[1])
    return totals


def measure(display, command, title, env, settle, timeout=30):
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not startup.wait_for(lambda: display.viewable_window(title) or process.poll() is not None, timeout):
            raise RuntimeError("{}: no window within {} s".format(command[0], timeout))
        time.sleep(settle)
        if process.poll() is not None:
            raise RuntimeError("{} ended with {}".format(command[0], process.returncode))
        return memory_of(process.pid)
    finally:
        program_session.stop(process)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build"), help="build directory (default: build)")
    parser.add_argument("--settle", type=float, default=8.0, help="seconds after the window shows")
    args = parser.parse_args(argv)
    program, plain = startup.built_programs(args.build)

    with startup.DesktopSession(program, "vantrel-memory-") as session:
        rows = [("vantrel", measure(session.display, [str(session.program_copy)], startup.MAIN_TITLE, session.env,
                                    args.settle)),
                ("plain window", measure(session.display, [str(plain)], startup.PLAIN_TITLE, session.env,
                                         args.settle))]
    print("{:<14}{:>16}{:>10}{:>12}{:>10}".format("", "private dirty", "heap", "anonymous", "PSS"))
    for name, m in rows:
        print("{:<14}{:>13.1f} MB{:>7.1f} MB{:>9.1f} MB{:>7.1f} MB".format(
            name, m["private_dirty"] / 1024, m["heap"] / 1024, m["anonymous"] / 1024, m["pss"] / 1024))
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
