#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need (only those missing).
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config git googletest libgtest-dev libgmock-dev libbenchmark-dev
      qt6-base-dev qt6-translations-l10n libqt6sql6-psql postgresql-15 postgresql-15-orafce libpq-dev
      libcurl4-openssl-dev nlohmann-json3-dev libxlsxwriter-dev libzip-dev libcpp-httplib-dev openssl unzip
      poppler-utils g++-mingw-w64-x86-64 xvfb xauth procps tzdata clang-format
      libqt6sql6-odbc unixodbc odbc-postgresql wine64 g++-mingw-w64-x86-64-posix)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
