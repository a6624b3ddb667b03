#!/usr/bin/env bash
# Starts the editor with the bundled sample figure and plays its walk.
set -euo pipefail
build_dir=${1:-build}
editor="$(cd "$build_dir" && pwd)/bin/velquist"
if [ ! -x "$editor" ]; then
  echo "The editor is not built: $editor is missing."
  exit 1
fi
exec "$editor" --play samples/figure.p3d
