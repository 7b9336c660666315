"""What the desktop checks and the start-up benchmark share: a copy of the program in a fresh program
directory of its own, on the calendars of the local demo services, and the waits and stops around it."""

import json
import pathlib
import shutil
import signal
import subprocess
import sys
import time


def wait_for(find, timeout, interval=0.2):
    """The first truthy result of find() within timeout seconds, or None. An exception counts as no
    result: the things looked at (windows, the accessibility tree) change while they are read."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = find()
        except Exception:
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def stop(process, sig=signal.SIGTERM, timeout=10):
    """Asks a process to end with sig, and kills it when it has not ended within timeout seconds."""
    if process.poll() is not None:
        return
    process.send_signal(sig)
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


# The announcement of the update document that start_demo_services serves.
DEMO_ANNOUNCEMENT = "欢迎使用 Vantrel！"


def write_conf(data_dir, feed_url):
    """A settings file that points the program at feed_url and at the update document that
    start_demo_services serves beside it (code page 936, CR LF)."""
    data_dir.mkdir(mode=0o700, parents=True, exist_ok=True)
    update_url = feed_url.replace("/feeds/", "/update/update.json")
    text = "[软件设置]\r\nVersion=1.1.0\r\nFeedBaseUrl={}\r\nUpdateUrl={}\r\n".format(feed_url, update_url)
    (data_dir / "conf.ini").write_bytes(text.encode("gb18030"))


def start_demo_services(demo_server, work):
    """Starts scripts/demo-server.py on 127.0.0.1. Returns the process and the feeds' base URL; the URL
    is None when the services did not start."""
    port_file = pathlib.Path(work) / "port"
    # An update document that offers nothing new, so that the program's update check at start-up
    # completes without a message.
    update_dir = pathlib.Path(work) / "update"
    update_dir.mkdir(exist_ok=True)
    (update_dir / "update.json").write_text(json.dumps(
        {"latestVersion": "1.1.0", "versions": [], "announcements": {"软件公告": DEMO_ANNOUNCEMENT},
         "backgroundCheck": True}, ensure_ascii=False), encoding="utf-8")
    process = subprocess.Popen([sys.executable, str(demo_server), "--port-file", str(port_file),
                                "--update-dir", str(update_dir)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not wait_for(lambda: port_file.exists() and port_file.read_text().strip(), 10, 0.02):
        return process, None
    return process, "http://127.0.0.1:{}/feeds/".format(port_file.read_text().strip())


def install_program(program, work, feed_url):
    """Copies the program into a program directory of its own below work, with a settings file for
    feed_url. Returns the path of the copy."""
    program_dir = pathlib.Path(work) / "program"
    program_dir.mkdir()
    copy = program_dir / "vantrel"
    shutil.copy2(program, copy)
    write_conf(program_dir / "Data", feed_url)
    return copy
