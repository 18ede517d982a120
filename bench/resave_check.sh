#!/usr/bin/env bash
# Reads and saves each drawing with one build's bench_dxf_resave into OUT_DIR (the copy and the
# reader's warnings of each); two folders made so by two builds of the reader must be equal (diff -r).
# Usage: bench/resave_check.sh BUILD_DIR OUT_DIR DRAWING...
set -euo pipefail
tool=$1/bin/bench_dxf_resave
out=$2
shift 2
mkdir -p "$out"
i=0
for f in "$@"; do
  i=$((i + 1))
  name=$(printf '%04d-%s' "$i" "$(basename "$f" .dxf)")
  rc=0
  timeout 300 "$tool" "$f" "$out/$name.dxf" > "$out/$name.txt" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || echo "exit $rc" >> "$out/$name.txt"
done
echo "$i drawings read and saved into $out"
