#!/usr/bin/env bash
# Installs the Debian packages listed in tools/deps.txt (build tools, libraries, Xvfb for the tests).
set -euo pipefail
cd "$(dirname "$0")"
mapfile -t packages < <(grep -v '^\s*#' deps.txt | grep -v '^\s*$')
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${packages[@]}"
