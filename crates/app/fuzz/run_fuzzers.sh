#!/usr/bin/env bash
# Runs each fuzz target for a bounded time from its committed corpus.
#   run_fuzzers.sh BUILD_DIR [SECONDS_PER_TARGET]
# The targets are those the build lists in fuzz_targets.txt. New interesting
# inputs go to a scratch folder, not into the repo. An input that breaks a
# target is copied into the target's corpus folder as crash-<hash>, so that,
# once committed, every ordinary test run replays it; the script then exits
# non-zero.
set -euo pipefail

build_dir=$1/crates/app/fuzz
seconds=${2:-60}
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
while read -r name; do
  mkdir -p "$scratch/$name/corpus" "$scratch/$name/artifacts"
  echo "== fuzz_$name for ${seconds}s"
  if ! "$build_dir/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$scratch/$name/artifacts/" \
      "$scratch/$name/corpus" "$fuzz_dir/corpus/$name" </dev/null 2>"$scratch/$name/log"; then
    tail -n 60 "$scratch/$name/log"
    cp "$scratch/$name/artifacts/"* "$fuzz_dir/corpus/$name/" 2>/dev/null || true
    echo "fuzz_$name found a fault; the input is now in crates/app/fuzz/corpus/$name"
    status=1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$scratch/$name/log" || true
done < "$build_dir/fuzz_targets.txt"
exit $status
