#!/usr/bin/env bash
# Builds the program and runs the whole test suite: bash test.sh
#   (in build-test/; run.sh keeps its own build in build/)
#   bash test.sh --sanitize   the same tests built with AddressSanitizer and
#                             UndefinedBehaviorSanitizer (in build-sanitize/)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-packages build test
dir=build-test
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORIFICE_TESTS=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  dir=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DORIFICE_SANITIZE=ON -DORIFICE_TESTS=ON)
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
