#!/usr/bin/env bash
# Wake-ups of the idle program: context switches of all its threads (from /proc/<pid>/task/*/status)
# over a stretch of time, once with the main window shown and once started hidden (后台运行 on).
# Run it on a desktop of its own:
#   tests/desktop/run-on-desktop.sh bench/idle_wakeups.sh [build folder] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds="${2:-30}"

switches() {
    local pid=$1 total=0 n
    for status in /proc/"$pid"/task/*/status; do
        n=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 } END { print s + 0 }' "$status" 2>/dev/null || echo 0)
        total=$((total + n))
    done
    echo "$total"
}

per_thread() {
    local pid=$1
    for task in /proc/"$pid"/task/*; do
        printf '%s %s %s\n' "$(basename "$task")" \
            "$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 } END { print s + 0 }' "$task/status")" \
            "$(cat "$task/comm")"
    done
}

measure() {
    local label=$1 background=$2
    local dir
    dir="$(mktemp -d)"
    cp "$build/vantrel" "$dir/vantrel"
    mkdir -m 700 "$dir/Data"
    # conf.ini in code page 936: calendars from a port where nobody listens, so nothing leaves the machine.
    printf '[软件设置]\r\nVersion=1.1.0\r\nFeedBaseUrl=http://127.0.0.1:9/\r\n[常规设置]\r\n后台运行=%s\r\n' \
        "$background" | iconv -f UTF-8 -t GB18030 >"$dir/Data/conf.ini"
    "$dir/vantrel" >"$dir/out.log" 2>&1 &
    local pid=$!
    # Past start-up, the wait for the missing calendars and the error toast.
    sleep 10
    local before after
    local threads_before
    threads_before="$(per_thread "$pid")"
    before=$(switches "$pid")
    sleep "$seconds"
    after=$(switches "$pid")
    echo "$label: $((after - before)) context switches in ${seconds} s =" \
        "$(awk -v d=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.2f", d / s }') per second"
    echo "  per thread (id name switches-in-the-stretch):"
    awk 'NR == FNR { before[$1] = $2; next }
         { name = $0; sub(/^[^ ]+ [^ ]+ /, "", name); printf "    %s %s %d\n", $1, name, $2 - before[$1] }' \
        <(echo "$threads_before") <(per_thread "$pid")
    kill -TERM "$pid"
    wait "$pid" || true
    rm -rf "$dir"
}

measure "window shown" "关"
measure "started hidden" "开"
