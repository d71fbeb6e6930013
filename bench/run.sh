#!/bin/bash
# Throughput and memory of karvelin-cli against the standard tools, on a warm page cache, and
# the time until the bytes are on the disk (a sync after the command, timed with it).
#
#   bench/run.sh [BUILD_DIR [WORK_DIR]]
#
# BUILD_DIR holds (or gets) karvelin-cli, default "build". WORK_DIR is where the 1 GiB test file
# and all outputs go, default BUILD_DIR/bench-work; every tool writes into the same file system.
# ROUNDS (default 7) sets the number of rounds. Prints a Markdown report for bench/RESULTS.md.
# `taskset -c 0,1 bench/run.sh` gives the figures on two cores: the report counts the CPUs the
# run may use.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$source_dir/build}")
work_dir=$(realpath -m "${2:-$build_dir/bench-work}")
rounds=${ROUNDS:-7}
part_bytes=$((100 * 1024 * 1024))

if [[ ! -x /usr/bin/time ]]; then
    apt-get install -y time >/dev/null
fi
cli=$build_dir/karvelin-cli
removable_split=$build_dir/karvelin-bench-removable-split
# Brought up to date every time: the helper is not part of the default build, and a stale one
# would time an older split.
if [[ ! -f $build_dir/CMakeCache.txt ]]; then
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" --target karvelin-cli karvelin-bench-removable-split \
    -j"$(nproc)" >/dev/null

mkdir -p "$work_dir"
source_file=$work_dir/random.bin
small_file=$work_dir/small.bin
if [[ $(stat -c %s "$source_file" 2>/dev/null || echo 0) != $((1024 * 1024 * 1024)) ]]; then
    head -c 1G /dev/urandom >"$source_file"
fi
head -c 1M /dev/urandom >"$small_file"
# 999 parts of 1000 bytes: the work done per part, against GNU split's.
many_file=$work_dir/many.bin
head -c 999000 /dev/urandom >"$many_file"
# Named per run, so that two runs at once do not remove each other's copy.
tmpfs_file=/dev/shm/karvelin-bench-random-$$.bin
cp "$source_file" "$tmpfs_file"
# The test file stays for the next run; the outputs go.
trap 'rm -rf "$tmpfs_file" "$timings" "$work_dir"/*-split "$work_dir"/*-join "$work_dir/cp" \
    "$work_dir"/*-flushed "$work_dir"/*-delete "$work_dir/delete-parts"' EXIT
timings=$work_dir/timings
rm -rf "$timings"
mkdir -p "$timings"

# A clean output folder, written back before the clock starts so that earlier runs' write-back
# does not land on this one.
fresh() {
    rm -rf "$work_dir/$1"
    mkdir -p "$work_dir/$1"
    sync
}

# measure NAME COMMAND...: runs COMMAND, which writes into the fresh folder WORK_DIR/NAME, and
# appends "wall system user peak-KiB" to timings/NAME.
measure() {
    local name=$1
    shift
    fresh "$name"
    /usr/bin/time -f "%e %S %U %M" -o "$timings/once" "$@" >/dev/null
    cat "$timings/once" >>"$timings/$name"
}

# karvelin_split_of NAME SOURCE [OPTION...]
karvelin_split_of() {
    local name=$1 source=$2
    shift 2
    measure "$name" "$cli" split "$source" --size "$part_bytes" --to "$work_dir/$name" --no-batch "$@"
}

