#!/usr/bin/python3
"""What a screen reader hears from Vantrel, read over the AT-SPI bus.

Runs on a desktop of its own (run-on-desktop.sh: Xvfb, a session bus, openbox). Starts the demo services
and the real program on the sample calendars, drives it with real mouse and key input (xdotool), and
reads roles, names and descriptions the way a screen reader does (pyatspi):

- the main window, a detail window and the exit question are windows (frame or dialog) named by their
  captions, never "filler";
- the home page's counts are read as their values ("5个"), with their caption as the description;
- the version label is read as the button "Ver.1.1.0" that checks for updates, and the announcement
  of the update service is read on the home page;
- a detail window's value labels are read as their values, with the caption as the description;
- Enter or a double-click on a list row opens its details, and Esc closes them;
- typing in a list's search box (reached with Ctrl+F) filters the list: its count reads the rows shown
  of all rows after each word, a screenshot of the filtered page is kept, and Esc in the box shows
  every row again;
- a calendar row copied to 我的赛事 is described as "已在我的赛事";
- a switch of each settings panel is a check box named by its label, and its accessible "toggle" action
  turns it as a click does: the setting is stored in conf.ini and the check box reads the new state;
- the window sent away by the exit question's 取消 comes back when a second copy is started from the
  same folder, which shows its notice and ends when the notice is closed.
"""

import argparse
import json
import os
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unicodedata

import pyatspi

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import program_session  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
FIXTURES = ROOT / "tests" / "fixtures" / "feeds"
MAIN_TITLE = "Vantrel by.Dunmoor"
DETAIL_TITLE = "Vantrel_比赛信息"
WINDOW_ROLES = (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW, pyatspi.ROLE_ALERT)
# Lists hold many cells; nothing checked here lives inside them.
LIST_ROLES = (pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_LIST)

failures = []


def check(condition, message):
    if condition:
        print("ok:   " + message)
    else:
        print("FAIL: " + message)
        failures.append(message)
    return condition


def wait_for(find, timeout=15.0, interval=0.2):
    return program_session.wait_for(find, timeout, interval)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(node, into_lists=False, depth=0):
    """Every accessible below node (node included), depth first."""
    if node is None or depth > 40:
        return
    yield node
    try:
        if not into_lists and node.getRole() in LIST_ROLES:
            return
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, into_lists, depth + 1)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def window_named(app, name):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == name and showing(window):
            return window
    return None


def find(node, predicate, into_lists=False):
    for accessible in walk(node, into_lists):
        try:
            if predicate(accessible):
                return accessible
        except Exception:
            continue
    return None


