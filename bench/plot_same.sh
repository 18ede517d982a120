#!/usr/bin/env bash
# Plots each drawing to PNG and SVG with one build's staged host into OUT_DIR (and runs the main job's
# script, whose last step is the plot of its fill); two folders made so by two builds must be equal
# (diff -r: the PNGs byte for byte, and so pixel for pixel).
# Usage: bench/plot_same.sh STAGE_DIR OUT_DIR DRAWING...
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
stage=$(cd "$1" && pwd)
out=$2
shift 2
mkdir -p "$out"
out=$(cd "$out" && pwd)
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config
"$stage/install-user.sh" > /dev/null
i=0
for f in "$@"; do
  i=$((i + 1))
  name=$(printf '%04d-%s' "$i" "$(basename "$f" .dxf)")
  dir=$out/$name
  rm -rf "$dir" && mkdir -p "$dir"
  printf 'appload vornui.arx\nopen %s\nplot plot.png\nplot plot.svg\nquit\n' "$(cd "$(dirname "$f")" && pwd)/$(basename "$f")" > "$dir/plot.scr"
  (cd "$dir" && timeout 600 "$stage/vornhost" plot.scr > transcript.txt 2>&1) || echo "exit $?" >> "$dir/transcript.txt"
done
dir=$out/main-job
rm -rf "$dir" && mkdir -p "$dir"
(cd "$dir" && timeout 600 "$stage/vornhost" "$here/scripts/main-job.scr" > transcript.txt 2>&1) || echo "exit $?" >> "$dir/transcript.txt"
rm -f "$dir/fill.dxf"
echo "$i drawings and the main job plotted into $out"
