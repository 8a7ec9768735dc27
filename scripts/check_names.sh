#!/usr/bin/env bash
# Holds the tool's names to one style: runs clang-tidy's naming check, as
# crates/app/tools/.clang-tidy sets it, over every source file of the tool,
# and fails on any name out of style.
#   scripts/check_names.sh [BUILD_DIR]   (default build/dev, which must hold
#                                         compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/dev}
find crates/app/tools -name '*.cpp' -print0 |
  xargs -0 -n 8 -P "$(nproc)" clang-tidy -p "$build_dir" --quiet \
    --checks='-*,readability-identifier-naming' --extra-arg=-Wno-unknown-warning-option \
    --warnings-as-errors='readability-identifier-naming'
echo "names: every name of the tool is in style"