gnu_split() {
    measure gnu-split split -b "$part_bytes" "$source_file" "$work_dir/gnu-split/random.bin."
}
karvelin_split() { karvelin_split_of karvelin-split "$source_file"; }
cat_join() {
    measure cat-join sh -c 'cat "$1"/random.0* >"$2"/random.bin' sh \
        "$work_dir/karvelin-split" "$work_dir/cat-join"
}
karvelin_join() {
    measure karvelin-join "$cli" join "$work_dir/karvelin-split/random.KVL" \
        --to "$work_dir/karvelin-join"
}
# Without the checksum file: the split hashes nothing, and the join has nothing to compare with.
unchecked_split() { karvelin_split_of unchecked-split "$source_file" --no-checksum; }
unchecked_join() {
    measure unchecked-join "$cli" join "$work_dir/unchecked-split/random.KVL" \
        --to "$work_dir/unchecked-join"
}
# With --delete the joined file is flushed before the parts go, so its match is cat followed by
# flushing the file (sync -d). The parts to delete are a copy, made before the clock starts.
cat_join_flushed() {
    measure cat-join-flushed sh -c 'cat "$1"/random.0* >"$2"/random.bin && sync -d "$2"/random.bin' \
        sh "$work_dir/karvelin-split" "$work_dir/cat-join-flushed"
}
karvelin_join_delete() {
    rm -rf "$work_dir/delete-parts"
    cp -r "$work_dir/karvelin-split" "$work_dir/delete-parts"
    measure karvelin-join-delete "$cli" join "$work_dir/delete-parts/random.KVL" \
        --to "$work_dir/karvelin-join-delete" --delete
}
plain_cp() { measure cp cp "$source_file" "$work_dir/cp/random.bin"; }
# From tmpfs into the work folder the kernel will not copy across file systems, so this times
# the buffered copy instead.
buffered_split() { karvelin_split_of buffered-split "$tmpfs_file"; }
small_split() { karvelin_split_of small-split "$small_file"; }
gnu_many_split() { measure gnu-many-split split -b 1000 "$many_file" "$work_dir/gnu-many-split/many.bin."; }
many_split() {
    measure many-split "$cli" split "$many_file" --size 1000 --to "$work_dir/many-split" --no-batch
}
many_runs() {
    if ((round % 2)); then gnu_many_split; many_split; else many_split; gnu_many_split; fi
}

# Time to disk: the command and then a sync, on the clock together.
synced() {
    local name=$1
    shift
    measure "$name" sh -c '"$@" && sync' sh "$@"
}
synced_gnu_split() {
    synced synced-gnu-split split -b "$part_bytes" "$source_file" \
        "$work_dir/synced-gnu-split/random.bin."
}
synced_karvelin_split() {
    synced synced-karvelin-split "$cli" split "$source_file" --size "$part_bytes" \
        --to "$work_dir/synced-karvelin-split" --no-batch
}
# As onto a stick: write-back started as the bytes go, every part flushed.
removable_karvelin_split() {
    synced removable-karvelin-split "$removable_split" "$source_file" \
        "$work_dir/removable-karvelin-split" "$part_bytes"
}
# As onto a USB hard disk (its medium reported fixed, its bus hot-pluggable), through the real
# drive check: every file and its folder on the disk before the closing message.
hotplug=$source_dir/tests/support/as_hot_pluggable.sh
hotplug_karvelin_split() {
    synced hotplug-karvelin-split "$hotplug" usb-disk "$work_dir/hotplug-karvelin-split" "$cli" \
        split "$source_file" --size "$part_bytes" --to "$work_dir/hotplug-karvelin-split" --no-batch
}
hotplug_karvelin_join() {
    synced hotplug-karvelin-join "$hotplug" usb-disk "$work_dir/hotplug-karvelin-join" "$cli" \
        join "$work_dir/karvelin-split/random.KVL" --to "$work_dir/hotplug-karvelin-join"
}
synced_cat_join() {
    measure synced-cat-join sh -c 'cat "$1"/random.0* >"$2"/random.bin && sync' sh \
        "$work_dir/karvelin-split" "$work_dir/synced-cat-join"
}
synced_karvelin_join() {
    synced synced-karvelin-join "$cli" join "$work_dir/karvelin-split/random.KVL" \
        --to "$work_dir/synced-karvelin-join"
}
durable_runs() {
    if ((round % 2)); then
        synced_gnu_split; synced_karvelin_split; removable_karvelin_split; hotplug_karvelin_split
        synced_cat_join; synced_karvelin_join; hotplug_karvelin_join
    else
        hotplug_karvelin_split; removable_karvelin_split; synced_karvelin_split; synced_gnu_split
        hotplug_karvelin_join; synced_karvelin_join; synced_cat_join
    fi
}

