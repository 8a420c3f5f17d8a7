#!/usr/bin/env bash
# exports.sh NM LIBRARY: the library's dynamic symbols are those of the lists, and each has a public declaration.
set -euo pipefail
here=$(dirname "$0")
export LC_ALL=C

"$1" --dynamic --defined-only --format=just-symbols "$2" | sort >exported
sort "$here"/exports/*.txt | diff - exported

grep -ohE '\b(kro|zkvorau)[A-Za-z0-9_]+\(' "$here"/../../include/zkvora/*.h | tr -d '(' | sort -u >declared
grep -E '^(kro|zkvorau)' exported | diff - declared
