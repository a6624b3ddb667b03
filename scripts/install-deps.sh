#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when any is missing, the
# Khronos glTF validator (an npm package, in tools/gltf_validator) and generates the
# comma-decimal locale the locale tests run under (de_DE.UTF-8).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libgl1-mesa-dri
  qt6-image-formats-plugins qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools
  libassimp-dev libtinygltf-dev libgtest-dev libgmock-dev libbenchmark-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libpng-dev
  fonts-noto-cjk xvfb xauth imagemagick
  clang libclang-rt-14-dev
  locales
)
test_locale=de_DE.UTF-8
is_root() { [ "$(id -u)" -eq 0 ]; }
# locale -a lists de_DE.utf8 for de_DE.UTF-8; grep reads it all, so no early exit breaks the pipe.
has_test_locale() { locale -a 2>/dev/null | grep -ix 'de_DE\.utf-\?8' >/dev/null; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if is_root; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

# The glTF validator runs on Node.js. A Node.js from elsewhere (with its own npm) is kept: the
# Debian npm package would replace it.
if ! command -v npm >/dev/null 2>&1; then
  if is_root; then
    echo "Installing: nodejs npm"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm
  else
    echo "Node.js is missing (the glTF validator test will skip). Install it with:" >&2
    echo "  sudo apt-get install -y nodejs npm" >&2
  fi
fi
validator_dir="$(cd "$(dirname "$0")/.." && pwd)/tools/gltf_validator"
if command -v npm >/dev/null 2>&1 && [ ! -d "$validator_dir/node_modules/gltf-validator" ]; then
  echo "Installing the glTF validator in $validator_dir"
  # A validator that cannot be fetched (no network) only makes its test skip.
  npm install --prefix "$validator_dir" --no-audit --no-fund --silent ||
    echo "The glTF validator could not be installed (its test will skip)." >&2
fi

has_test_locale && exit 0
if is_root; then
  echo "Generating the locale $test_locale"
  # Enabled in /etc/locale.gen so that later runs of locale-gen keep it.
  if grep -q "^# *$test_locale UTF-8" /etc/locale.gen 2>/dev/null; then
    sed -i "s/^# *\($test_locale UTF-8\)/\1/" /etc/locale.gen
  elif ! grep -q "^$test_locale UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$test_locale UTF-8" >> /etc/locale.gen
  fi
  locale-gen
else
  # Only the locale tests need it; they skip without it.
  echo "The locale $test_locale is missing (the locale tests will skip). Generate it with:" >&2
  echo "  sudo sed -i 's/^# *$test_locale UTF-8/$test_locale UTF-8/' /etc/locale.gen && sudo locale-gen" >&2
fi
