#!/usr/bin/env bash
# scripts/wine-run.sh's status rules, with a stand-in for Wine: which status a run gives
# when Wine kills the program's Linux side after or before the program wrote its verdict,
# and which starts it tries once more. Usage: wine_run_test.sh <path of wine-run.sh>
set -euo pipefail
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in Wine plays one line of $FAKE_WINE_PLAN per start: "<output> <verdict>
# <end>": what it writes to standard output ("-": nothing), what it writes to the verdict
# file named by NOTAREX_EXIT_CODE_FILE ("-": nothing), and how it ends (an exit status,
# or "kill": SIGKILL, as Wine's server does).
mkdir -p "$work/bin" "$work/prefix"
cat >"$work/bin/wine" <<'EOF'
#!/usr/bin/env bash
start=$(($(cat "$FAKE_WINE_STARTS") + 1))
echo "$start" >"$FAKE_WINE_STARTS"
read -r out verdict end < <(sed -n "${start}p" "$FAKE_WINE_PLAN")
# The file is named as the Windows program sees it, on drive Z:.
case $NOTAREX_EXIT_CODE_FILE in
  Z:/*) file=${NOTAREX_EXIT_CODE_FILE#Z:} ;;
  *) echo "not a drive Z: name: $NOTAREX_EXIT_CODE_FILE" >&2; exit 99 ;;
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