def centre(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def click(accessible, double=False):
    x, y = centre(accessible)
    xdotool("mousemove", "--sync", x, y)
    time.sleep(0.1)
    if double:
        xdotool("click", "--repeat", 2, "--delay", 80, 1)
    else:
        xdotool("click", 1)


def conf_value(program_path, section, key):
    """The value of key in section of the copy's conf.ini (code page 936), or None."""
    path = pathlib.Path(program_path).parent / "Data" / "conf.ini"
    try:
        text = path.read_bytes().decode("gb18030")
    except OSError:
        return None
    current = None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
        elif current == section and "=" in line:
            name, value = line.split("=", 1)
            if name.strip() == key:
                return value.strip()
    return None


def checked(accessible):
    try:
        return accessible.getState().contains(pyatspi.STATE_CHECKED)
    except Exception:
        return None


def action_named(accessible, name):
    """The index of accessible's action called name (in any letter case), or None."""
    action = accessible.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == name:
            return i
    return None


def visible_windows(title):
    """The X windows titled exactly title that are mapped (a minimised window is not)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^{}$".format(re.escape(title))],
                           capture_output=True, text=True)
    return set(found.stdout.split())


def describe(accessible):
    return "{} {!r} ({!r})".format(accessible.getRoleName(), accessible.name, accessible.description)


def folded(text):
    """A text as the lists' search compares it: compatibility forms unified, case folded."""
    return unicodedata.normalize("NFKC", text or "").casefold()


def domestic_matches(records, query):
    """How many domestic records the search query finds: each word in the name, type or link."""
    words = folded(query).split()
    return sum(1 for r in records
               if all(w in folded("\n".join(r.get(k) or "" for k in ("name", "type", "link"))) for w in words))


def count_reads(main, text):
    """The showing count label of the current list when it reads text."""
    return find(main, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name == text and showing(a))


def shown_count(main):
    label = find(main, lambda a: a.getRole() == pyatspi.ROLE_LABEL and re.fullmatch(r"\d+ / \d+", a.name or "")
                 and showing(a))
    return label.name if label else None


def check_search(main, records, screenshot):
    """On the domestic page: Ctrl+F, typing, the count, a screenshot, the mark of a copied row, Esc."""
    total = len(records)
    everything = "{0} / {0}".format(total)
    check(wait_for(lambda: count_reads(main, everything), 10) is not None,
          "the domestic count reads {} (found {!r})".format(everything, shown_count(main)))
    box = find(main, lambda a: a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT) and a.name == "搜索"
               and showing(a))
    if not check(box is not None, "the search box is read as 搜索"):
        return
    xdotool("key", "ctrl+f")
    check(wait_for(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), 10) is not None,
          "Ctrl+F puts the focus in the search box")
    # Each step types on in the box; the count follows every word.
    query = ""
    for typed in ("ctf", " 2027"):
        query += typed
        xdotool("type", "--delay", 60, typed)
        expected = "{} / {}".format(domestic_matches(records, query), total)
        check(wait_for(lambda: count_reads(main, expected), 10) is not None,
              "after typing {!r} the count reads {} (found {!r})".format(query, expected, shown_count(main)))
    target = [r["name"] for r in records if domestic_matches([r], query)]
    if not check(len(target) == 1, "the search {!r} finds one sample competition".format(query)):
        return
    name = target[0]
    cell = wait_for(lambda: find(main, lambda a: a.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM)
                                 and a.name == name and showing(a), into_lists=True), 10)
    if not check(cell is not None, "the filtered list shows " + name):
        return
    screenshot.parent.mkdir(parents=True, exist_ok=True)
    taken = subprocess.run(["import", "-window", "root", str(screenshot)], capture_output=True)
    check(taken.returncode == 0 and screenshot.stat().st_size > 0,
          "a screenshot of the filtered list is kept at {}".format(screenshot))

    # The row is not one of the user's events yet; once copied it says so.
    check(cell.description != "已在我的赛事", "before the copy the row is not described as 已在我的赛事")
    click(cell)
    add = find(main, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "添加到我的赛事" and showing(a))
    if check(add is not None, "the button 添加到我的赛事 is there"):
        add.queryAction().doAction(action_named(add, "press") or 0)
        marked = wait_for(lambda: find(main, lambda a: a.name == name and a.description == "已在我的赛事"
                                       and showing(a), into_lists=True), 10)
        check(marked is not None, "the copied row is described as 已在我的赛事")

    # Esc in the box clears the search: every row shows again.
    click(box)
    check(wait_for(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), 10) is not None,
          "a click puts the focus back in the search box")
    xdotool("key", "Escape")
    check(wait_for(lambda: count_reads(main, everything), 10) is not None,
          "Esc in the search box shows every row again (found {!r})".format(shown_count(main)))


