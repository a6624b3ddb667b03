#!/usr/bin/env bash
# Starts the editor with the bundled sample figure.
set -euo pipefail
build_dir=${1:-build}
editor="$build_dir/bin/velquist"
if [ ! -x "$editor" ]; then
  echo "There is nothing to start yet: the editor is not built in this version."
  exit 0
fi
cd samples
exec "../$editor" "$@"
