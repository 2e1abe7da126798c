#!/usr/bin/env bash
# Builds the program and runs the whole test suite: bash test.sh
#   (in build-test/; run.sh keeps its own build in build/)
#   bash test.sh --sanitize       the same tests built with AddressSanitizer and
#                                 UndefinedBehaviorSanitizer (in build-sanitize/)
#   bash test.sh --release-gcc    the same tests in a Release build with GCC
#                                 (in build-release-gcc/)
#   bash test.sh --release-clang  the same with Clang (in build-release-clang/)
# Warnings are errors in all of these builds. JOBS=N sets the parallel jobs
# (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-packages build test
dir=build-test
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORIFICE_TESTS=ON -DORIFICE_WERROR=ON)
case "${1:-}" in
  "") ;;
  --sanitize)
    dir=build-sanitize
    flags=(-DCMAKE_BUILD_TYPE=Debug -DORIFICE_SANITIZE=ON -DORIFICE_TESTS=ON -DORIFICE_WERROR=ON)
    ;;
  --release-gcc)
    dir=build-release-gcc
    flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DORIFICE_TESTS=ON
           -DORIFICE_WERROR=ON)
    ;;
  --release-clang)
    dir=build-release-clang
    flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DORIFICE_TESTS=ON
           -DORIFICE_WERROR=ON)
    ;;
  *)
    echo "usage: bash test.sh [--sanitize | --release-gcc | --release-clang]" >&2
    exit 2
    ;;
esac
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}"
ctest --test-dir "$dir" --output-on-failure -j "${JOBS:-$(nproc)}"
