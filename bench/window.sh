#!/bin/bash
# The window's automatic split against karvelin-cli, under Xvfb, on a warm page cache.
#
#   bench/window.sh [BUILD_DIR [WORK_DIR]]
#
# BUILD_DIR holds karvelin and karvelin-cli, default "build". WORK_DIR takes the test files,
# default BUILD_DIR/bench-window. DISPLAY_NUMBER (default 94) is the Xvfb display used; one is
# started there when none answers. ROUNDS (default 5) sets the rounds per case.
#
# Cases: 999 parts of 1000 bytes into a folder already holding 2000 files, and a 1 GiB file in
# 100 MiB parts. The window runs from a copy of the program folder with its own settings file:
# automatic split, same folder, the part size as default. Its closing message is answered with
# Enter as soon as it shows. Times, wall seconds from the program's start:
#   startup  the main window shows (no file given)
#   begun    the split has begun (its descriptor appears)
#   message  the closing message shows (the split is done)
#   exit     the program has ended after the message was answered
# Prints a Markdown report for bench/RESULTS.md.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$source_dir/build}")
work_dir=$(realpath -m "${2:-$build_dir/bench-window}")
rounds=${ROUNDS:-5}
display=:${DISPLAY_NUMBER:-94}
export DISPLAY=$display

for tool in xdotool xwininfo; do
    command -v $tool >/dev/null || apt-get install -y xdotool x11-utils >/dev/null
done
if ! xwininfo -root >/dev/null 2>&1; then
    Xvfb "$display" -screen 0 1400x1000x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done
fi