def run_checks(pid, first_domestic_name, program_path, records, screenshot):
    app = wait_for(lambda: application(pid), 20)
    if not check(app is not None, "the program is on the accessibility bus"):
        return
    main = wait_for(lambda: window_named(app, MAIN_TITLE), 20)
    if not check(main is not None, "a showing window is named " + MAIN_TITLE):
        return
    check(main.getRole() == pyatspi.ROLE_FRAME, "the main window is a frame: " + describe(main))

    # The home page's counts (the counts arrive with start-up, so they are in place once it shows).
    counts = [a for a in walk(main) if a.getRole() == pyatspi.ROLE_LABEL and re.fullmatch(r"\d+个", a.name or "")]
    check(len(counts) == 8, "eight home counts are read as their values, found {}: {}".format(
        len(counts), [describe(a) for a in counts]))
    described = [a for a in counts if a.description]
    check(len(described) == 8, "each count has its caption as its description")
    version = find(main, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "Ver.1.1.0")
    check(version is not None, "the version label is read as the button Ver.1.1.0")
    check(version is not None and version.description == "检查更新", "the version label says it checks for updates")
    check(find(main, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name == "版本") is None,
          "no label is read as the bare caption 版本")
    announcement = wait_for(lambda: find(main, lambda a: a.getRole() == pyatspi.ROLE_LABEL
                                         and a.name == program_session.DEMO_ANNOUNCEMENT), 10)
    check(announcement is not None, "the home page reads the update service's announcement")

    # The domestic list: a double-click on its first row opens the details.
    nav = find(main, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "国内比赛" and showing(a))
    if not check(nav is not None, "the navigation button 国内比赛 is there"):
        return
    click(nav)
    cell = wait_for(lambda: find(main, lambda a: a.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM)
                                 and a.name == first_domestic_name and showing(a), into_lists=True), 10)
    if not check(cell is not None, "the domestic list shows " + first_domestic_name):
        return
    click(cell, double=True)
    detail = wait_for(lambda: window_named(app, DETAIL_TITLE), 10)
    if not check(detail is not None, "a double-click on a row opens " + DETAIL_TITLE):
        return
    check(detail.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG),
          "the detail window is a window: " + describe(detail))
    value = find(detail, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.description == "比赛名称")
    check(value is not None and value.name == first_domestic_name,
          "the value label of 比赛名称 is read as the value: " + (describe(value) if value else "none"))
    link = find(detail, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.description == "比赛链接")
    check(link is not None and link.name.startswith("http"),
          "the value label of 比赛链接 is read as the link: " + (describe(link) if link else "none"))

    # Esc closes it.
    xdotool("key", "Escape")
    check(wait_for(lambda: window_named(app, DETAIL_TITLE) is None, 10) is not None,
          "Esc closes the detail window")

    check_search(main, records, screenshot)

    check_switches(main, program_path)

    # The exit question is a dialog named by its title.
    close = find(main, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "关闭" and showing(a))
    if not check(close is not None, "the title strip's close button is there"):
        return
    click(close)
    question = wait_for(lambda: window_named(app, "提示"), 10)
    if check(question is not None, "the exit question shows as a window named 提示"):
        check(question.getRole() == pyatspi.ROLE_DIALOG, "the exit question is a dialog: " + describe(question))
        # Esc is 取消: the window goes to the tray, or is minimised where the desktop has none (as here).
        xdotool("key", "Escape")
        check_second_copy(program_path)


def check_switches(main, program_path):
    """A switch of each panel, turned by the screen reader's toggle action: stored and read back."""
    nav = find(main, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "功能设置" and showing(a))
    if not check(nav is not None, "the navigation button 功能设置 is there"):
        return
    click(nav)
    # (label, section, key, the stored text after one toggle from the switch's state at start)
    for label, section, key, after in (("列表切换动画", "常规设置", "切换动画", "关"),
                                       ("新版本通知", "微信推送", "新版本通知", "开")):
        switch = wait_for(lambda: find(main, lambda a: a.getRole() == pyatspi.ROLE_CHECK_BOX and a.name == label
                                       and showing(a)), 10)
        if not check(switch is not None, "the switch {} is a check box named by its label".format(label)):
            continue
        before = checked(switch)
        toggle = action_named(switch, "toggle")
        if not check(toggle is not None, "the switch {} offers the toggle action".format(label)):
            continue
        switch.queryAction().doAction(toggle)
        stored = wait_for(lambda: conf_value(program_path, section, key) == after, 10)
        check(stored is not None, "toggle on {} stores {}={} in section {} (found {!r})".format(
            label, key, after, section, conf_value(program_path, section, key)))
        check(wait_for(lambda: checked(switch) == (not before), 10) is not None,
              "the switch {} now reads {}".format(label, "not checked" if before else "checked"))