load_at_start=$(cut -d' ' -f1 /proc/loadavg)
# Warm the page cache and every program once, then rounds of pairs; the order within a pair
# alternates so that neither side always runs second.
cat "$source_file" >/dev/null
gnu_split; karvelin_split; cat_join; karvelin_join; plain_cp; buffered_split; small_split
unchecked_split; unchecked_join
cat_join_flushed; karvelin_join_delete
round=1 durable_runs
round=1 many_runs
rm -rf "$timings"/*
for round in $(seq "$rounds"); do
    if ((round % 2)); then
        gnu_split; karvelin_split; cat_join; karvelin_join; unchecked_split; unchecked_join
    else
        karvelin_split; gnu_split; karvelin_join; cat_join; unchecked_join; unchecked_split
    fi
    plain_cp
    buffered_split
    small_split
    cat_join_flushed
    karvelin_join_delete
    durable_runs
    many_runs
done
for joined in karvelin-join unchecked-join karvelin-join-delete synced-karvelin-join \
    hotplug-karvelin-join; do
    cmp -s "$source_file" "$work_dir/$joined/random.bin" || {
        echo "karvelin-cli join did not rebuild the source ($joined)" >&2
        exit 1
    }
done
for split_folder in removable-karvelin-split hotplug-karvelin-split; do
    cat "$work_dir/$split_folder"/random.0* | cmp -s "$source_file" - || {
        echo "the split as onto a pullable drive did not cut the source ($split_folder)" >&2
        exit 1
    }
done

# median NAME FIELD: the median of one column over all rounds.
median() {
    cut -d' ' -f"$2" "$timings/$1" | sort -g | awk '{v[NR] = $1} END {
        print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
wall() { median "$1" 1; }
best() { cut -d' ' -f1 "$timings/$1" | sort -g | head -1; }
sys() { median "$1" 2; }
rss_mib() { awk -v k="$(median "$1" 4)" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
at_most() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "MISSED" }'; }
below() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v < limit) ? "met" : "MISSED" }'; }

split_ratio=$(ratio "$(wall unchecked-split)" "$(wall gnu-split)")
join_ratio=$(ratio "$(wall unchecked-join)" "$(wall cat-join)")
checked_split_ratio=$(ratio "$(wall karvelin-split)" "$(wall gnu-split)")
checked_join_ratio=$(ratio "$(wall karvelin-join)" "$(wall cat-join)")
split_sys_ratio=$(ratio "$(sys karvelin-split)" "$(sys cp)")
join_sys_ratio=$(ratio "$(sys karvelin-join)" "$(sys cp)")
many_ratio=$(ratio "$(wall many-split)" "$(wall gnu-many-split)")
synced_split_ratio=$(ratio "$(wall synced-karvelin-split)" "$(wall synced-gnu-split)")
removable_split_ratio=$(ratio "$(wall removable-karvelin-split)" "$(wall synced-gnu-split)")
synced_join_ratio=$(ratio "$(wall synced-karvelin-join)" "$(wall synced-cat-join)")
hotplug_split_ratio=$(ratio "$(wall hotplug-karvelin-split)" "$(wall synced-gnu-split)")
hotplug_join_ratio=$(ratio "$(wall hotplug-karvelin-join)" "$(wall synced-cat-join)")
rss_difference=$(awk -v a="$(median karvelin-split 4)" -v b="$(median small-split 4)" \
    'BEGIN { d = (a - b) / 1024; printf "%.1f", (d < 0) ? -d : d }')
largest_rss=$(awk -v a="$(rss_mib karvelin-split)" -v b="$(rss_mib small-split)" \
    'BEGIN { print (a > b) ? a : b }')

row() {
    printf '| %s | %s | %s | %s | %s |\n' "$1" "$(wall "$2")" "$(best "$2")" "$(sys "$2")" \
        "$(rss_mib "$2")"
}

cat <<EOF
## $(date -u '+%Y-%m-%d %H:%M UTC')

Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'),
$(awk '/MemTotal/ { printf "%.0f GiB RAM", $2 / 1048576 }' /proc/meminfo), kernel $(uname -r),
file system $(findmnt -n -o FSTYPE --target "$work_dir") ($(df --output=source "$work_dir" | tail -1)),
$(split --version | head -1), load average $load_at_start at the start and
$(cut -d' ' -f1 /proc/loadavg) at the end. 1 GiB random file, 100 MiB parts; medians of $rounds
rounds unless marked best.

| Run | Wall s | Best wall s | System s | Peak RSS MiB |
|---|---|---|---|---|
$(row "GNU split -b 100M" gnu-split)
$(row "karvelin-cli split --no-batch (checksum file written)" karvelin-split)
$(row "karvelin-cli split --no-batch --no-checksum" unchecked-split)
$(row "cat of the parts into one file" cat-join)
$(row "karvelin-cli join (every part verified)" karvelin-join)
$(row "karvelin-cli join of a set without checksum file" unchecked-join)
$(row "cat of the parts, then sync -d of the file" cat-join-flushed)
$(row "karvelin-cli join --delete (flushed before the parts go)" karvelin-join-delete)
$(row "cp of the file (the limit)" cp)
$(row "karvelin-cli split, source on tmpfs (buffered copy)" buffered-split)
$(row "karvelin-cli split of a 1 MiB file" small-split)
$(row "GNU split -b 1000 of 999000 bytes (999 parts)" gnu-many-split)
$(row "karvelin-cli split --no-batch of 999000 bytes into 999 parts (checksum file written)" many-split)

Time to disk: each command followed by \`sync\`, timed together.

| Run | Wall s | Best wall s | System s | Peak RSS MiB |
|---|---|---|---|---|
$(row "GNU split -b 100M; sync" synced-gnu-split)
$(row "karvelin-cli split --no-batch; sync" synced-karvelin-split)
$(row "karvelin split as onto a removable drive (write-back as it goes, parts flushed); sync" removable-karvelin-split)
$(row "cat of the parts into one file; sync" synced-cat-join)
$(row "karvelin-cli join; sync" synced-karvelin-join)
$(row "karvelin-cli split onto a USB hard disk (every file flushed); sync" hotplug-karvelin-split)
$(row "karvelin-cli join onto a USB hard disk (flushed before the message); sync" hotplug-karvelin-join)

| Goal | Measured | |
|---|---|---|
| split with checksums ≤ 0.75 × GNU split wall time | $checked_split_ratio × | $(at_most "$checked_split_ratio" 0.75) |
| join with verification ≤ 1.0 × cat wall time | $checked_join_ratio × | $(at_most "$checked_join_ratio" 1.0) |
| split without checksums ≤ 0.7 × GNU split wall time | $split_ratio × | $(at_most "$split_ratio" 0.7) |
| join without checksum file ≤ 0.95 × cat wall time | $join_ratio × | $(at_most "$join_ratio" 0.95) |
| split; sync against GNU split; sync (no goal) | $synced_split_ratio × | |
| split as onto a stick; sync against GNU split; sync (no goal) | $removable_split_ratio × | |
| join; sync against cat; sync (no goal) | $synced_join_ratio × | |
| split onto a USB hard disk; sync ≤ 1.0 × GNU split; sync | $hotplug_split_ratio × | $(at_most "$hotplug_split_ratio" 1.0) |
| join onto a USB hard disk; sync ≤ 1.0 × cat; sync | $hotplug_join_ratio × | $(at_most "$hotplug_join_ratio" 1.0) |
| 999 parts of 1000 bytes ≤ 1.3 × GNU split wall time | $many_ratio × | $(at_most "$many_ratio" 1.3) |
| split system time ≤ 1.2 × cp's | $split_sys_ratio × | $(at_most "$split_sys_ratio" 1.2) |
| join system time ≤ 1.2 × cp's | $join_sys_ratio × | $(at_most "$join_sys_ratio" 1.2) |
| peak RSS of 1 MiB and 1 GiB split within 2 MiB | $rss_difference MiB apart | $(at_most "$rss_difference" 2) |
| peak RSS below 16 MiB | $largest_rss MiB | $(below "$largest_rss" 16) |
EOF
