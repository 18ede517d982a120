#!/usr/bin/env bash
# Draws docs/catalogue-dialog.png: the staged host runs docs/catalogue-dialog.scr (the fill dialog's
# "..." button, the category "Dlažba", the shape "VORN - CEVO" with its note) and the dialog's
# "png" action writes the picture. A fresh user configuration keeps remembered dialog placements
# out, and a machine hive gives the catalogue version line something to show.
# Usage: scripts/render-catalogue-dialog.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/install/registry"
printf '[Software\\Merkan\\Vornmenu\\Database]\n"Version"="5.2.0.1"\n' > "$work/install/registry/machine.reg"
cp "$here/docs/catalogue-dialog.scr" "$work/"
(cd "$work" && XDG_CONFIG_HOME="$work/config" VORN_INSTALL_FOLDER="$work/install" \
  "$build/vorn/vornhost" catalogue-dialog.scr > host.txt 2>&1) || { cat "$work/host.txt"; exit 1; }
cp "$work/catalogue-dialog.png" "$here/docs/catalogue-dialog.png"
echo "wrote docs/catalogue-dialog.png"
