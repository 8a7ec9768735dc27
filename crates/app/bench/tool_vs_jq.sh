#!/usr/bin/env bash
# Builds dashboard_cards in Release mode and compares it with jq on
# generated files of 200,000 and 1,000,000 snapshots (kept in
# build/bench-data). Usage: crates/app/bench/tool_vs_jq.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/../../.."
scripts/install_packages.sh bench
cmake --workflow --preset release > /dev/null
python3 crates/app/bench/tool_vs_jq.py build/release/crates/app/tools/dashboard_cards/dashboard_cards \
  build/bench-data --runs "${1:-3}"