def check_second_copy(program_path):
    """The main window, sent away, comes back when the program is started again from its folder."""
    if not check(wait_for(lambda: not visible_windows(MAIN_TITLE), 10) is not None,
                 "取消 sends the main window away"):
        return
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    second = subprocess.Popen([str(program_path)], env=env)
    try:
        shown = wait_for(lambda: visible_windows(MAIN_TITLE), 20)
        check(shown is not None, "starting a second copy brings the main window back")
        second_app = wait_for(lambda: application(second.pid), 20)
        notice = second_app and wait_for(lambda: window_named(second_app, "友情提醒:"), 20)
        if check(bool(notice), "the second copy shows its notice 友情提醒:"):
            ok = find(notice, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "确定")
            if check(ok is not None, "the notice has the button 确定"):
                ok.queryAction().doAction(action_named(ok, "press") or 0)
                try:
                    check(second.wait(15) == 0, "the second copy ends with exit code 0 once the notice is closed")
                except subprocess.TimeoutExpired:
                    check(False, "the second copy ends once the notice is closed")
        # The notice (kept on top) has the focus while it is open; then the main window is the one in use.
        if shown:
            check(wait_for(lambda: set(subprocess.run(["xdotool", "getactivewindow"], capture_output=True,
                                                      text=True).stdout.split()) & visible_windows(MAIN_TITLE), 10)
                  is not None, "the main window is the active window once the notice is closed")
    finally:
        program_session.stop(second)


def check_offline(program_path, records, env):
    """A start whose calendar service is gone: both lists show the copies the first start kept, under a
    banner a screen reader reads, with the counts of those copies."""
    conf = pathlib.Path(program_path).parent / "Data" / "conf.ini"
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        dead_port = probe.getsockname()[1]
    text = conf.read_bytes().decode("gb18030")
    text = re.sub(r"FeedBaseUrl=[^\r\n]*", "FeedBaseUrl=http://127.0.0.1:{}/feeds/".format(dead_port), text)
    conf.write_bytes(text.encode("gb18030"))

    program = subprocess.Popen([str(program_path)], env=env)
    try:
        app = wait_for(lambda: application(program.pid), 20)
        if not check(app is not None, "offline: the program is on the accessibility bus"):
            return
        main = wait_for(lambda: window_named(app, MAIN_TITLE), 30)
        if not check(main is not None, "offline: the main window shows"):
            return
        nav = find(main, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "国内比赛" and showing(a))
        if not check(nav is not None, "offline: the navigation button 国内比赛 is there"):
            return
        click(nav)
        banner = wait_for(lambda: find(main, lambda a: a.getRole() == pyatspi.ROLE_LABEL and showing(a)
                                       and (a.name or "").startswith("离线数据 · 更新于 ")), 10)
        check(banner is not None and re.fullmatch(r"离线数据 · 更新于 \d{4}-\d\d-\d\d \d\d:\d\d", banner.name),
              "offline: the domestic page reads its banner: " + (describe(banner) if banner else "none"))
        everything = "{0} / {0}".format(len(records))
        check(wait_for(lambda: count_reads(main, everything), 10) is not None,
              "offline: the last good copy's rows are shown, {} (found {!r})".format(everything, shown_count(main)))
    finally:
        program_session.stop(program)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--demo-server", required=True)
    parser.add_argument("--screenshot", default="desktop-search.png",
                        help="where the screenshot of the filtered list goes")
    args = parser.parse_args(argv)

    with open(FIXTURES / "CN.json", encoding="utf-8") as f:
        records = json.load(f)["data"]["result"]
    first_domestic_name = records[0]["name"]

    work = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-a11y-"))
    processes = []
    try:
        demo, feed_url = program_session.start_demo_services(args.demo_server, work)
        processes.append(demo)
        if feed_url is None:
            print("FAIL: the demo services did not start")
            return 1
        program_path = program_session.install_program(args.program, work, feed_url)

        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        program = subprocess.Popen([str(program_path)], env=env)
        processes.append(program)
        run_checks(program.pid, first_domestic_name, program_path, records,
                   pathlib.Path(args.screenshot).resolve())
        check(program.poll() is None, "the program is still running")
        program_session.stop(program)
        check_offline(program_path, records, env)
    finally:
        for process in reversed(processes):
            program_session.stop(process)
        shutil.rmtree(work, ignore_errors=True)

    if failures:
        print("{} check(s) failed".format(len(failures)))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
