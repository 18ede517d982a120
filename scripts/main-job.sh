#!/usr/bin/env bash
# Runs the main job on a built module folder: the host runs the sample script and writes its results
# afresh into the output folder (a run after an earlier one replaces them).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=${2:-${VORN_OUT:-$here/out}}
mkdir -p "$out"
cd "$out"
# The script saves with saveas, which asks before it replaces a file: the last run's results go first.
rm -f fill.dxf fill.png
# The per-user part of the installation (VornUi's menu), as a user does once after installing.
"$build/vorn/install-user.sh"
"$build/vorn/vornhost" "$here/scripts/main-job.scr"
echo "main job: results in $out"
