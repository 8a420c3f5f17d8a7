#!/usr/bin/env bash
# Runs a command in an empty directory, with a camera file system of its own.
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
ZKVORA_ROOT=$scratch/root "$@"
