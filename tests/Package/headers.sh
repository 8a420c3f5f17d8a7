#!/usr/bin/env bash
# headers.sh CC CXX: each public header compiles on its own, and can be included twice.
set -euo pipefail
include=$(dirname "$0")/../../include
strict=(-fsyntax-only -pedantic -Wall -Wextra -Werror -I "$include")

for header in "$include"/zkvora/*.h; do
    printf '#include <zkvora/%s>\n' "${header##*/}" "${header##*/}" >user.c
    echo 'int main(void) { return 0; }' >>user.c
    "$1" -std=c99 "${strict[@]}" user.c
    "$2" -std=c++11 -x c++ "${strict[@]}" user.c
done
