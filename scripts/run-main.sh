#!/usr/bin/env bash
# Sets up, builds and runs the main job: the host runs the sample script on the module folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
"$here/scripts/setup.sh" "$build"
out=${VORN_OUT:-$here/out}
mkdir -p "$out"
cd "$out"
# The per-user part of the installation (VornUi's menu), as a user does once after installing.
"$build/vorn/install-user.sh"
"$build/vorn/vornhost" "$here/scripts/main-job.scr"
echo "main job: results in $out"
