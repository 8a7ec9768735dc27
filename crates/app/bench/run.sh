#!/usr/bin/env bash
# Builds the benchmarks in Release mode, runs them with their floors
# interleaved (so drift on a shared machine hits both sides alike), and
# prints the ratios. Usage: crates/app/bench/run.sh [repetitions]
set -euo pipefail
cd "$(dirname "$0")/../../.."
cmake --preset bench > /dev/null
cmake --build --preset bench > /dev/null
out=build/bench/projection_bench.json
build/bench/crates/app/bench/projection_bench \
  --benchmark_repetitions="${1:-10}" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json > /dev/null
python3 crates/app/bench/ratios.py "$out"
