#!/usr/bin/env bash
# Draws docs/NAME.png: the staged host runs docs/NAME.scr in a fresh folder and the script's "png"
# action writes the picture. The folder links the staged drawings as dwg/ (so a script inserts
# catalogue blocks as dwg/NAME); a fresh user configuration keeps remembered dialog placements out,
# and a machine hive gives the catalogue version line something to show.
# Usage: scripts/render-dialog-picture.sh NAME [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
name=${1:?usage: $0 NAME [BUILD_DIR]}
build=$(cd "${2:-$here/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/install/registry"
printf '[Software\\Merkan\\Vornmenu\\Database]\n"Version"="5.2.0.1"\n' > "$work/install/registry/machine.reg"
ln -s "$build/vorn/dwg" "$work/dwg"
cp "$here/docs/$name.scr" "$work/"
(cd "$work" && XDG_CONFIG_HOME="$work/config" VORN_INSTALL_FOLDER="$work/install" \
  "$build/vorn/vornhost" "$name.scr" > host.txt 2>&1) || { cat "$work/host.txt"; exit 1; }
cp "$work/$name.png" "$here/docs/$name.png"
echo "wrote docs/$name.png"
