#!/usr/bin/env bash
# scripts/wine-run.sh's status rules, with a stand-in for Wine: which status a run gives
# when Wine kills the program's Linux side after or before the program wrote its verdict,
# and which starts it tries once more. Usage: wine_run_test.sh <path of wine-run.sh>
set -euo pipefail
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in Wine plays one line of $FAKE_WINE_PLAN per start: "<output> <verdict>
# <end> [<error>]": what it writes to standard output ("-": nothing), what it writes to
# the verdict file named by NOTAREX_EXIT_CODE_FILE ("-": nothing), how it ends (an exit
# status, or "kill": SIGKILL, as Wine's server does), and what it writes to standard
# error: "usd", Wine's line for the shared user data it could not map, which Wine writes
# only where WINEDEBUG enables the errors of the channel "virtual", as wine-run.sh does;
# "client", the line of a loader that lost its server; "other", another error of
# Wine's memory manager; nothing when absent.
mkdir -p "$work/bin" "$work/prefix"
cat >"$work/bin/wine" <<'EOF'
#!/usr/bin/env bash
start=$(($(cat "$FAKE_WINE_STARTS") + 1))
echo "$start" >"$FAKE_WINE_STARTS"
read -r out verdict end error < <(sed -n "${start}p" "$FAKE_WINE_PLAN")
# The file is named as the Windows program sees it, on drive Z:.
case $NOTAREX_EXIT_CODE_FILE in
  Z:/*) file=${NOTAREX_EXIT_CODE_FILE#Z:} ;;
  *) echo "not a drive Z: name: $NOTAREX_EXIT_CODE_FILE" >&2; exit 99 ;;
esac
case $error,$WINEDEBUG in
  usd,*err+virtual*)
    echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" >&2 ;;
  client,*) echo "wine client error:4c: read: Connection reset by peer" >&2 ;;
  other,*err+virtual*) echo "err:virtual:allocate_virtual_memory out of memory for allocation" >&2 ;;
esac
[ "$out" = - ] || echo "$out"
[ "$verdict" = - ] || echo "$verdict" >"$file"
[ "$end" != kill ] || kill -KILL $$
exit "$end"
EOF
chmod +x "$work/bin/wine"
# The prefix is ready, and the machine has the Japanese locale (a stand-in for
# "locale" says so): nothing else is started or made, whatever this machine has.
touch "$work/prefix/.notarex-ready"
printf '#!/bin/sh\necho ja_JP.utf8\n' >"$work/bin/locale"
chmod +x "$work/bin/locale"

# name | the plan's lines (";" between starts) | status | starts | text on standard error
cases=(
  "killed after its verdict 0|ran 0 kill|0|1|had run to its end with exit code 0"
  "killed after its verdict 1|ran 1 kill|1|1|had run to its end with exit code 1"
  "killed before any verdict|ran - kill|137|1|"
  "ends by itself: its own status, not the verdict|ran 0 3|3|1|"
  "ends well|ran 0 0|0|1|"
  "DLL init failed, no output: started once more|- - 66;ran 0 0|0|2|starting it once more"
  "DLL not found, no output, twice: fails|- - 53;- - 53|53|2|starting it once more"
  "failed with output: not started again|ran - 66;ran 0 0|66|1|"
  "verdict of the first start is not the second's|- 0 66;ran - kill|137|2|starting it once more"
  "loader lost its server, no output: started once more|- - 1 client;ran 0 0|0|2|starting it once more"
  "shared user data not mapped, no output: started once more|- - 1 usd;ran 0 0|0|2|could not map its shared user data"
  "shared user data not mapped twice: fails|- - 1 usd;- - 1 usd|1|2|starting it once more"
  "status 1, no output, nothing said: a program that failed, not started again|- - 1;ran 0 0|1|1|"
  "status 1, no output, another error of Wine: not started again|- - 1 other;ran 0 0|1|1|"
  "shared user data line with output: not started again|ran - 1 usd;ran 0 0|1|1|"
  "shared user data line, another status: not started again|- - 3 usd;ran 0 0|3|1|"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name plan want_status want_starts want_text <<<"$row"
  tr ';' '\n' <<<"$plan" >"$work/plan"
  echo 0 >"$work/starts"
  set +e
  PATH="$work/bin:$PATH" NOTAREX_WINEPREFIX="$work/prefix" FAKE_WINE_PLAN="$work/plan" \
    FAKE_WINE_STARTS="$work/starts" bash "$wine_run" 'Z:\test.exe' >"$work/out" 2>"$work/err"
  status=$?
  set -e
  starts=$(cat "$work/starts")
  problem=""
  [ "$status" = "$want_status" ] || problem+=" status $status (wanted $want_status);"
  [ "$starts" = "$want_starts" ] || problem+=" $starts starts (wanted $want_starts);"
  if [ -n "$want_text" ] && ! grep -F -- "$want_text" "$work/err" >/dev/null; then
    problem+=" standard error lacks \"$want_text\";"
  fi
  if [ -z "$want_text" ] && grep -F 'wine-run.sh: Wine ' "$work/err" >/dev/null; then
    problem+=" standard error says: $(cat "$work/err");"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name:$problem"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done
[ "$failures" -eq 0 ]
