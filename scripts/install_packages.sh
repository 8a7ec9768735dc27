#!/usr/bin/env bash
# Installs the Debian packages that a part of the build needs and that this
# machine lacks; does nothing when all are there. This is the one list of the
# project's packages: the README's commands and CI both call it.
#   scripts/install_packages.sh [tool|test|bench|ci]...
#     tool   build dashboard_cards in Release mode (the default)
#     test   build and run every test (the consumer tests use clang and pkg-config)
#     bench  run the benchmarks and the tool's comparison with jq
#     ci     everything CI runs: the tests, the sanitizer and fuzz builds,
#            the benchmarks' build, and the Windows build under Wine
set -euo pipefail

tool=(cmake g++ make nlohmann-json3-dev)
test=("${tool[@]}" libgtest-dev libgmock-dev libicu-dev unicode-data python3 chromium
  mandoc clang pkgconf)
bench=("${tool[@]}" libbenchmark-dev python3 jq hyperfine)
ci=("${test[@]}" libbenchmark-dev libclang-rt-14-dev
  googletest g++-mingw-w64-x86-64 wine wine64)

wanted=()
for group in "${@:-tool}"; do
  case $group in
    tool) wanted+=("${tool[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
    ci) wanted+=("${ci[@]}") ;;
    *)
      echo "install_packages.sh: unknown group '$group' (tool, test, bench or ci)" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
((${#missing[@]} == 0)) && exit 0

# Each package once, in the order first asked for.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
echo "installing: ${missing[*]}"
sudo=()
if ((EUID != 0)); then
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
