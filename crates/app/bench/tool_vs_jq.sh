#!/usr/bin/env bash
# Builds dashboard_cards and the simdjson floor program in Release mode and
# compares the tool, in each of its modes, with jq and the floor on generated
# files of 200,000 and 1,000,000 snapshots (kept in build/bench-data): time
# and peak memory.
# Usage: crates/app/bench/tool_vs_jq.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/../../.."
scripts/install_packages.sh bench
build=build/tool-bench
cmake --preset release -B "$build" -DZEPHRIN_DASHBOARD_BUILD_BENCHMARKS=ON > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target zephrin_dashboard_cards zephrin_dashboard_json_floor > /dev/null
python3 crates/app/bench/tool_vs_jq.py "$build/crates/app/tools/dashboard_cards/dashboard_cards" \
  "$build/crates/app/bench/json_floor" build/bench-data --runs "${1:-3}"
