#!/usr/bin/env bash
# Lists the tests CTest skipped, with the reason each printed ("skipped: ..."), from the JUnit
# file that `ctest --output-junit` wrote. Fails when there is one: a test is skipped only when a
# program it needs is missing, and CI has installed them all.
# Usage: check-skips.sh JUNIT_FILE
set -euo pipefail
results=${1:?usage: check-skips.sh JUNIT_FILE}
[[ -f $results ]] || { echo "check-skips: $results is missing" >&2; exit 1; }

awk '
function text(line) {
    sub(/<\/system-out>.*/, "", line)
    gsub(/&lt;/, "<", line); gsub(/&gt;/, ">", line); gsub(/&quot;/, "\"", line)
    gsub(/&apos;/, "\047", line); gsub(/&amp;/, "\\&", line)
    return line
}
/<testcase / {
    name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
    skipped = /status="notrun"/; reason = ""
}
skipped && /skipped: / {
    line = $0; sub(/.*skipped: /, "", line)
    reason = reason (reason == "" ? "" : "; ") text(line)
}
skipped && /<\/testcase>/ {
    if (!count++) print "check-skips: tests skipped:" > "/dev/stderr"
    print "  " name ": " (reason == "" ? "no reason given" : reason) > "/dev/stderr"
}
END { exit count > 0 }
' "$results"
