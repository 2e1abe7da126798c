#!/usr/bin/env bash
# Builds the program and starts it: bash run.sh
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-packages build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORIFICE_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target orifice >/dev/null
exec build/orifice
