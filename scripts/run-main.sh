#!/usr/bin/env bash
# Sets up, builds and runs the main job: the host runs the sample script on the module folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
"$here/scripts/setup.sh" "$build"
"$here/scripts/main-job.sh" "$build"
