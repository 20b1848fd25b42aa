#!/bin/bash
# Builds the engine tests with ThreadSanitizer (clang-14) in build-tsan and runs the tests
# of decodes that run on several threads at once, beside the user's load. Not part of
# run-tests.sh (the build takes as long as the sanitizer build): run it after changing a
# reader that decodes apart, or anything such a decode touches. Extra arguments go to the
# test program (another --gtest_filter, for instance). The read-ahead's tests and the
# JPEG decode on two threads run too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${LUMORA_JOBS:-2}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
flags="-fsanitize=thread -fno-omit-frame-pointer -g -O1"
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DLUMORA_WIN32=OFF "${launcher[@]}" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
nice make -C "$root/build-tsan" -j"$jobs" lumora_engine_tests >/dev/null
# halt_on_error: the first race fails the run.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  "$root/build-tsan/tests/lumora_engine_tests" --gtest_filter='DecodeAlone*:ReadAhead*:LoadDecoded*:Jpeg.TwoThreads*' "$@"
