#!/usr/bin/env bash
# Runs the README's two Quick start commands, exactly as the README writes
# them, on a fresh minimal Debian 12: a `debootstrap --variant=minbase
# bookworm` tree made from the Debian archive this machine's apt already
# uses, given only cmake, g++ and git (to clone), with a clone of the
# commit under test (this checkout's HEAD) in /root. Everything else the
# commands need they install themselves, with apt, as root.
#   scripts/check_fresh_debian.sh
# Needs root and debootstrap (install_packages.sh ci). The tree is made in
# a scratch folder outside the checkout and removed when the check ends; the
# file systems the chroot needs (proc, sys, dev, dev/pts, dev/shm) are
# unmounted then too, whether the check passed or failed, and nothing is
# left mounted. Each step prints its wall time.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

if ((EUID != 0)); then
  echo "check_fresh_debian.sh: needs root (debootstrap and chroot)" >&2
  exit 2
fi

# The Quick start's commands: the lines indented by four spaces between
# "## Quick start" and the next heading.
mapfile -t commands < <(awk '/^## /{inside = ($0 == "## Quick start")} inside && /^    [^ ]/{sub(/^    /, ""); print}' README.md)
if ((${#commands[@]} != 2)); then
  echo "check_fresh_debian.sh: README.md's Quick start should hold two commands, found ${#commands[@]}" >&2
  exit 1
fi

# The archive: the first URI of this machine's apt sources that serves
# Debian's own suite of this release (deb822 sources first, then the
# one-line format).
# shellcheck source=/dev/null # the machine's own
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
archive_uri() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    # One stanza per paragraph: its URIs when its Suites hold the codename.
    awk -v suite="$codename" '
      /^[[:space:]]*$/ { if (uris != "" && suites ~ "(^| )" suite "( |$)") { print uris; exit } uris = ""; suites = ""; next }
      /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); split($0, list, /[[:space:]]+/); uris = list[1] }
      /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
      END { if (uris != "" && suites ~ "(^| )" suite "( |$)") print uris }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    awk -v suite="$codename" '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                                             if ($(i + 1) == suite) { print $i; exit } }' "$file"
  done
}
mirror=$(archive_uri | head -n 1)
if [[ -z $mirror ]]; then
  echo "check_fresh_debian.sh: no apt source of this machine serves $codename" >&2
  exit 1
fi

root=$(mktemp -d /var/tmp/fresh-debian.XXXXXX)
chmod 755 "$root"  # the tree's /, which apt's own user must reach
mounted=()
mount_in_root() {
  local target=$root/$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}
# Unmounts in reverse order, after stopping whatever the commands left
# running in the chroot (a process there holds its mounts busy); removes
# the tree only when nothing is mounted inside it any longer.
clean_up() {
  local status=$? pid link i
  for pid in /proc/[0-9]*; do
    link=$(readlink "$pid/root" 2>/dev/null) || continue
    if [[ $link == "$root" ]]; then
      kill -KILL "${pid#/proc/}" 2>/dev/null || true
    fi
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[$i]}" 2>/dev/null || umount --lazy "${mounted[$i]}" || true
  done
  if findmnt --list --noheadings --output TARGET | grep -q "^$root/"; then
    echo "check_fresh_debian.sh: still mounted under $root:" >&2
    findmnt --list --noheadings --output TARGET | grep "^$root/" >&2
    exit 1
  fi
  rm -rf --one-file-system "$root"
  exit "$status"
}
trap clean_up EXIT

step_start=$SECONDS
step() {
  echo "== fresh Debian, $((SECONDS - step_start))s: $1"
  step_start=$SECONDS
}

echo "debootstrap --variant=minbase $codename from $mirror"
debootstrap --variant=minbase "$codename" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -n 40 "$root.debootstrap.log" >&2; rm -f "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
# The same archives as this machine (its updates and security suites too),
# when its sources are in the deb822 file that Debian's own install writes.
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
  rm -f "$root/etc/apt/sources.list"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
step "debootstrap"

mount_in_root proc -t proc proc
mount_in_root sys -t sysfs sysfs
mount_in_root dev --bind /dev
mount_in_root dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts
mount_in_root dev/shm -t tmpfs -o mode=1777 tmpfs

# A clean environment, as a root login on that machine has.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${CTEST_PARALLEL_LEVEL:+CTEST_PARALLEL_LEVEL=$CTEST_PARALLEL_LEVEL} \
    /bin/bash -c "$1"
}

in_root "apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends cmake g++ git >/dev/null"
step "apt-get install cmake g++ git"

# The commit under test, pushed into a bare repository in the tree, then
# cloned there with the tree's own git.
commit=$(git -C "$repo" rev-parse HEAD)
git init --quiet --bare --initial-branch=main "$root/srv/dashboard.git"
git -C "$repo" push --quiet "$root/srv/dashboard.git" "$commit:refs/heads/main"
in_root "git clone --quiet /srv/dashboard.git /root/dashboard"
echo "cloned $commit into /root/dashboard"

for command in "${commands[@]}"; do
  echo "\$ $command"
  status=0
  in_root "cd /root/dashboard && $command" || status=$?
  if ((status != 0)); then
    step "$command (failed, status $status)"
    exit "$status"
  fi
  step "$command"
done
echo "fresh Debian: the README's two commands pass"
