#!/usr/bin/env python3
"""Start-up time of Vantrel with many personal events whose stored phase is out of date, measured by hand.

A user back after a while has events whose 比赛状态 in Data/grss.ini no longer matches the clock: the
first fill of "我的赛事" at start-up stores every changed phase. This starts the real program (on Xvfb,
with the demo calendars of scripts/demo-server.py, as bench/startup.py does) on a generated Data folder
of --events such events, --runs times, each on a fresh copy of the stale file, and prints the time from
exec to a visible main window, each figure and the median.

    python3 bench/stale_startup.py [--build build] [--program path] [--events 10000] [--runs 3]
"""

import argparse
import pathlib
import statistics
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import startup  # noqa: E402  (the display, the timing and the demo services)

program_session = startup.program_session

PHASES = ["报名未开始", "报名进行中", "报名已结束", "比赛进行中", "比赛已结束"]


def stale_events(count):
    """grss.ini of `count` events that ended in 2024 while their stored phase says otherwise."""
    lines = []
    for i in range(count):
        lines += ["[第{}届网络安全技能大赛]".format(i),
                  "报名开始=2024年08月01日 18:45",
                  "报名截止=2024年08月20日 00:00",
                  "比赛开始=2024年09月01日 09:00",
                  "比赛结束=2024年09月02日 18:00",
                  "比赛状态=" + PHASES[i % 4],  # never 比赛已结束: every phase is stale
                  "比赛链接=https://ctf.example.org/{}".format(i),
                  "比赛类型=线上赛",
                  "其他说明=组队参赛，3人一队"]
    return ("\r\n".join(lines) + "\r\n").encode("gb18030")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(startup.ROOT / "build"), help="build directory (default: build)")
    parser.add_argument("--program", help="the program to run (default: <build>/vantrel)")
    parser.add_argument("--events", type=int, default=10000, help="stale events (default: 10000)")
    parser.add_argument("--runs", type=int, default=3, help="runs (default: 3)")
    parser.add_argument("--timeout", type=float, default=180.0, help="seconds to wait for a window")
    args = parser.parse_args(argv)

    program = pathlib.Path(args.program or pathlib.Path(args.build) / "vantrel").resolve()
    if not program.exists():
        sys.exit("missing {}: build the project first".format(program))

    stale = stale_events(args.events)
    with startup.DesktopSession(program, "vantrel-stale-") as session:
        profile = session.program_copy.parent / "Data" / "grss.ini"
        times = []
        for _ in range(args.runs):
            profile.write_bytes(stale)
            times.append(startup.measure(session.display, [str(session.program_copy)], startup.MAIN_TITLE,
                                         session.env, args.timeout))
        fixed = profile.read_bytes().count("比赛状态=比赛已结束".encode("gb18030"))
    print("{} stale events, runs (s): {}".format(args.events, " ".join("{:.3f}".format(t) for t in times)))
    print("median: {:.3f} s".format(statistics.median(times)))
    print("phases stored after the last run: {} of {}".format(fixed, args.events))
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
