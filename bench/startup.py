#!/usr/bin/env python3
"""Start-up time of Vantrel, measured by hand: time from exec to a visible main window.

Starts Xvfb (and openbox, when installed) on a free display and the demo services of
scripts/demo-server.py on 127.0.0.1, then runs, alternately, the real program on the local calendars
and a plain Qt Widgets window of the same size (build/bench/vantrel_plain_window), each --runs times.
A run ends when the window with the expected title is mapped and viewable; the program is then ended
with SIGTERM. Prints every figure, both medians and their difference.

    python3 bench/startup.py [--build build] [--runs 5]
"""

import argparse
import ctypes
import ctypes.util
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "desktop"))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import program_session  # noqa: E402  (shared with the desktop checks)
MAIN_TITLE = "Vantrel by.Dunmoor"
PLAIN_TITLE = "Vantrel plain window"


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2


class Display:
    """Just enough of Xlib to find a viewable window by its title."""

    def __init__(self, name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                      ctypes.POINTER(ctypes.c_uint)]
        self.x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                                ctypes.POINTER(XWindowAttributes)]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.dpy = self.x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + name)
        self.root = self.x.XDefaultRootWindow(self.dpy)
        # A window that goes away between the tree query and the next call is not an error here.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._ignore = handler_type(lambda _d, _e: 0)
        self.x.XSetErrorHandler(self._ignore)

    def _children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not self.x.XQueryTree(self.dpy, window, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        result = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        return result

    def _title(self, window):
        name = ctypes.c_char_p()
        if not self.x.XFetchName(self.dpy, window, ctypes.byref(name)) or not name.value:
            return None
        title = name.value.decode("utf-8", "replace")
        self.x.XFree(name)
        return title

    def viewable_window(self, title, depth=3):
        """True when a viewable window with this title exists (top level or inside a WM frame)."""
        self.x.XSync(self.dpy, 0)
        pending = [(self.root, 0)]
        while pending:
            window, level = pending.pop()
            for child in self._children(window):
                if self._title(child) == title:
                    attributes = XWindowAttributes()
                    if self.x.XGetWindowAttributes(self.dpy, child, ctypes.byref(attributes)) and \
                            attributes.map_state == IS_VIEWABLE:
                        return True
                if level + 1 < depth:
                    pending.append((child, level + 1))
        return False


def free_display():
    for number in range(140, 400):
        if not os.path.exists("/tmp/.X11-unix/X{}".format(number)) and \
                not os.path.exists("/tmp/.X{}-lock".format(number)):
            return ":{}".format(number)
    raise RuntimeError("no free X display")


def wait_for(predicate, timeout, interval=0.002):
    return program_session.wait_for(predicate, timeout, interval) is not None


def measure(display, command, title, env, timeout):
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not wait_for(lambda: display.viewable_window(title) or process.poll() is not None, timeout):
            raise RuntimeError("{}: no window within {} s".format(command[0], timeout))
        elapsed = time.monotonic() - start
        if process.poll() is not None:
            raise RuntimeError("{} ended with {}".format(command[0], process.returncode))
        return elapsed
    finally:
        program_session.stop(process)


def built_programs(build):
    """The program and the plain window of a build folder; ends the script when one is missing."""
    build = pathlib.Path(build).resolve()
    program = build / "vantrel"
    plain = build / "bench" / "vantrel_plain_window"
    for path in (program, plain):
        if not path.exists():
            sys.exit("missing {}: build the project first".format(path))
    return program, plain


class DesktopSession:
    """A desktop of its own for a benchmark: Xvfb on a free display (and openbox, when installed), the
    demo services on 127.0.0.1, and a copy of the program in a fresh program directory on their
    calendars. Use it in a with statement; everything it started ends with the block."""

    def __init__(self, program, prefix):
        self.program = pathlib.Path(program)
        self.prefix = prefix
        self.helpers = []

    def __enter__(self):
        self.work = pathlib.Path(tempfile.mkdtemp(prefix=self.prefix))
        try:
            display_name = free_display()
            self.helpers.append(subprocess.Popen(
                ["Xvfb", display_name, "-screen", "0", "1400x900x24", "-nolisten", "tcp"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            if not wait_for(pathlib.Path("/tmp/.X11-unix/X" + display_name[1:]).exists, 10, 0.02):
                raise RuntimeError("Xvfb did not start")
            self.display = Display(display_name)
            self.env = dict(os.environ, DISPLAY=display_name)
            self.env.pop("WAYLAND_DISPLAY", None)
            self.env.pop("QT_QPA_PLATFORM", None)
            if shutil.which("openbox"):
                self.helpers.append(subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                                     stderr=subprocess.DEVNULL))
                time.sleep(0.5)
            demo, feed_url = program_session.start_demo_services(ROOT / "scripts" / "demo-server.py", self.work)
            self.helpers.append(demo)
            if feed_url is None:
                raise RuntimeError("the demo services did not start")
            self.program_copy = program_session.install_program(self.program, self.work, feed_url)
            # A file just written is dirty in the page cache: its mapped pages would count as the copy's
            # private memory until the system writes them out.
            os.sync()
            return self
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def __exit__(self, *exc):
        for helper in reversed(self.helpers):
            helper.terminate()
            try:
                helper.wait(5)
            except subprocess.TimeoutExpired:
                helper.kill()
                helper.wait()
        shutil.rmtree(self.work, ignore_errors=True)
        return False


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build"), help="build directory (default: build)")
    parser.add_argument("--runs", type=int, default=5, help="runs of each program (default: 5)")
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds to wait for a window")
    args = parser.parse_args(argv)

    program, plain = built_programs(args.build)

    with DesktopSession(program, "vantrel-startup-") as session:
        run_program = [str(session.program_copy)]
        # One run of each to warm the caches, not counted.
        measure(session.display, run_program, MAIN_TITLE, session.env, args.timeout)
        measure(session.display, [str(plain)], PLAIN_TITLE, session.env, args.timeout)
        program_times, plain_times = [], []
        for _ in range(args.runs):
            program_times.append(measure(session.display, run_program, MAIN_TITLE, session.env, args.timeout))
            plain_times.append(measure(session.display, [str(plain)], PLAIN_TITLE, session.env, args.timeout))

    def figures(times):
        return " ".join("{:.3f}".format(t) for t in times)

    program_median = statistics.median(program_times)
    plain_median = statistics.median(plain_times)
    print("vantrel runs (s):      " + figures(program_times))
    print("plain window runs (s): " + figures(plain_times))
    print("vantrel median:      {:.3f} s".format(program_median))
    print("plain window median: {:.3f} s".format(plain_median))
    print("difference:          {:.3f} s".format(program_median - plain_median))
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
