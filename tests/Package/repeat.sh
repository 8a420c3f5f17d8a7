#!/usr/bin/env bash
# Runs a command COUNT times; each run must succeed and say nothing of a sanitizer's.
#
#     repeat.sh COUNT COMMAND...
set -uo pipefail
count=$1
shift
for ((run = 1; run <= count; ++run)); do
    output=$("$@" 2>&1)
    result=$?
    if ((result != 0)) || grep -qE 'Sanitizer|runtime error' <<<"$output"; then
        echo "run $run of $count ended with $result:"
        echo "$output"
        exit 1
    fi
done
echo "$count of $count runs were clean"
