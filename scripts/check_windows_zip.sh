#!/usr/bin/env bash
# Checks the tool's zip that `cmake --workflow --preset windows-package`
# wrote, as CI does after building it (check_windows_kit.sh checks the
# developer kit beside it): it holds dashboard_cards.exe, the README, the
# tool's guides (docs/tool.md, docs/cards.md) and the licence texts; the .exe imports only
# DLLs that Windows itself ships; and, unpacked into a scratch folder, it
# shows the sample under Wine.
#   scripts/check_windows_zip.sh [<build folder>]   (build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows}
shopt -s nullglob
archives=("$build"/zephrin-dashboard-[0-9]*-windows-x86_64.zip)  # the kit's is zephrin-dashboard-dev-*
if ((${#archives[@]} != 1)); then
  echo "check_windows_zip.sh: expected one zip of the tool in $build, found ${#archives[@]}" >&2
  exit 1
fi
archive=$(realpath "${archives[0]}")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$archive")
folders=("$scratch"/*)
if ((${#folders[@]} != 1)) || [[ ! -d ${folders[0]} ]]; then
  echo "check_windows_zip.sh: the zip should hold one folder, with everything in it" >&2
  exit 1
fi
folder=${folders[0]}
echo "unpacked $archive:"
(cd "$folder" && find . -type f | sort)
for file in dashboard_cards.exe README.md docs/tool.md docs/cards.md docs/cards-page.png licenses/zephrin_dashboard.txt licenses/simdjson.txt \
  licenses/utf8proc.txt licenses/sqlite.txt licenses/gcc-runtime.txt licenses/mingw-w64-runtime-and-winpthreads.txt; do
  if [[ ! -s $folder/$file ]]; then
    echo "check_windows_zip.sh: the zip lacks $file" >&2
    exit 1
  fi
done

# Windows' own DLLs; anything else (the MinGW runtime's libstdc++-6.dll,
# libgcc_s_seh-1.dll, libwinpthread-1.dll) would have to sit beside the .exe.
system_dll='^(kernel32|msvcrt|ucrtbase|shell32|ole32|advapi32|user32|bcrypt|ws2_32|api-ms-win-.*)\.dll$'
while read -r dll; do
  if [[ ! ${dll,,} =~ $system_dll ]]; then
    echo "check_windows_zip.sh: dashboard_cards.exe needs $dll, which Windows does not ship" >&2
    exit 1
  fi
done < <(x86_64-w64-mingw32-objdump -p "$folder/dashboard_cards.exe" | sed -n 's/^\s*DLL Name: //p')

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
(cd "$scratch" && WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  "$wine" "$folder/dashboard_cards.exe" --sample >"$scratch/sample.txt")
if [[ ! -s $scratch/sample.txt ]]; then
  echo "check_windows_zip.sh: dashboard_cards.exe --sample printed nothing under Wine" >&2
  exit 1
fi
echo "the zip's dashboard_cards.exe runs under Wine with no DLL beside it"
