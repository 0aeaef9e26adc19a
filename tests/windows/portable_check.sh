#!/usr/bin/env bash
# Checks the portable .zip of the Windows build as a user gets it:
# 1. its layout, and that every DLL that a shipped program or DLL imports is either
#    shipped beside the programs or a DLL of Windows itself, and that every shipped DLL
#    is imported by something shipped (the plugin folders are loaded by Qt by name);
# 2. that the unpacked programs start on a Windows with nothing else installed: a new,
#    empty Wine prefix (Japanese locale), nothing on WINEPATH, Qt with its windows
#    platform (on Xvfb when there is no display): notarex.exe --version, and a batch run
#    of notarex-runner.exe whose .mus files match the Linux notarex's byte for byte;
# 3. that a log-off while the window is open writes the settings and ends the program.
#   tests/windows/portable_check.sh [windows build folder] [Linux notarex]
# (defaults: build-windows, build/notarex)
set -euo pipefail
source "$(dirname "$0")/common.sh"
# A display for Qt's windows platform, as a user's Windows has: Xvfb when there is none.
on_display "$0" "$@"
windows_build=$(cd "${1:-$project_root/build-windows}" && pwd)
linux_notarex=$(realpath "${2:-$project_root/build/notarex}")
zip=$(portable_zip "$windows_build")
version=$(basename "$zip" .zip | sed 's/^notarex-runner-\(.*\)-windows-x64$/\1/')

fresh_wine_prefix
portable=$(unpack_portable "$zip" "$work/unpacked")

echo "== layout"
for file in notarex-runner.exe notarex.exe notarex-runner.html mus-format.md README.txt \
  platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll \
  translations/qtbase_ja.qm translations/qt_ja.qm \
  licenses/README.txt licenses/notarex-runner.txt licenses/Qt.txt licenses/MinGW-w64.txt \
  licenses/LGPL-3.txt licenses/GPL-3.txt licenses/qt-build.sh licenses/copyright-qt6-base.txt \
  licenses/copyright-gcc-mingw-w64.txt licenses/copyright-mingw-w64.txt; do
  [ -s "$portable/$file" ] || fail "the portable folder lacks $file"
done
# The program's own licence statement ends with the project's licence, word for word.
license_lines=$(wc -l <"$project_root/LICENSE")
tr -d '\r' <"$portable/licenses/notarex-runner.txt" | tail -n "$license_lines" |
  cmp -s - "$project_root/LICENSE" ||
  fail "licenses/notarex-runner.txt does not end with the text of LICENSE"
[ "$(ls "$portable/platforms")" = qwindows.dll ] ||
  fail "platforms/ must hold qwindows.dll alone, holds: $(ls "$portable/platforms" | tr '\n' ' ')"

echo "== DLL imports"
# The DLLs of Windows 10 (and its API sets) that the shipped files may import.
system_dlls=(advapi32.dll authz.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d3d9.dll
  d3d11.dll dwmapi.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll
  netapi32.dll ntdll.dll ole32.dll oleaut32.dll setupapi.dll shcore.dll shell32.dll
  shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll
  wtsapi32.dll)
lower() { tr '[:upper:]' '[:lower:]'; }
# Shipped DLLs: those beside the programs, which Windows finds for every module.
shipped=" $(cd "$portable" && ls -- *.dll | lower | tr '\n' ' ') "
imported=" "
problems=()
while IFS= read -r -d '' pe; do
  relative=${pe#"$portable"/}
  format=$(x86_64-w64-mingw32-objdump -f "$pe" | sed -n 's/.*file format //p')
  [ "$format" = pei-x86-64 ] || problems+=("$relative is no 64-bit Windows file ($format)")
  while IFS= read -r dll; do
    name=$(printf '%s' "$dll" | lower)
    imported+="$name "
    case "$shipped ${system_dlls[*]} " in
      *" $name "*) ;;
      *)
        case "$name" in
          api-ms-win-*) ;;
          *) problems+=("$relative imports $dll, which is neither shipped nor a DLL of Windows") ;;
        esac
        ;;
    esac
  done < <(x86_64-w64-mingw32-objdump -p "$pe" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$portable" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
for name in $shipped; do
  case "$imported" in
    *" $name "*) ;;
    *) problems+=("$name is shipped but imported by nothing shipped") ;;
  esac
done
if [ ${#problems[@]} -gt 0 ]; then
  printf '  %s\n' "${problems[@]}" >&2
  fail "the portable folder's DLLs are not exactly what its programs need"
fi
echo "every import is shipped or a DLL of Windows; every shipped DLL is imported:$shipped"

echo "== start on an empty Windows"
output=$("${wine_fresh[@]}" "$portable/notarex.exe" --version) ||
  fail "notarex.exe --version failed in an empty prefix"
case "$output" in
  *"$version"*) echo "notarex.exe --version: $output" ;;
  *) fail "notarex.exe --version printed \"$output\", not the version $version" ;;
esac
batch_run_check "$work/run" "$portable" "$linux_notarex" "${wine_fresh[@]}"

echo "== log-off"
# The window is open when the user logs off: Windows asks it (WM_QUERYENDSESSION), then
# ends the session (WM_ENDSESSION). The program must agree, write its settings and end.
# The settings name the notarex.exe beside the program, which the zip's first start asks
# for (no converter is a default beside the program).
probe="$windows_build/tests/end_session_probe.exe"
[ -f "$probe" ] || fail "no $probe (the Windows build makes it)"
cp -r "$portable" "$work/logoff"
printf '[Setting]\r\nnotarexPath=%s\r\nIconCnv=0\r\nScale=2\r\n' \
  "$(windows_path "$work/logoff/notarex.exe")" >"$work/logoff/notarex-runner.ini"
"${wine_fresh[@]}" "$work/logoff/notarex-runner.exe" &
runner=$!
"${wine_fresh[@]}" "$probe" || fail "the session's end was not taken (end_session_probe: $?)"
ended() { ! kill -0 "$runner" 2>/dev/null; }
poll_until 30 ended || fail "notarex-runner.exe still runs after the session's end"
wait "$runner" || fail "notarex-runner.exe ended with exit code $? at the session's end"
settings=$(tr -d '\r' <"$work/logoff/notarex-runner.ini")
for line in Version=503 IconCnv=0 Scale=2 "notarexPath=$(windows_path "$work/logoff/notarex.exe")"; do
  grep -qxF -- "$line" <<<"$settings" ||
    fail "the settings written at log-off lack \"$line\":"$'\n'"$settings"
done
echo "log-off: the window agreed, wrote its settings and ended"
echo "portable_check: passed"
