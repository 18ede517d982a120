#!/bin/sh
# Fuzzes the PE and profile readers of the Windows stand-in for a while (not part of CI).
# Usage: platform/win/fuzz/run.sh [SECONDS_PER_TARGET]   (default 60)
# Builds with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../../.." && pwd)
build="$root/build-fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DVORN_TESTS=OFF -DVORN_FUZZ=ON >/dev/null
cmake --build "$build" --target win_fuzz_pe win_fuzz_ini win_fuzz_seeds
corpus="$build/platform/win/fuzz/corpus"
mkdir -p "$corpus/pe" "$corpus/ini"
"$build/bin/win_fuzz_seeds" "$corpus"
for target in pe ini; do
  echo "fuzzing the $target reader for $seconds s"
  (cd "$build/platform/win/fuzz" && \
   "$build/bin/win_fuzz_$target" -max_total_time="$seconds" -max_len=65536 "$corpus/$target")
done
