#!/usr/bin/env python3
"""Local demo services for Vantrel, standard library only.

Serves on 127.0.0.1 at a free port (or --port):
  /feeds/CN.b64, /feeds/Global.b64   the sample competition calendars from tests/fixtures/feeds
  /push?title=...&content=...        a push endpoint: logs the decoded title and content and answers
                                     with a JSON text holding "推送成功"
  /update/<name>                     with --update-dir: the files of that folder (update documents and
                                     packages, which scripts/run makes with scripts/make-package)

Prints "port <n>" on its first line of output and, with --port-file, writes the port number to that
file once it is listening. Stops on SIGINT or SIGTERM.

To add a route, write a handler taking (request, query) and returning (status, content type, body
bytes), and list it in ROUTES.
"""

import argparse
import http.server
import json
import pathlib
import signal
import sys
import urllib.parse

ROOT = pathlib.Path(__file__).resolve().parent.parent
FEED_DIR = ROOT / "tests" / "fixtures" / "feeds"


def feed_file(name):
    def handler(_request, _query):
        path = FEED_DIR / name
        try:
            return 200, "text/plain; charset=us-ascii", path.read_bytes()
        except OSError:
            return 404, "text/plain; charset=utf-8", b"not found"
    return handler


UPDATE_DIR = None


def update_file(name):
    # Only plain file names of the update folder: no sub-folders, no way out of it.
    if UPDATE_DIR is None or not name or "/" in name or "\\" in name or name.startswith("."):
        return 404, "text/plain; charset=utf-8", b"not found"
    path = UPDATE_DIR / name
    try:
        body = path.read_bytes()
    except OSError:
        return 404, "text/plain; charset=utf-8", b"not found"
    content_type = "application/json; charset=utf-8" if name.endswith(".json") else "application/octet-stream"
    return 200, content_type, body


def push(_request, query):
    title = query.get("title", [""])[0]
    content = query.get("content", [""])[0]
    print("push: title={!r} content={!r}".format(title, content), flush=True)
    body = json.dumps({"code": 0, "msg": "推送成功"}, ensure_ascii=False).encode("utf-8")
    return 200, "application/json; charset=utf-8", body


ROUTES = {
    "/feeds/CN.b64": feed_file("CN.b64"),
    "/feeds/Global.b64": feed_file("Global.b64"),
    "/push": push,
}


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "VantrelDemo/1.0"

    def do_GET(self):
        parsed = urllib.parse.urlsplit(self.path)
        handler = ROUTES.get(parsed.path)
        if handler is None and parsed.path.startswith("/update/"):
            name = urllib.parse.unquote(parsed.path[len("/update/"):])
            handler = lambda _request, _query: update_file(name)
        if handler is None:
            status, content_type, body = 404, "text/plain; charset=utf-8", b"not found"
        else:
            # parse_qs decodes "+" as a space and %XX as UTF-8, the way the program encodes them.
            query = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
            status, content_type, body = handler(self, query)
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        sys.stderr.write("demo-server: " + (format % args) + "\n")


def main(argv):
    parser = argparse.ArgumentParser(description="Vantrel demo services on 127.0.0.1")
    parser.add_argument("--port", type=int, default=0, help="port to listen on (default: a free one)")
    parser.add_argument("--port-file", help="write the port number to this file once listening")
    parser.add_argument("--update-dir", help="serve the files of this folder under /update/")
    args = parser.parse_args(argv)

    global UPDATE_DIR
    if args.update_dir:
        UPDATE_DIR = pathlib.Path(args.update_dir).resolve()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    port = server.server_address[1]
    print("port {}".format(port), flush=True)
    if args.port_file:
        pathlib.Path(args.port_file).write_text("{}\n".format(port))

    def stop(_signum, _frame):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, stop)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
