#!/usr/bin/env bash
# Draws docs/catalogue-dialog.png from docs/catalogue-dialog.scr (the fill dialog's "..." button,
# the category "Dlažba", the shape "VORN - CEVO" with its note).
# Usage: scripts/render-catalogue-dialog.sh [BUILD_DIR]   (default: build)
exec "$(dirname "$0")/render-dialog-picture.sh" catalogue-dialog "$@"
