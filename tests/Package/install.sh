#!/usr/bin/env bash
# install.sh CMAKE BUILD_DIR CC: the README's program builds and runs against an installation, by both means.
set -euo pipefail
"$1" --install "$2" --prefix "$PWD/prefix" >/dev/null
sed -n '/^```c$/,/^```$/{/^```/!p}' "$(dirname "$0")/../../README.md" >first.c

PKG_CONFIG_PATH=$(dirname "$(find "$PWD/prefix" -name zkvora.pc)")
export PKG_CONFIG_PATH
read -ra flags < <(pkg-config --cflags --libs zkvora)
"$3" -std=c99 -Wall -Werror first.c "${flags[@]}" -o first
./first

cat >CMakeLists.txt <<'END'
cmake_minimum_required(VERSION 3.25)
project(first C)
find_package(zkvora REQUIRED)
add_executable(first first.c)
target_link_libraries(first PRIVATE zkvora::zkvora)
END
"$1" -B build -G Ninja -DCMAKE_C_COMPILER="$3" -DCMAKE_PREFIX_PATH="$PWD/prefix" >/dev/null
"$1" --build build
build/first
