#!/usr/bin/env bash
# Builds the project and runs its demo: a message framed into bytes and datagrams, and a
# received byte stream cut back into messages and fields.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
nk_install_packages

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target nkcom-wire-demo >/dev/null
./build/tools/wiredemo/nkcom-wire-demo "$@"
