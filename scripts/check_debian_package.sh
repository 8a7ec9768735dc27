#!/usr/bin/env bash
# Checks Debian's three packages that `cmake --workflow --preset package`
# wrote (the shared library's, its -dev package and the tool's), as CI does
# after building them:
#   - lintian reports neither an error nor a warning on any of them;
#   - each has the version the tool and its changelog give, and the
#     dependencies it really has: the shared library's and the tool's
#     computed by dpkg-shlibdeps, the -dev package's the shared library's
#     package of its own version; the tool's libraries (simdjson, utf8proc,
#     date-tz) are the tool's alone, in neither the library's packages'
#     dependencies nor what the shared library links;
#   - the headers are under /usr/include/zephrin_dashboard, nothing else is
#     in /usr/include;
#   - each set a user installs (the shared library alone, the tool alone,
#     the -dev package with the library it needs, all three) installs with
#     dpkg on this machine and purges again, leaving none of its files; with
#     the -dev package installed, the find_package consumer and the
#     pkg-config one build with nothing but what it installed and run, as
#     does a program linked with the static library, and
#     with the tool installed, dashboard_cards shows the sample and man
#     renders its man page.
#   scripts/check_debian_package.sh [<build folder>]   (build/package)
# Needs root (dpkg -i); refuses to run while any of the packages is already
# installed, since it would purge it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/package}
shopt -s nullglob
fail() {
  echo "check_debian_package.sh: $*" >&2
  exit 1
}
one_package() {
  # shellcheck disable=SC2206 # the pattern is meant to expand
  local found=("$build"/$1_*.deb)
  ((${#found[@]} == 1)) || fail "expected one $1_*.deb in $build, found ${#found[@]}"
  echo "${found[0]}"
}
library=$(one_package 'libzephrin-dashboard[0-9]*')
dev=$(one_package libzephrin-dashboard-dev)
tool=$(one_package zephrin-dashboard)
packages=("$library" "$dev" "$tool")
names=()
for package in "${packages[@]}"; do
  names+=("$(dpkg-deb --field "$package" Package)")
done
library_name=${names[0]} dev_name=${names[1]} tool_name=${names[2]}
for name in "${names[@]}"; do
  if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q ' installed$'; then
    fail "$name is installed on this machine already; purge it first"
  fi
done

for package in "${packages[@]}"; do
  echo "lintian $package"
  lintian --fail-on error,warning "$package"
done

version=$(dpkg-deb --field "$tool" Version)
for package in "${packages[@]}"; do
  [[ $(dpkg-deb --field "$package" Version) == "$version" ]] ||
    fail "$package is not version $version"
done
# The shared library's package is named for its SONAME: libfoo_bar.so.0.3
# gives libfoo-bar0.3.
root=$(mktemp -d)
installed=()
clean_up() {
  if ((${#installed[@]} > 0)); then
    dpkg --purge "${installed[@]}" >/dev/null || true
  fi
  rm -rf "$root"
}
trap clean_up EXIT
dpkg -x "$library" "$root/library"
shared_object=$(find "$root/library" -name 'libzephrin_dashboard.so.*' -type f)
soname=$(objdump -p "$shared_object" | awk '$1 == "SONAME" {print $2}')
expected_name=$(echo "$soname" | sed -E 's/\.so\.?/ /; s/_/-/g; s/ //')
[[ $library_name == "$expected_name" ]] ||
  fail "the shared library's SONAME is $soname, its package $library_name, not $expected_name"

for package in "$library" "$tool"; do
  depends=$(dpkg-deb --field "$package" Depends)
  echo "$(basename "$package"): Depends: $depends"
  [[ $depends == *libc6* ]] || fail "the dependencies of $package were not computed"
done
depends=$(dpkg-deb --field "$dev" Depends)
echo "$(basename "$dev"): Depends: $depends"
[[ $depends == "$library_name (= $version)" ]] ||
  fail "$dev should depend on $library_name (= $version) alone"
tool_libraries='libsimdjson|libutf8proc|libdate-tz'
for package in "$library" "$dev"; do
  if dpkg-deb --field "$package" Depends | grep -Eq "$tool_libraries"; then
    fail "$package depends on a library of the tool's"
  fi
done
if objdump -p "$shared_object" | awk '$1 == "NEEDED" {print $2}' | grep -Eq "$tool_libraries"; then
  fail "the shared library links a library of the tool's"
fi
for needed in libsimdjson libutf8proc libdate-tz; do
  [[ $(dpkg-deb --field "$tool" Depends) == *"$needed"* ]] || fail "the tool's package lacks $needed"
done

# The headers sit in a folder of the project's own: nothing else lands in
# the include folder that every package shares.
dpkg -x "$dev" "$root/dev"
echo "headers:"
(cd "$root/dev" && find usr/include -type f | sort | sed 's/^/  /')
shared=$(cd "$root/dev" && find usr/include -mindepth 1 -maxdepth 1 ! -name zephrin_dashboard)
if [[ -n $shared || ! -f $root/dev/usr/include/zephrin_dashboard/dashboard/projection.hpp ]]; then
  fail "headers outside /usr/include/zephrin_dashboard: ${shared:-none found}"
fi

# The files of the installed packages, one a line, without folders.
installed_files() {
  local name
  for name in "$@"; do
    dpkg-query -L "$name" | while read -r path; do
      [[ -d $path && ! -L $path ]] || echo "$path"
    done
  done
}

check_tool() {
  dashboard_cards --sample >"$root/sample.txt"
  [[ -s $root/sample.txt ]] || fail "dashboard_cards --sample printed nothing"
  [[ $(dashboard_cards --version) == "dashboard_cards ${version%-*}" ]] ||
    fail "the package is $version, the program says '$(dashboard_cards --version)'"
  MANWIDTH=80 man dashboard_cards >"$root/man.txt" 2>/dev/null
  grep -q '^NAME' "$root/man.txt" || fail "man dashboard_cards shows no page"
  local logged
  logged=$(zcat "/usr/share/doc/$tool_name/changelog.Debian.gz" | head -n 1)
  [[ $logged == "zephrin-dashboard ($version) "* ]] ||
    fail "the changelog's latest entry is '$logged', not $version"
}

# A team's builds against what the -dev package installed, with no prefix
# given: CMake's find_package and pkg-config find it in /usr.
check_dev() {
  local consumer=$root/find_package
  rm -rf "$consumer"
  cmake -S crates/app/tests/consumers/find_package -B "$consumer" -DCMAKE_BUILD_TYPE=Release >/dev/null
  local found
  found=$(sed -n 's/^zephrin_dashboard_DIR:PATH=//p' "$consumer/CMakeCache.txt")
  [[ $found == /usr/lib/*/cmake/zephrin_dashboard ]] ||
    fail "find_package took $found, not the -dev package's"
  cmake --build "$consumer" --parallel "$(nproc)" >/dev/null
  local program
  for program in consumer_cxx20 consumer_cxx23 consumer_plugin_user; do
    "$consumer/$program" >/dev/null
  done
  # The programs take the shared library from the library's package.
  ldd "$consumer/consumer_cxx20" | grep -Eq "libzephrin_dashboard\.so[.0-9]* => (/usr)?/lib/" ||
    fail "the find_package consumer does not load the packaged shared library"
  local flags
  flags=$(env -u PKG_CONFIG_PATH pkg-config --cflags --libs zephrin_dashboard)
  echo "pkg-config --cflags --libs zephrin_dashboard: $flags"
  [[ $flags != *-std=* ]] || fail "the .pc file states a language level: $flags"
  # shellcheck disable=SC2086 # the flags are meant to split into words
  g++ -std=c++20 crates/app/tests/consumers/consumer.cpp $flags -o "$root/pkg_config_consumer"
  "$root/pkg_config_consumer" >/dev/null
  # The static library, for a program that carries the library in itself.
  local cflags
  cflags=$(env -u PKG_CONFIG_PATH pkg-config --cflags zephrin_dashboard)
  # shellcheck disable=SC2086 # the flags are meant to split into words
  g++ -std=c++20 -DZEPHRIN_DASHBOARD_STATIC_DEFINE crates/app/tests/consumers/consumer.cpp \
    $cflags -l:libzephrin_dashboard.a -o "$root/static_consumer"
  "$root/static_consumer" >/dev/null
  if ldd "$root/static_consumer" | grep -q libzephrin_dashboard; then
    fail "the consumer of the static library loads the shared one"
  fi
}

# Each row: what is installed, then the checks that it allows.
rows=(
  "$library_name:"
  "$tool_name:check_tool"
  "$library_name $dev_name:check_dev"
  "$library_name $dev_name $tool_name:check_tool check_dev"
)
for row in "${rows[@]}"; do
  read -r -a wanted <<<"${row%%:*}"
  read -r -a checks <<<"${row#*:}"
  files=()
  for name in "${wanted[@]}"; do
    for package in "${packages[@]}"; do
      [[ $(dpkg-deb --field "$package" Package) == "$name" ]] && files+=("$package")
    done
  done
  echo "installing ${wanted[*]}"
  installed=("${wanted[@]}")
  dpkg --install "${files[@]}" >/dev/null
  for name in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$name" | grep -q '^install ok installed$' ||
      fail "$name did not install"
  done
  mapfile -t owned < <(installed_files "${wanted[@]}")
  for check in "${checks[@]}"; do
    "$check"
  done
  dpkg --purge "${wanted[@]}" >/dev/null
  installed=()
  for name in "${wanted[@]}"; do
    if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -qv '^unknown ok not-installed$'; then
      fail "$name is not purged: $(dpkg-query -W -f='${Status}' "$name")"
    fi
  done
  for path in "${owned[@]}"; do
    [[ ! -e $path && ! -L $path ]] || fail "purging ${wanted[*]} left $path"
  done
  echo "  installed and purged, ${#owned[@]} files, checked: ${checks[*]:-nothing more}"
done
echo "the packages install and purge alone and together; the tool and the -dev package's consumers work"
