#!/usr/bin/env bash
# Runs the Windows test programs of BUILD_DIR (see build_windows_parts.sh) under Wine, in a Wine prefix of
# their own inside BUILD_DIR, made on the first run. Needs no display: Wine's null display driver
# serves the hidden window. Exit code 77 (the test's "skipped") when Wine or the programs are missing.
#   run_wine_tests.sh BUILD_DIR SAMPLES
# SAMPLES: a UTF-8 file of texts, one per line, that must encode to the bytes iconv makes of them.
set -uo pipefail
build_dir="$1"
samples="$2"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
if [ ! -x "$wine" ]; then
    echo "skipped: Wine is not installed (apt-get install wine64)"
    exit 77
fi
exe="$build_dir/test_win_platform.exe"
if [ ! -f "$exe" ] || [ ! -f "$build_dir/launch_standin.exe" ]; then
    echo "skipped: $exe was not built (is MinGW-w64 installed?)"
    exit 77
fi

export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
# Wine would offer to install its .NET and HTML engines into a new prefix; nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
stop_wine() { "$wineserver" -k 2>/dev/null; "$wineserver" -w 2>/dev/null; }
trap stop_wine EXIT

if [ ! -f "$WINEPREFIX/vantrel-prefix-ready" ]; then
    rm -rf "$WINEPREFIX"
    started=$SECONDS
    if ! timeout 300 "$wine" wineboot -i >/dev/null 2>&1; then
        echo "FAILED: wineboot -i could not make the prefix $WINEPREFIX"
        exit 1
    fi
    timeout 60 "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    stop_wine # the display driver is chosen when the server starts
    touch "$WINEPREFIX/vantrel-prefix-ready"
    echo "made the Wine prefix in $((SECONDS - started)) s"
fi

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

work="$build_dir/wine-work"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

echo "== checks"
timeout 600 "$wine" "$exe" checks || fail "checks (exit code $?)"

echo "== two-byte codes against iconv GB18030"
if timeout 120 "$wine" "$exe" two-byte pairs.gb decoded.txt; then
    iconv -f GB18030 -t UTF-8 pairs.gb >expected.txt || fail "iconv could not decode the two-byte codes"
    if ! cmp -s expected.txt decoded.txt; then
        fail "two-byte codes decode otherwise than iconv (line: code, iconv, ours):"
        paste -d ' ' <(od -An -v -tx1 -w3 pairs.gb) expected.txt decoded.txt | awk '$4 != $5' | head -20
    fi
else
    fail "two-byte (exit code $?)"
fi

echo "== sample texts against iconv GB18030"
cp "$samples" samples.txt
if iconv -f UTF-8 -t GB18030 samples.txt >samples.gb; then
    timeout 120 "$wine" "$exe" samples samples.txt samples.gb || fail "samples (exit code $?)"
else
    fail "iconv could not encode $samples"
fi

echo "== end of session"
timeout 120 "$wine" "$exe" session-end ready.txt saved.txt &
watcher=$!
for _ in $(seq 1 600); do
    [ -f ready.txt ] && break
    sleep 0.1
done
if [ -f ready.txt ]; then
    timeout 60 "$wine" wineboot -e >/dev/null 2>&1 || fail "wineboot -e (exit code $?)"
    wait "$watcher"
    [ -f saved.txt ] || fail "the program was ended before its exit path had run"
else
    fail "the session watcher did not start"
    kill "$watcher" 2>/dev/null
fi

if [ "$failed" -ne 0 ]; then
    echo "FAILED"
    exit 1
fi
echo "passed"
