#!/usr/bin/env bash
# Wake-ups of the idle program: context switches of all its threads (from /proc/<pid>/task/*/status)
# over a stretch of time, once with the main window shown and once started hidden (后台运行 on). A
# wake-up is a voluntary switch (a thread that waited and was woken); involuntary switches (a running
# thread preempted, such as by the X server it has just sent a repaint) are counted beside them.
# Run it on a desktop of its own:
#   tests/desktop/run-on-desktop.sh bench/idle_wakeups.sh [build folder] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds="${2:-30}"

per_thread() {
    local pid=$1
    for task in /proc/"$pid"/task/*; do
        printf '%s %s %s %s\n' "$(basename "$task")" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")" \
            "$(awk '/^nonvoluntary_ctxt_switches/ { print $2 }' "$task/status")" \
            "$(cat "$task/comm")"
    done
}

measure() {
    local label=$1 background=$2
    local dir
    dir="$(mktemp -d)"
    cp "$build/vantrel" "$dir/vantrel"
    mkdir -m 700 "$dir/Data" "$dir/update"
    # An update document with nothing new, served on 127.0.0.1, so start-up completes without a message; it
    # asks for background checks, so the background update worker waits out its pause all the while.
    printf '{"latestVersion": "1.1.0", "versions": [], "announcements": {"软件公告": "欢迎使用"}, "backgroundCheck": true}' \
        >"$dir/update/update.json"
    python3 scripts/demo-server.py --port-file "$dir/port" --update-dir "$dir/update" >/dev/null 2>&1 &
    local server=$!
    while [ ! -s "$dir/port" ]; do sleep 0.1; done
    # conf.ini in code page 936: calendars from a port where nobody listens, so nothing leaves the machine.
    printf '[软件设置]\r\nVersion=1.1.0\r\nFeedBaseUrl=http://127.0.0.1:9/\r\nUpdateUrl=http://127.0.0.1:%s/update/update.json\r\n[常规设置]\r\n后台运行=%s\r\n' \
        "$(cat "$dir/port")" "$background" | iconv -f UTF-8 -t GB18030 >"$dir/Data/conf.ini"
    "$dir/vantrel" >"$dir/out.log" 2>&1 &
    local pid=$!
    # Past start-up, the wait for the missing calendars and the error toast.
    sleep 10
    local before after
    before="$(per_thread "$pid")"
    sleep "$seconds"
    after="$(per_thread "$pid")"
    # Threads present at the end, each with its switches in the stretch (a thread that ended in the
    # stretch, such as an idle pool thread expiring, is not counted).
    awk -v label="$label" -v seconds="$seconds" '
        NR == FNR { woken[$1] = $2; preempted[$1] = $3; next }
        {
            name = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", name)
            wakeups = $2 - ($1 in woken ? woken[$1] : 0)
            involuntary = $3 - ($1 in preempted ? preempted[$1] : 0)
            total += wakeups
            others += involuntary
            lines = lines sprintf("    %s %s %d %d\n", $1, name, wakeups, involuntary)
        }
        END {
            printf "%s: %d wake-ups in %d s = %.2f per second (and %.2f involuntary switches per second)\n",
                label, total, seconds, total / seconds, others / seconds
            printf "  per thread (id name wake-ups involuntary):\n%s", lines
        }' <(echo "$before") <(echo "$after")
    kill -TERM "$pid"
    wait "$pid" || true
    kill -TERM "$server"
    wait "$server" || true
    rm -rf "$dir"
}

measure "window shown" "关"
measure "started hidden" "开"
