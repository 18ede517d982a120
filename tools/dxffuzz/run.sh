#!/bin/sh
# The fuzz run of the drawing reader: COUNT mutants of the seeds (mutate.py), each opened, saved and
# reopened by vorn_dxf_roundtrip of the sanitizer build, one process per mutant with a time limit.
# Prints the number of crashes (a sanitizer report or a signal), hangs (the time limit) and saved
# mutants whose copy gives a warning the first open did not; keeps their mutants in OUT/faults.
# Usage: tools/dxffuzz/run.sh [COUNT] [BUILD_DIR] [OUT]   (defaults: 3000, build-asan, a fresh folder)
# VORN_FUZZ_JOBS runs that many mutants at a time (default 3), VORN_FUZZ_SECONDS is the time limit
# of one (default 60).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
count=${1:-3000}
build=$(cd "${2:-$here/../../build-asan}" && pwd)
out=${3:-$(mktemp -d)}
limit=${VORN_FUZZ_SECONDS:-60}
jobs=${VORN_FUZZ_JOBS:-3}
case "$jobs" in '' | *[!0-9]* | 0) echo "VORN_FUZZ_JOBS must be a number above 0, not \"$jobs\"" >&2; exit 2 ;; esac
mkdir -p "$out/mutants" "$out/logs" "$out/faults"
/usr/bin/python3 "$here/mutate.py" "$here/seeds" "$out/mutants" "$count"
core="$build/vorn/vorncore.dbx"
load=""
[ -f "$core" ] && load="--load $core"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:exitcode=99"
export UBSAN_OPTIONS="print_stacktrace=1"
ls "$out/mutants" | xargs -P "$jobs" -I{} sh -c \
  'timeout '"$limit"' "'"$build"'/bin/vorn_dxf_roundtrip" '"$load"' "'"$out"'/mutants/{}" > "'"$out"'/logs/{}.out" 2> "'"$out"'/logs/{}.err"; echo $? > "'"$out"'/logs/{}.rc"'
# One pass over all the logs (three processes per mutant took minutes for 3,000 mutants):
# each mutant's exit status, and whether its copy gave a new warning.
rm -f "$out/fault-list"
grep -l '^NEW-WARNING' "$out"/logs/*.out 2>/dev/null | sed 's|.*/||; s|\.out$||' > "$out/new-warnings" || true
grep -l -e 'Sanitizer' -e 'runtime error:' "$out"/logs/*.err 2>/dev/null | sed 's|.*/||; s|\.err$||' > "$out/reports" || true
summary=$(awk -v out="$out" '
  FILENAME ~ /new-warnings$/ { warned[$0] = 1; next }
  FILENAME ~ /reports$/ { reported[$0] = 1; next }
  FNR == 1 {
    name = FILENAME; sub(/.*\//, "", name); sub(/\.rc$/, "", name)
    if ($0 == 124) { kind = "hang"; hangs++ }
    else if ($0 != 0 || name in reported) { kind = "crash"; crashes++ }
    else if (name in warned) { kind = "new"; news++ }
    else { ok++; next }
    print kind "-" name > (out "/fault-list")
  }
  END { printf "crashes %d, hangs %d, copies with a new warning %d, clean %d", crashes, hangs, news, ok }
' "$out/new-warnings" "$out"/logs/*.rc)
if [ -f "$out/fault-list" ]; then
  while read -r fault; do cp "$out/mutants/${fault#*-}" "$out/faults/$fault"; done < "$out/fault-list"
fi
echo "mutants $count: $summary (in $out)"
