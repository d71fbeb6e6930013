#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   tests/fuzz/run.sh [target ...]      FUZZ_SECONDS=60 per target by default
# Seeds come from tests/fuzz/corpus/<target>/; the growing corpus and any finding stay in
# build-fuzz/, so the repository's seeds do not change. Exits non-zero when a target found
# something; the finding's input is named in the output.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
all_targets=(profile_file_fuzzer split_descriptor_fuzzer checksum_file_fuzzer par2_reader_fuzzer
             language_fuzzer)
targets=("${@:-${all_targets[@]}}")

for tool in clang++; do
  command -v "$tool" >/dev/null || { echo "fuzzing needs $tool (apt-get install clang libclang-rt-14-dev)" >&2; exit 2; }
done
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKARVELIN_FUZZ=ON -DKARVELIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

failed=0
summary=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  log="$build/fuzz-findings/$target.log"
  mkdir -p "$corpus" "$findings"
  cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  # The shipped language files are the best seeds for their fuzzer.
  [[ $target == language_fuzzer ]] && cp -n src/lang/*.lng "$corpus"/
  echo "== $target: $seconds s"
  status=0
  QT_QPA_PLATFORM=offscreen "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
  runs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1 || true)
  if ((status != 0)); then
    failed=1
    grep -E 'ERROR|SUMMARY|Test unit written|^[a-z].*: ' "$log" | head -20 || true
    summary+=("$target: FINDING (see $log)")
  else
    summary+=("$target: ${runs:-no run count} without a finding")
  fi
done
printf '%s\n' "${summary[@]}"
exit "$failed"
