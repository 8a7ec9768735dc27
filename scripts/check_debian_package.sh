#!/usr/bin/env bash
# Checks the Debian package that `cmake --workflow --preset package` wrote,
# as CI does after building it:
#   - lintian reports no error (its warnings are shown; docs/building.md lists
#     the ones that stay, with their reasons);
#   - the package's dependencies were computed;
#   - its version is the one its dashboard_cards and its changelog give;
#   - its headers are under /usr/include/zephrin_dashboard, and nothing
#     else is in /usr/include;
#   - unpacked with dpkg -x into a scratch root, its dashboard_cards shows
#     the sample, man renders its man page, and the find_package consumer
#     finds the library there through CMAKE_PREFIX_PATH, builds and runs.
#   scripts/check_debian_package.sh [<build folder>]   (build/package)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/package}
shopt -s nullglob
packages=("$build"/*.deb)
if ((${#packages[@]} != 1)); then
  echo "check_debian_package.sh: expected one .deb in $build, found ${#packages[@]}" >&2
  exit 1
fi
package=${packages[0]}

echo "lintian $package"
lintian --fail-on error "$package"

depends=$(dpkg-deb --field "$package" Depends)
echo "Depends: $depends"
if [[ $depends != *libc6* ]]; then
  echo "check_debian_package.sh: the package's dependencies were not computed" >&2
  exit 1
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$package" "$root/install"

# The headers sit in a folder of the project's own: nothing else lands in
# the include folder that every package shares.
echo "headers:"
(cd "$root/install" && find usr/include -type f | sort | sed 's/^/  /')
shared=$(cd "$root/install" && find usr/include -mindepth 1 -maxdepth 1 ! -name zephrin_dashboard)
if [[ -n $shared || ! -f $root/install/usr/include/zephrin_dashboard/dashboard/projection.hpp ]]; then
  echo "check_debian_package.sh: headers outside /usr/include/zephrin_dashboard: ${shared:-none found}" >&2
  exit 1
fi

"$root/install/usr/bin/dashboard_cards" --sample >"$root/sample.txt"
if [[ ! -s $root/sample.txt ]]; then
  echo "check_debian_package.sh: dashboard_cards --sample printed nothing" >&2
  exit 1
fi
MANWIDTH=80 man -l "$root/install/usr/share/man/man1/dashboard_cards.1.gz" >"$root/man.txt"
grep -q '^NAME' "$root/man.txt"

# The package is the version the program says it is, and its changelog's
# latest entry is for that version.
version=$(dpkg-deb --field "$package" Version)
said=$("$root/install/usr/bin/dashboard_cards" --version)
if [[ "dashboard_cards ${version%-*}" != "$said" ]]; then
  echo "check_debian_package.sh: the package is $version, the program says '$said'" >&2
  exit 1
fi
logged=$(zcat "$root/install/usr/share/doc/zephrin-dashboard/changelog.Debian.gz" | head -n 1)
if [[ $logged != "zephrin-dashboard ($version) "* ]]; then
  echo "check_debian_package.sh: the changelog's latest entry is '$logged', not $version" >&2
  exit 1
fi

consumer=$root/consumer
cmake -S crates/app/tests/consumers/find_package -B "$consumer" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$root/install/usr" >/dev/null
# The package in the scratch root, not one installed on this machine.
found=$(sed -n 's/^zephrin_dashboard_DIR:PATH=//p' "$consumer/CMakeCache.txt")
if [[ $found != "$root/install/usr/"* ]]; then
  echo "check_debian_package.sh: find_package took $found, not the unpacked package" >&2
  exit 1
fi
cmake --build "$consumer" --parallel "$(nproc)" >/dev/null
for program in consumer_cxx20 consumer_cxx23 consumer_plugin_user; do
  "$consumer/$program" >/dev/null
done
echo "the package installs: dashboard_cards, its man page and the library's consumer work"
