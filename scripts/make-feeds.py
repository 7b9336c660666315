#!/usr/bin/env python3
"""Rebuilds the encoded competition feeds from their readable JSON sources.

For each of CN.json and Global.json in the feed folder (default: tests/fixtures/feeds), writes the
matching .b64 file in the layers the program reads:
  1. the JSON text's UTF-8 bytes, percent-encoded: every non-ASCII byte, "%" and "+" always, a blank as
     "+", and a handful of ASCII punctuation too (some with lower-case hex digits), so that a reader has
     to handle every form;
  2. Base64 of that text in the standard alphabet, wrapped with CR LF every 76 characters.
CN.b64 keeps its "=" padding, Global.b64 goes without it; both forms are valid feeds.

Usage: make-feeds.py [--check] [FOLDER]
  --check  compare the existing .b64 files with a fresh build instead of writing them (exit 1 when
           they differ).
Standard library only.
"""

import base64
import pathlib
import sys

FEEDS = (("CN.json", "CN.b64", True), ("Global.json", "Global.b64", False))

# ASCII bytes that are percent-encoded although they could stand plain, and how.
PLAIN_ENCODED = {
    ord(":"): "%3a",
    ord(","): "%2C",
    ord("/"): "%2f",
    ord("?"): "%3F",
    ord("&"): "%26",
    ord("="): "%3D",
    ord("\n"): "%0A",
}


def percent_encode(data: bytes) -> bytes:
    out = []
    for byte in data:
        if byte >= 0x80 or byte in (ord("%"), ord("+")):
            out.append("%{:02X}".format(byte))
        elif byte == ord(" "):
            out.append("+")
        elif byte in PLAIN_ENCODED:
            out.append(PLAIN_ENCODED[byte])
        else:
            out.append(chr(byte))
    return "".join(out).encode("ascii")


def wrap(text: bytes, width: int = 76) -> bytes:
    lines = [text[i:i + width] for i in range(0, len(text), width)]
    return b"".join(line + b"\r\n" for line in lines)


def build(json_path: pathlib.Path, padded: bool) -> bytes:
    encoded = base64.b64encode(percent_encode(json_path.read_bytes()))
    if not padded:
        encoded = encoded.rstrip(b"=")
    return wrap(encoded)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    root = pathlib.Path(__file__).resolve().parent.parent
    folder = pathlib.Path(args[0]) if args else root / "tests" / "fixtures" / "feeds"
    differs = False
    for source, target, padded in FEEDS:
        content = build(folder / source, padded)
        target_path = folder / target
        if check:
            if not target_path.exists() or target_path.read_bytes() != content:
                print("out of date: " + str(target_path))
                differs = True
        else:
            target_path.write_bytes(content)
            print("wrote " + str(target_path))
    return 1 if differs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
