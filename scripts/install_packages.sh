#!/usr/bin/env bash
# Installs the Debian packages that a part of the build needs and that this
# machine lacks; does nothing when all are there. This is the one list of the
# project's packages: the README's commands and CI both call it.
#   scripts/install_packages.sh [tool|test|bench|package|docs|ci]...
#     tool     build dashboard_cards in Release mode (the default)
#     test     build and run every test (the consumer tests use clang and pkg-config)
#     bench    run the benchmarks and the tool's comparison with jq
#     package  make the Debian packages (CPack computes their dependencies with
#              dpkg-shlibdeps and finds the programs with file)
#     docs     write the API reference with Doxygen
#     ci       everything CI runs: the tests, the sanitizer and fuzz builds,
#              the benchmarks and their runs, the Debian packages with their lintian
#              check and man page, the API reference, and the Windows build
#              and zip under Wine, which compile simdjson, utf8proc and
#              SQLite from Debian's source packages (see below), and the
#              README's commands on a fresh Debian made with debootstrap
set -euo pipefail

tool=(cmake ninja-build make g++ libsimdjson-dev libutf8proc-dev libhowardhinnant-date-dev
  libsqlite3-dev)
test=("${tool[@]}" libgtest-dev libgmock-dev libicu-dev unicode-data python3 chromium
  mandoc clang pkgconf tmux cmark-gfm libreoffice-calc-nogui)
bench=("${tool[@]}" libbenchmark-dev python3 jq hyperfine time)
package=("${tool[@]}" dpkg-dev file)
docs=(cmake ninja-build make g++ doxygen)  # configuring the project needs its compiler
ci=("${test[@]}" "${package[@]}" "${docs[@]}" "${bench[@]}" libclang-rt-14-dev
  googletest g++-mingw-w64-x86-64 wine wine64 lintian man-db jq clang-format clang-tidy
  debootstrap tcl)

wanted=()
for group in "${@:-tool}"; do
  case $group in
    tool) wanted+=("${tool[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    docs) wanted+=("${docs[@]}") ;;
    ci) wanted+=("${ci[@]}") ;;
    *)
      echo "install_packages.sh: unknown group '$group' (tool, test, bench, package, docs or ci)" >&2
      exit 2
      ;;
  esac
done

# The Windows build compiles simdjson's single-file sources and utf8proc's
# sources, taken from Debian's source packages of the same versions as
# libsimdjson-dev and libutf8proc-dev, into these folders (the build looks
# for them there).
simdjson_source=/usr/local/src/simdjson
utf8proc_source=/usr/local/src/utf8proc
sqlite_source=/usr/local/src/sqlite

sudo=()
if ((EUID != 0)); then
  sudo=(sudo)
fi

# Fetches the source package `source` at the version of the installed
# binary package `binary` into `target`, copying the files named by the
# patterns after it (relative to the unpacked source), with a source list
# of its own in a scratch folder, so the machine's apt setup is left as it
# is. Does nothing when `target` already holds that version.
fetch_source() {
  local source=$1 binary=$2 target=$3
  shift 3
  # "make:FILE" first: FILE is generated in the unpacked source
  # (./configure && make FILE) before the files are copied.
  local generated=
  if [[ ${1:-} == make:* ]]; then
    generated=${1#make:}
    shift
  fi
  local version codename scratch
  version=$(dpkg-query -W -f='${Version}' "$binary")
  if [[ -f $target/DEBIAN_VERSION && $(<"$target/DEBIAN_VERSION") == "$version" ]]; then
    return 0
  fi
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  scratch=$(mktemp -d)
  mkdir -p "$scratch/lists/partial" "$scratch/cache/archives/partial" "$scratch/source"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
    "http://deb.debian.org/debian $codename main" >"$scratch/sources.list"
  local apt_private=(-q -o "Dir::Etc::SourceList=$scratch/sources.list"
    -o Dir::Etc::SourceParts=/dev/null -o "Dir::State::Lists=$scratch/lists"
    -o "Dir::Cache=$scratch/cache" -o APT::Sandbox::User=root)
  echo "fetching $source $version's sources from Debian into $target"
  apt-get "${apt_private[@]}" update >/dev/null
  (cd "$scratch/source" && apt-get "${apt_private[@]}" source "$source=${version%+b*}" >/dev/null)
  if [[ -n $generated ]]; then
    (cd "$scratch"/source/"$source"-*/ && ./configure >/dev/null && make "$generated" >/dev/null)
  fi
  "${sudo[@]}" mkdir -p "$target"
  local pattern
  for pattern in "$@"; do
    # shellcheck disable=SC2086 # the pattern is meant to expand
    "${sudo[@]}" cp "$scratch"/source/$source-*/$pattern "$target/"
  done
  echo "$version" | "${sudo[@]}" tee "$target/DEBIAN_VERSION" >/dev/null
  rm -rf "$scratch"
}

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} > 0)); then
  # Each package once, in the order first asked for.
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
  echo "installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
for group in "$@"; do
  if [[ $group == ci ]]; then
    fetch_source simdjson libsimdjson-dev "$simdjson_source" \
      singleheader/simdjson.h singleheader/simdjson.cpp LICENSE
    fetch_source utf8proc libutf8proc-dev "$utf8proc_source" \
      utf8proc.h utf8proc.c utf8proc_data.c LICENSE.md
    # Debian's SQLite source has no amalgamation: it is made (with tcl).
    fetch_source sqlite3 libsqlite3-dev "$sqlite_source" make:sqlite3.c \
      sqlite3.c sqlite3.h LICENSE.md
  fi
done
