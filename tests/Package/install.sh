#!/usr/bin/env bash
# install.sh CMAKE BUILD_DIR CC: the README's program builds against an installation by both means, and
# prints what the README says.
set -euo pipefail
"$1" --install "$2" --prefix "$PWD/prefix" >/dev/null
readme=$(dirname "$0")/../../README.md
sed -n '/^```c$/,/^```$/{/^```/!p}' "$readme" >first.c
sed -n '/^```cmake$/,/^```$/{/^```/!p}' "$readme" >CMakeLists.txt
expected=$(sed -n 's/^It prints `\([^`]*\)`.*/\1/p' "$readme")
prints_as_the_readme_says() {
    local printed
    printed=$("$1")
    [[ $printed == "$expected" ]] || { echo "$1 printed \"$printed\" where the README says \"$expected\"" >&2 && false; }
}

PKG_CONFIG_PATH=$(dirname "$(find "$PWD/prefix" -name zkvora.pc)")
export PKG_CONFIG_PATH
read -ra flags < <(pkg-config --cflags --libs zkvora)
"$3" -std=c99 -Wall -Werror first.c "${flags[@]}" -o first
prints_as_the_readme_says ./first

"$1" -B build -G Ninja -DCMAKE_C_COMPILER="$3" -DCMAKE_PREFIX_PATH="$PWD/prefix" >/dev/null
"$1" --build build
prints_as_the_readme_says build/first
