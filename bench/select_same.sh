#!/usr/bin/env bash
# Moves and erases pieces of a drawing (the main job's fill.dxf: a patio of 9 x 6 m at the origin)
# chosen by windows, crossings, removals, "Previous" and duplicates, with one build's staged host into
# OUT_DIR; two folders made so by two builds from the same drawing must be equal (diff -r: the
# transcripts with the selections' counts, and the saved drawings).
# Usage: bench/select_same.sh STAGE_DIR OUT_DIR DRAWING
set -euo pipefail
stage=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config
"$stage/install-user.sh" > /dev/null
rm -f "$out"/*.dxf "$out"/*.scr "$out"/*.txt
cp "$3" "$out/fill.dxf"
cat > "$out/select.scr" <<'SCRIPT'
open fill.dxf
move
W
0,0
4500,3000
C
4000,2000
5000,5000
R
W
1000,1000
2000,2000

0,0
10,5
erase
P
R
W
3000,0
4000,1500
A
W
6000,3000
9000,6000

saveas selected.dxf
quit
SCRIPT
(cd "$out" && "$stage/vornhost" select.scr > select.txt 2>&1) || echo "exit $?" >> "$out/select.txt"
echo "selections made in $out"
