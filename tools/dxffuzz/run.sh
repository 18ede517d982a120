#!/bin/sh
# The fuzz run of the drawing reader: COUNT mutants of the seeds (mutate.py), each opened, saved and
# reopened by vorn_dxf_roundtrip of the sanitizer build, one process per mutant with a time limit.
# Prints the number of crashes (a sanitizer report or a signal), hangs (the time limit) and saved
# mutants whose copy gives a warning the first open did not; keeps their mutants in OUT/faults.
# Usage: tools/dxffuzz/run.sh [COUNT] [BUILD_DIR] [OUT]   (defaults: 3000, build-asan, a fresh folder)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
count=${1:-3000}
build=$(cd "${2:-$here/../../build-asan}" && pwd)
out=${3:-$(mktemp -d)}
limit=${VORN_FUZZ_SECONDS:-60}
mkdir -p "$out/mutants" "$out/logs" "$out/faults"
/usr/bin/python3 "$here/mutate.py" "$here/seeds" "$out/mutants" "$count"
core="$build/vorn/vorncore.dbx"
load=""
[ -f "$core" ] && load="--load $core"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:exitcode=99"
export UBSAN_OPTIONS="print_stacktrace=1"
ls "$out/mutants" | xargs -P 3 -I{} sh -c \
  'timeout '"$limit"' "'"$build"'/bin/vorn_dxf_roundtrip" '"$load"' "'"$out"'/mutants/{}" > "'"$out"'/logs/{}.out" 2> "'"$out"'/logs/{}.err"; echo $? > "'"$out"'/logs/{}.rc"'
crashes=0 hangs=0 new=0 ok=0
for rc in "$out"/logs/*.rc; do
  name=$(basename "$rc" .rc)
  code=$(cat "$rc")
  if [ "$code" = 124 ]; then hangs=$((hangs + 1)); cp "$out/mutants/$name" "$out/faults/hang-$name"
  elif [ "$code" != 0 ]; then crashes=$((crashes + 1)); cp "$out/mutants/$name" "$out/faults/crash-$name"
  elif grep -q '^NEW-WARNING' "$out/logs/$name.out"; then new=$((new + 1)); cp "$out/mutants/$name" "$out/faults/new-$name"
  else ok=$((ok + 1)); fi
done
echo "mutants $count: crashes $crashes, hangs $hangs, copies with a new warning $new, clean $ok (in $out)"
