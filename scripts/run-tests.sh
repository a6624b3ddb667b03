#!/usr/bin/env bash
# Runs every test through CTest; without a display the run goes through xvfb-run.
set -euo pipefail
build_dir=${1:-build}
jobs=${2:-2}
cmd=(ctest --test-dir "$build_dir" --output-on-failure -j "$jobs")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${cmd[@]}"
fi
exec "${cmd[@]}"
