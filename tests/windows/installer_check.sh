#!/usr/bin/env bash
# Checks the Windows installer as a user meets it, in a new, empty Wine prefix with the
# Japanese locale (Qt with its windows platform, on Xvfb when there is no display):
# 1. a silent per-user install puts the portable folder's files, byte for byte, into
#    %LOCALAPPDATA%\Programs\notarex-runner with uninstall.exe and the settings file
#    that it writes there (the installed notarex.exe and the Music folder, as the
#    program writes it), and the Uninstall key under HKCU;
# 2. the shortcuts (Start menu: program, guide, uninstaller; desktop; Send To) exist
#    where Windows puts them and point at the installed files, with the program's icon;
# 3. the Send To entry started as Explorer starts it (its target with two MIDI files)
#    converts both with the installed notarex.exe, as the Linux notarex does, and the
#    list run of the window (its run button) converts them into the Music folder;
# 4. an upgrade (the installer run over the installation) keeps the settings file, byte
#    for byte;
# 5. the silent uninstall (the key's QuietUninstallString) leaves no file, folder,
#    shortcut or registry value of the installation but the settings file and its folder;
# 6. a silent install for all users writes no settings file, and its uninstall leaves
#    nothing, the program's folder included.
#   tests/windows/installer_check.sh [windows build folder] [Linux notarex]
# (defaults: build-windows, build/notarex)
set -euo pipefail
source "$(dirname "$0")/common.sh"
on_display "$0" "$@"
windows_build=$(cd "${1:-$project_root/build-windows}" && pwd)
linux_notarex=$(realpath "${2:-$project_root/build/notarex}")
probe=(python3 "$project_root/tests/windows/installer_probe.py")
setups=("$windows_build"/notarex-runner-*-setup.exe)
[ ${#setups[@]} -eq 1 ] && [ -f "${setups[0]}" ] ||
  fail "expected one notarex-runner-*-setup.exe in $windows_build (bash scripts/build-windows.sh makes it)"
setup=${setups[0]}
version=$(basename "$setup" -setup.exe)
version=${version#notarex-runner-}

fresh_wine_prefix
portable=$(unpack_portable "$(portable_zip "$windows_build")" "$work/unpacked")

# Wine links the prefix's shell folders to the home's and adds menu entries to the Linux
# desktop: a home of the check's own keeps both inside the work folder.
export HOME=$work/home
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME
# Waits until every program of the prefix has ended (the uninstaller runs on as a copy
# of itself) and the registry is written to its files.
settle() { WINEPREFIX=$prefix wineserver -w; }

"${wine_fresh[@]}" cmd /c ver >/dev/null 2>&1 || fail "the new Wine prefix does not start"
settle
users=("$prefix"/drive_c/users/*)
user_dir=
for folder in "${users[@]}"; do
  [ "$(basename "$folder")" = Public ] || user_dir=$folder
done
[ -n "$user_dir" ] || fail "no user folder in $prefix/drive_c/users"
user=$(basename "$user_dir")
program_dir=$user_dir/AppData/Local/Programs/notarex-runner
program_windows="C:\\users\\$user\\AppData\\Local\\Programs\\notarex-runner"
start_menu=$user_dir/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/notarex実行ツール
desktop_link=$user_dir/Desktop/notarex実行ツール.lnk
send_to_link=$user_dir/AppData/Roaming/Microsoft/Windows/SendTo/notarex実行ツール.lnk
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\notarex-runner'
# Every file of drive C: before the installation, to compare with what the uninstaller
# leaves (Wine's temporary folder aside: the uninstaller's copy of itself ends there).
files_of_c() {
  (cd "$prefix/drive_c" && find . \( -path "./users/$user/Temp" -o \
    -path "./users/$user/AppData/Local/Temp" -o -path ./windows/temp \) -prune -o \
    \( -type f -o -type l \) -print | LC_ALL=C sort)
}
files_of_c >"$work/files-before"
# Every folder of drive C: (the same places aside).
folders_of_c() {
  (cd "$prefix/drive_c" && find . \( -path "./users/$user/Temp" -o \
    -path "./users/$user/AppData/Local/Temp" -o -path ./windows/temp \) -prune -o \
    -type d -print | LC_ALL=C sort)
}
folders_of_c >"$work/folders-before"

echo "== silent per-user install"
"${wine_fresh[@]}" "$setup" /S || fail "the silent install ended with exit code $?"
settle
[ -d "$program_dir" ] || fail "nothing installed in $program_dir"
[ -f "$program_dir/uninstall.exe" ] || fail "no uninstall.exe in $program_dir"
diff -r -x uninstall.exe -x notarex-runner.ini "$portable" "$program_dir" >&2 ||
  fail "the installed files differ from the portable folder's (see above)"
echo "installed: the portable folder's files and uninstall.exe in $program_windows"

echo "== the settings file of the per-user install"
# The Music folder as Windows names it for the user; the program writes folders with
# their trailing "\", in the ANSI code page (932 here), with CR LF.
settings=$program_dir/notarex-runner.ini
music_windows="C:\\users\\$user\\Music"
music_dir=$user_dir/Music
[ -d "$music_dir" ] || fail "the new prefix has no Music folder $music_dir"
printf '[Software]\r\nVersion=503\r\n\r\n[Window]\r\nTop=100\r\nLeft=100\r\n\r\n[Setting]\r\nOutputFolder=%s\\\r\nnotarexPath=%s\\notarex.exe\r\nStayOnTop=0\r\nAutoClose=1\r\nIconCnv=1\r\nScale=0\r\n\r\n' \
  "$music_windows" "$program_windows" | iconv -f UTF-8 -t CP932 >"$work/settings-expected"
[ -f "$settings" ] || fail "the per-user install wrote no $settings"
cmp "$settings" "$work/settings-expected" >&2 || {
  od -c "$settings" | head -20 >&2
  fail "the settings file of the install is not the expected one (above)"
}
echo "settings file: notarexPath=$program_windows\\notarex.exe, OutputFolder=$music_windows\\"

echo "== Apps & features"
values=$("${probe[@]}" reg "$prefix/user.reg" "$uninstall_key") ||
  fail "no HKCU\\$uninstall_key"
expect_value() {
  grep -qxF -- "$1" <<<"$values" || fail "HKCU\\$uninstall_key lacks $1:"$'\n'"$values"
}
expect_value "DisplayName=notarex実行ツール"
expect_value "DisplayVersion=$version"
expect_value "Publisher=notarex runner"
expect_value "DisplayIcon=$program_windows\\notarex-runner.exe,0"
expect_value "InstallLocation=$program_windows"
expect_value "UninstallString=\"$program_windows\\uninstall.exe\""
expect_value "QuietUninstallString=\"$program_windows\\uninstall.exe\" /S"
expect_value "NoModify=1"
expect_value "NoRepair=1"
size=$(sed -n 's/^EstimatedSize=//p' <<<"$values")
actual_kb=$(du -sk "$program_dir" | cut -f1)
[ -n "$size" ] && [ "$size" -gt $((actual_kb / 2)) ] && [ "$size" -lt $((actual_kb * 2)) ] ||
  fail "EstimatedSize=$size KB, but the folder holds $actual_kb KB"
echo "HKCU\\$uninstall_key: $(wc -l <<<"$values") values"
if "${probe[@]}" reg "$prefix/system.reg" "$uninstall_key" >/dev/null; then
  fail "a per-user install wrote HKLM\\$uninstall_key"
fi

echo "== shortcuts"
# expect_link <.lnk> <target file name in the program's folder>
expect_link() {
  local fields
  [ -f "$1" ] || fail "no shortcut $1"
  fields=$("${probe[@]}" lnk "$1") || fail "cannot read the shortcut $1"
  local target icon
  target=$(sed -n 's/^target=//p' <<<"$fields")
  icon=$(sed -n 's/^icon=//p' <<<"$fields")
  [ "${target,,}" = "${program_windows,,}\\${2,,}" ] ||
    fail "$(basename "$1") points at \"$target\", not at $program_windows\\$2"
  [ "${icon,,}" = "${program_windows,,}\\notarex-runner.exe" ] ||
    [ "${icon,,}" = "${program_windows,,}\\uninstall.exe" ] ||
    fail "$(basename "$1") shows the icon of \"$icon\""
  echo "$(basename "$1") -> $target"
}
expect_link "$start_menu/notarex実行ツール.lnk" notarex-runner.exe
expect_link "$start_menu/notarex実行ツール ヘルプ.lnk" notarex-runner.html
expect_link "$start_menu/notarex実行ツール のアンインストール.lnk" uninstall.exe
expect_link "$desktop_link" notarex-runner.exe
expect_link "$send_to_link" notarex-runner.exe

echo "== Send To"
# Explorer starts the Send To entry's target with the selected files as its arguments.
send_to_target=$("${probe[@]}" lnk "$send_to_link" | sed -n 's/^target=//p')
mkdir "$work/samples" "$work/reference"
names=(freedink-2 csound-polyaft)
for name in "${names[@]}"; do
  cp "$project_root/tests/data/$name.mid" "$work/samples/"
  cp "$project_root/tests/data/$name.mid" "$work/reference/"
done
(cd "$work/reference" && "$linux_notarex" /x0 freedink-2.mid csound-polyaft.mid >/dev/null) ||
  fail "the Linux notarex failed on the samples"
(cd "$work" && "${wine_fresh[@]}" "$send_to_target" "$(windows_path "$work/samples/freedink-2.mid")" \
  "$(windows_path "$work/samples/csound-polyaft.mid")") ||
  fail "the Send To entry's program ended with exit code $?"
if ! poll_until 120 all_mus_match "$work/samples" "$work/reference" "${names[@]}"; then
  ls -la "$work/samples" >&2
  fail "the Send To run's .mus files differ from the Linux notarex's"
fi
settle
echo "Send To: both files converted by the installed notarex.exe"

echo "== list run"
# The installer's settings with the batch run off, so that the files given go into the
# window's list; its run button (実行(&C), Alt+C) converts them into the output folder,
# and the window closes after the run (AutoClose), writing the settings.
sed -i 's/^IconCnv=1\r$/IconCnv=0\r/' "$settings"
grep -q '^IconCnv=0' "$settings" || fail "could not turn the batch run off in $settings"
(cd "$work" && "${wine_fresh[@]}" "$program_dir/notarex-runner.exe" \
  "$(windows_path "$work/reference/freedink-2.mid")" \
  "$(windows_path "$work/reference/csound-polyaft.mid")") &
list_run=$!
window_shown() { xdotool search --onlyvisible --name '^notarex実行ツール$' >/dev/null 2>&1; }
poll_until 60 window_shown || fail "the window of the installed program did not show"
window=$(xdotool search --onlyvisible --name '^notarex実行ツール$' | head -1)
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+c
if ! poll_until 120 all_mus_match "$music_dir" "$work/reference" "${names[@]}"; then
  ls -la "$music_dir" >&2
  fail "the list run's .mus files are not in the Music folder as the Linux notarex writes them"
fi
wait "$list_run" || fail "the list run's notarex-runner.exe ended with exit code $?"
settle
tr -d '\r' <"$settings" | grep -qxF "notarexPath=$program_windows\\notarex.exe" ||
  fail "the list run's close changed notarexPath:"$'\n'"$(cat "$settings")"
rm -f "$music_dir"/*.mus
echo "list run: both files converted into the Music folder"

echo "== upgrade"
printf '[Software]\r\nVersion=503\r\n[Setting]\r\nIconCnv=1\r\nScale=3\r\n' >"$settings"
cp "$settings" "$work/settings"
"${wine_fresh[@]}" "$setup" /S || fail "the upgrade ended with exit code $?"
settle
cmp -s "$settings" "$work/settings" || fail "the upgrade changed or removed the settings file"
diff -r -x uninstall.exe -x notarex-runner.ini "$portable" "$program_dir" >&2 ||
  fail "after the upgrade the installed files differ from the portable folder's"
"${probe[@]}" reg "$prefix/user.reg" "$uninstall_key" >/dev/null ||
  fail "the upgrade left no Uninstall key"
expect_link "$desktop_link" notarex-runner.exe >/dev/null
echo "upgrade: files replaced, settings file kept"

echo "== silent uninstall"
quiet=$("${probe[@]}" reg "$prefix/user.reg" "$uninstall_key" | sed -n 's/^QuietUninstallString=//p')
[[ $quiet =~ ^\"([^\"]+)\"\ (.*)$ ]] || fail "QuietUninstallString is \"$quiet\""
"${wine_fresh[@]}" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" || fail "the silent uninstall ended with exit code $?"
settle
cmp -s "$settings" "$work/settings" || fail "the uninstall removed or changed the settings file"
if "${probe[@]}" reg "$prefix/user.reg" "$uninstall_key" >/dev/null; then
  fail "the uninstall left HKCU\\$uninstall_key"
fi
files_of_c >"$work/files-after"
left=$(comm -13 "$work/files-before" "$work/files-after")
expected_left="./users/$user/AppData/Local/Programs/notarex-runner/notarex-runner.ini"
[ "$left" = "$expected_left" ] ||
  fail "after the uninstall drive C: holds, besides what was there before:"$'\n'"$left"
# The folders: the program's, which holds the kept settings file, and the one that holds it.
folders_of_c >"$work/folders-after"
left=$(comm -13 "$work/folders-before" "$work/folders-after")
expected_left="./users/$user/AppData/Local/Programs
./users/$user/AppData/Local/Programs/notarex-runner"
[ "$left" = "$expected_left" ] ||
  fail "after the uninstall drive C: holds these folders besides those before:"$'\n'"$left"
[ ! -e "$start_menu" ] || fail "the uninstall left the Start menu folder"
# The desktop may be a link to a folder outside drive C: (Wine links it to the home).
[ ! -e "$desktop_link" ] || fail "the uninstall left the desktop shortcut"
[ ! -e "$send_to_link" ] || fail "the uninstall left the Send To entry"
echo "uninstall: no file, folder, shortcut or key left but the settings file"

echo "== all users: install and uninstall"
all_dir=$prefix/drive_c/Program\ Files/notarex-runner
"${wine_fresh[@]}" "$setup" /S /ALLUSERS || fail "the silent install for all users ended with exit code $?"
settle
[ -f "$all_dir/notarex-runner.exe" ] || fail "nothing installed in $all_dir"
[ ! -e "$all_dir/notarex-runner.ini" ] || fail "the install for all users wrote a settings file"
[ -d "$all_dir/locale/ja/LC_MESSAGES" ] || fail "no locale\\ja\\LC_MESSAGES in $all_dir"
quiet=$("${probe[@]}" reg "$prefix/system.reg" "$uninstall_key" | sed -n 's/^QuietUninstallString=//p')
[[ $quiet =~ ^\"([^\"]+)\"\ (.*)$ ]] || fail "HKLM's QuietUninstallString is \"$quiet\""
"${wine_fresh[@]}" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" ||
  fail "the silent uninstall for all users ended with exit code $?"
settle
[ ! -e "$all_dir" ] || fail "the uninstall for all users left $all_dir:"$'\n'"$(cd "$all_dir" && find .)"
files_of_c >"$work/files-after"
left=$(comm -13 "$work/files-before" "$work/files-after")
[ "$left" = "./users/$user/AppData/Local/Programs/notarex-runner/notarex-runner.ini" ] ||
  fail "after the uninstall for all users drive C: holds, besides what was there before:"$'\n'"$left"
echo "all users: installed without a settings file, uninstalled to the last folder"
echo "installer_check: passed"
