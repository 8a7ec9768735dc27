#!/usr/bin/env bash
# Checks the developer kit that `cmake --workflow --preset windows-package`
# wrote beside the tool's zip, as a team would take it: unpacked into a
# scratch folder, a consumer program is built from the kit alone and run
# under Wine, once through find_package with the kit's own toolchain file,
# configured on a PATH without Wine (Wine then runs the program, not
# CMake), and once with the flags `pkg-config --cflags --libs` gives, as
# they are written.
#   scripts/check_windows_kit.sh [<build folder>]   (build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."
consumers=$PWD/crates/app/tests/consumers

build=${1:-build/windows}
shopt -s nullglob
archives=("$build"/zephrin-dashboard-dev-*-windows-x86_64.zip)
if ((${#archives[@]} != 1)); then
  echo "check_windows_kit.sh: expected one developer kit in $build, found ${#archives[@]}" >&2
  exit 1
fi
archive=$(realpath "${archives[0]}")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$archive")
folders=("$scratch"/unpacked/*)
if ((${#folders[@]} != 1)) || [[ ! -d ${folders[0]} ]]; then
  echo "check_windows_kit.sh: the kit should hold one folder, with everything in it" >&2
  exit 1
fi
kit=${folders[0]}
echo "unpacked $archive:"
(cd "$kit" && find . -type f | sort)
toolchain=$kit/share/zephrin_dashboard/toolchain/mingw-w64-x86_64-consumer.cmake
for file in lib/libzephrin_dashboard.a lib/pkgconfig/zephrin_dashboard.pc \
  lib/cmake/zephrin_dashboard/zephrin_dashboard-config.cmake "${toolchain#"$kit/"}"; do
  if [[ ! -s $kit/$file ]]; then
    echo "check_windows_kit.sh: the kit lacks $file" >&2
    exit 1
  fi
done

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
run_under_wine() {
  (cd "$scratch" && WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" "$@")
}

# find_package: configured where no Wine can be found, neither on PATH (a
# folder of the build's own programs) nor where the toolchain looks.
mkdir "$scratch/no_wine"
for program in cmake ninja /usr/bin/x86_64-w64-mingw32-*; do
  ln -s "$(command -v "$program")" "$scratch/no_wine/"
done
env PATH="$scratch/no_wine" cmake -S "$consumers/find_package" -B "$scratch/find_package" -G Ninja \
  --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$kit" \
  -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_IGNORE_PATH=/usr/lib/wine >"$scratch/configure.log" 2>&1 \
  || {
    cat "$scratch/configure.log" >&2
    echo "check_windows_kit.sh: the consumer does not configure with the kit's toolchain and no Wine" >&2
    exit 1
  }
if ! grep -qx 'WINE_PROGRAM:FILEPATH=WINE_PROGRAM-NOTFOUND' "$scratch/find_package/CMakeCache.txt"; then
  echo "check_windows_kit.sh: the toolchain still found Wine; the check without it did not happen" >&2
  exit 1
fi
cmake --build "$scratch/find_package" --target consumer_cxx20 consumer_cxx23
for program in consumer_cxx20 consumer_cxx23; do
  run_under_wine "$scratch/find_package/$program.exe"
done
echo "a consumer configured with the kit's toolchain and no Wine, built with find_package, runs"

# pkg-config: the kit's file alone, its flags as written after the
# caller's -std=c++20 (the file states no language level); -static as the
# toolchain links, so that the program needs no MinGW DLL under Wine.
flags=$(PKG_CONFIG_LIBDIR=$kit/lib/pkgconfig PKG_CONFIG_PATH='' pkg-config --cflags --libs zephrin_dashboard)
echo "pkg-config --cflags --libs zephrin_dashboard: $flags"
# shellcheck disable=SC2086 # the flags are meant to split into words
x86_64-w64-mingw32-g++-posix -std=c++20 "$consumers/consumer.cpp" $flags -static -o "$scratch/pkg_config_consumer.exe"
run_under_wine "$scratch/pkg_config_consumer.exe"
echo "a consumer built with the kit's pkg-config flags runs"
