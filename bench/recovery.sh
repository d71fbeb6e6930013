#!/bin/bash
# Recovery data: karvelin-cli split --recovery against GNU split followed by par2 create with the
# same part size as slice size and the same count, and karvelin-cli repair of five lost parts
# against par2 repair, on a warm page cache. 1 GiB in 100 parts, N = 5.
#
#   bench/recovery.sh [BUILD_DIR [WORK_DIR]]       ROUNDS (default 3)
# `taskset -c 0,1 bench/recovery.sh` gives the figures on two cores. Prints Markdown rows.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$source_dir/build}")
work_dir=$(realpath -m "${2:-$build_dir/bench-work}")
rounds=${ROUNDS:-3}
cli=$build_dir/karvelin-cli
command -v par2 >/dev/null || { echo "needs par2 (apt-get install par2)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || apt-get install -y time >/dev/null

mkdir -p "$work_dir"
source_file=$work_dir/random.bin
if [[ $(stat -c %s "$source_file" 2>/dev/null || echo 0) != $((1024 * 1024 * 1024)) ]]; then
    head -c 1G /dev/urandom >"$source_file"
fi
size=$(stat -c %s "$source_file")
part=$(((size + 99) / 100))
slice=$(((part + 3) / 4 * 4))
cores=$(nproc)
trap 'rm -rf "$work_dir"/rec-*' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# seconds NAME COMMAND...: the wall time and peak KiB of COMMAND, appended to NAME's list.
declare -A wall peak
seconds() {
    local name=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work_dir/rec-time" "$@" >/dev/null 2>&1
    read -r w m <"$work_dir/rec-time"
    wall[$name]+="$w "
    peak[$name]+="$m "
}

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

lose_five() {
    rm -f "$1"/random.001 "$1"/random.025 "$1"/random.050 "$1"/random.075 "$1"/random.100
}

for ((round = 1; round <= rounds; round++)); do
    rm -rf "$work_dir"/rec-k "$work_dir"/rec-p "$work_dir"/rec-plain
    mkdir -p "$work_dir"/rec-k "$work_dir"/rec-p "$work_dir"/rec-plain
    sync
    seconds karvelin-split "$cli" split "$source_file" --size "$part" --to "$work_dir/rec-k" \
        --no-batch --recovery 5
    seconds split-only split -b "$part" -a 3 --numeric-suffixes=1 "$source_file" \
        "$work_dir/rec-p/random."
    seconds par2-create par2 create -q -t"$cores" -s"$slice" -c5 "$work_dir/rec-p/random.par2" \
        "$work_dir"/rec-p/random.[0-9][0-9][0-9]
    seconds karvelin-plain "$cli" split "$source_file" --size "$part" --to "$work_dir/rec-plain" \
        --no-batch --no-checksum
    lose_five "$work_dir/rec-k"
    lose_five "$work_dir/rec-p"
    seconds karvelin-repair "$cli" repair "$work_dir/rec-k/random.KVL"
    seconds par2-repair par2 repair -q -t"$cores" "$work_dir/rec-p/random.par2"
    cmp -s "$work_dir/rec-k/random.001" "$work_dir/rec-p/random.001" || { echo "repairs differ" >&2; exit 1; }
done

split_total=$(awk -v a="$(median "${wall[split-only]}")" -v b="$(median "${wall[par2-create]}")" 'BEGIN {print a + b}')
echo "Cores usable: $cores; load before: $load_before; medians of $rounds rounds, wall seconds (peak RSS MiB)"
echo
echo "| What | Karvelin | GNU split + par2 | Ratio |"
echo "|---|---|---|---|"
printf '| split 1 GiB into 100 parts with recovery for 5 | %s (%d) | %s + %s = %s | %.2f |\n' \
    "$(median "${wall[karvelin-split]}")" $(($(median "${peak[karvelin-split]}") / 1024)) \
    "$(median "${wall[split-only]}")" "$(median "${wall[par2-create]}")" "$split_total" \
    "$(awk -v a="$(median "${wall[karvelin-split]}")" -v b="$split_total" 'BEGIN {print a / b}')"
printf '| repair 5 lost parts | %s (%d) | %s | %.2f |\n' \
    "$(median "${wall[karvelin-repair]}")" $(($(median "${peak[karvelin-repair]}") / 1024)) \
    "$(median "${wall[par2-repair]}")" \
    "$(awk -v a="$(median "${wall[karvelin-repair]}")" -v b="$(median "${wall[par2-repair]}")" 'BEGIN {print a / b}')"
printf '| split without recovery (no checksum file) | %s | split alone: %s | %.2f |\n' \
    "$(median "${wall[karvelin-plain]}")" "$(median "${wall[split-only]}")" \
    "$(awk -v a="$(median "${wall[karvelin-plain]}")" -v b="$(median "${wall[split-only]}")" 'BEGIN {print a / b}')"
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