program=$work_dir/program
many=$work_dir/many
large=$work_dir/large
rm -rf "$program" "$many"
mkdir -p "$program" "$many" "$large"
cp "$build_dir/karvelin" "$build_dir"/*.lng "$build_dir/karvelin.hlp" "$program/"
cp "$source_dir/src/app/desktop/help/whatsnew.htm" "$program/" 2>/dev/null || true
cleanup() {
    rm -rf "$program" "$many" "$large"/big.0* "$large"/big.KVL "$large"/big.bat
    if [[ -n ${xvfb_pid:-} ]]; then kill "$xvfb_pid"; fi
}
trap cleanup EXIT

pad=$(printf '%01000d' 0)
for i in $(seq -w 1 2000); do printf '%s' "$pad" >"$many/other$i.txt"; done
head -c 999000 /dev/urandom >"$many/small.bin"
if [[ $(stat -c %s "$large/big.bin" 2>/dev/null || echo 0) != $((1024 * 1024 * 1024)) ]]; then
    head -c 1G /dev/urandom >"$large/big.bin"
fi
cat "$large/big.bin" >/dev/null

# settings FOLDER PART_SIZE: the window splits what it is given, into its own folder.
settings() {
    printf '[Options]\r\nAutomatic=1\r\nDstSize=%s\r\nBatch=1\r\nSplitSel=0\r\n[Paths]\r\nSrcDst=1\r\nSrc=%s\r\nDst=%s\r\n' \
        "$2" "$1" "$1" >"$program/karvelin.INI"
}

# Every part of a set of up to 999, and its descriptor, batch and checksum files.
clean_parts() { rm -f "$1".[0-9][0-9][0-9] "$1".KVL "$1".bat "$1".sha256; sync; }

now() { date +%s.%N; }

# stuck PID WHAT: a window that waits on something unexpected (a message box) is shown and ended.
stuck() {
    import -window root "$work_dir/stuck.png" 2>/dev/null || true
    kill "$1"
    echo "$2; the screen is in $work_dir/stuck.png" >&2
    exit 1
}

# windows PID: the number of visible top-level windows of the process.
windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }

# window_run FILE: "begun message exit" seconds of one automatic split of FILE; begun is when its
# descriptor appears, which the split writes first.
window_run() {
    local start pid begun shown box descriptor=${1%.*}.KVL waited=0
    start=$(now)
    "$program/karvelin" "$1" >/dev/null 2>>"$work_dir/window.log" &
    pid=$!
    until [[ -e $descriptor ]]; do
        kill -0 "$pid" 2>/dev/null || { echo "the window ended before splitting" >&2; exit 1; }
        ((++waited < 15000)) || stuck "$pid" "no split within 30 s"
        sleep 0.002
    done
    begun=$(now)
    # The main window, then the closing message beside it.
    until [[ $(windows "$pid") -ge 2 ]]; do
        kill -0 "$pid" 2>/dev/null || { echo "the window ended without its message" >&2; exit 1; }
        ((++waited < 6000)) || stuck "$pid" "no closing message within a minute"
        # Each look is a connection to the X server; many at once make it refuse new clients.
        sleep 0.01
    done
    shown=$(now)
    box=$(xdotool search --onlyvisible --pid "$pid" | tail -1)
    xdotool windowfocus --sync "$box" key Return
    wait "$pid"
    echo "$(echo "$begun - $start" | bc) $(echo "$shown - $start" | bc) $(echo "$(now) - $start" | bc)"
}

# startup_run: seconds until the main window shows, with no file given.
startup_run() {
    local start pid shown
    start=$(now)
    "$program/karvelin" >/dev/null 2>>"$work_dir/window.log" &
    pid=$!
    until [[ $(windows "$pid") -ge 1 ]]; do
        kill -0 "$pid" 2>/dev/null || { echo "the window ended at its start" >&2; exit 1; }
        sleep 0.01
    done
    shown=$(now)
    kill "$pid"
    wait "$pid" || true
    echo "$shown - $start" | bc
}

cli_run() {
    local start
    start=$(now)
    "$build_dir/karvelin-cli" split "$1" --size "$2" >/dev/null
    echo "$(now) - $start" | bc
}

median() { sort -g | awk '{v[NR]=$1} END {printf "%.3f", v[int((NR+1)/2)]}'; }

declare -A results
# bench_case NAME FILE PART_SIZE
bench_case() {
    local name=$1 file=$2 size=$3 base=${2%.*}
    settings "$(dirname "$file")" "$size"
    : >"$work_dir/$name.cli"
    : >"$work_dir/$name.window"
    for _ in $(seq "$rounds"); do
        clean_parts "$base"
        cli_run "$file" "$size" >>"$work_dir/$name.cli"
        clean_parts "$base"
        window_run "$file" >>"$work_dir/$name.window"
        [[ -f $base.KVL ]] || { echo "$name: no parts written" >&2; exit 1; }
    done
    results[$name.cli]=$(median <"$work_dir/$name.cli")
    results[$name.begun]=$(cut -d' ' -f1 "$work_dir/$name.window" | median)
    results[$name.message]=$(cut -d' ' -f2 "$work_dir/$name.window" | median)
    results[$name.exit]=$(cut -d' ' -f3 "$work_dir/$name.window" | median)
    clean_parts "$base"
}

settings "$many" 1000
: >"$work_dir/startup"
for _ in $(seq "$rounds"); do startup_run >>"$work_dir/startup"; done
startup=$(median <"$work_dir/startup")

bench_case many "$many/small.bin" 1000
bench_case large "$large/big.bin" 104857600

verdict() { if (($(echo "$1 <= $2" | bc))); then echo met; else echo "NOT met"; fi; }
many_goal=$(printf '%.3f' "$(echo "2 * ${results[many.cli]} + 1" | bc)")
large_goal=$(printf '%.3f' "$(echo "1.3 * ${results[large.cli]} + $startup" | bc)")

cat <<EOF
Machine: $(nproc) CPUs, $(awk '/MemTotal/ {printf "%.0f GiB RAM", $2 / 1048576}' /proc/meminfo),
file system $(df --output=fstype "$work_dir" | tail -1), Xvfb $display without a window manager.
Medians of $rounds rounds, wall seconds from the program's start.

| Run | karvelin-cli | window: split begins | window: closing message shows | window: program ended |
|---|---|---|---|---|
| 999 parts of 1000 bytes, 2000 files in the folder | ${results[many.cli]} | ${results[many.begun]} | ${results[many.message]} | ${results[many.exit]} |
| 1 GiB into 100 MiB parts | ${results[large.cli]} | ${results[large.begun]} | ${results[large.message]} | ${results[large.exit]} |
| window start-up alone (main window shows, no file given) | | | $startup | |

| Goal | Limit s | Measured s (closing message) | |
|---|---|---|---|
| 999 parts ≤ 2 × CLI + 1 s | $many_goal | ${results[many.message]} | $(verdict "${results[many.message]}" "$many_goal") |
| 1 GiB ≤ 1.3 × CLI + start-up | $large_goal | ${results[large.message]} | $(verdict "${results[large.message]}" "$large_goal") |
EOF
