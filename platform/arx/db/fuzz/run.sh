#!/bin/sh
# Fuzzes the DXF reader for a while (not part of CI), seeded with the damaged corpus, the foreign
# fixtures and a drawing of every entity kind.
# Usage: platform/arx/db/fuzz/run.sh [SECONDS]   (default 120)
# Builds with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/
# (or in $VORN_FUZZ_BUILD).
set -eu
seconds=${1:-120}
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build="${VORN_FUZZ_BUILD:-$root/build-fuzz}"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DVORN_TESTS=OFF -DVORN_FUZZ=ON >/dev/null
cmake --build "$build" --target db_fuzz_dxf
corpus="$build/platform/arx/db/fuzz/corpus"
mkdir -p "$corpus"
cp "$root"/platform/arx/db/tests/fixtures/damaged/*.dxf "$corpus"/
/usr/bin/python3 "$root"/platform/arx/db/tests/fixtures/corpus/make_samples.py "$corpus"
echo "fuzzing the DXF reader for $seconds s"
cd "$build/platform/arx/db/fuzz"
"$build/bin/db_fuzz_dxf" -max_total_time="$seconds" -max_len=262144 "$corpus" 2>&1 | tail -20
