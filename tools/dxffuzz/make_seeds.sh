#!/bin/sh
# Makes the seeds of the reader's fuzz run into tools/dxffuzz/seeds: a fill and walls with columns
# drawn by the staged host (fill.scr, walls.scr), and drawings of another program (make_seeds.py).
# Usage: tools/dxffuzz/make_seeds.sh [BUILD_DIR]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
seeds="$here/seeds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$seeds" "$work/config/vorn"
XDG_CONFIG_HOME="$work/config"
export XDG_CONFIG_HOME
"$build/vorn/install-user.sh" > "$work/install.txt" 2>&1
for s in fill walls; do
  (cd "$work" && "$build/vorn/vornhost" "$here/$s.scr" > "$work/$s.out" 2>&1) || { cat "$work/$s.out"; exit 1; }
done
cp "$work/fill.dxf" "$seeds/fill.dxf"
cp "$work/walls-columns.dxf" "$seeds/walls-columns.dxf"
/usr/bin/python3 "$here/make_seeds.py" "$seeds"
