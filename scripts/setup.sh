#!/usr/bin/env bash
# Installs every Debian package HVWorkbench needs to build, test and run.
# Idempotent: installs only what is missing, and refreshes the package lists once when it must.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev qt6-tools-dev
  libqt6sql6-ibase libqt6sql6-odbc libqt6sql6-sqlite
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  firebird3.0-server  # the server binary the tests start on a port of their own
  libxml2-dev libxslt1-dev
  fonts-dejavu-core  # fixed text metrics for the window tests
  adwaita-icon-theme  # the action icons, taken into a resource at build time
  libssl3 ca-certificates
  libxlsxwriter-dev libzip-dev
  libqscintilla2-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libyaml-cpp-dev  # only the YAML benchmark compares with it
  fp-compiler fp-units-rtl  # tests compile generated and edited Delphi units with Free Pascal
  clang libclang-rt-14-dev  # the test command replays the fuzz targets, built with libFuzzer
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q

# The server package would start and enable the system's Firebird service; the tests run a
# server of their own, so the installation may start no service, and the service stays off.
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod 755 "$policy"
  own_policy=1
fi
remove_own_policy() {
  if [ "$own_policy" -eq 1 ]; then
    "${sudo_cmd[@]}" rm -f "$policy"
  fi
}
trap remove_own_policy EXIT
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
if [ -e /lib/systemd/system/firebird3.0.service ]; then
  "${sudo_cmd[@]}" deb-systemd-helper disable firebird3.0.service >/dev/null 2>&1 || true
  "${sudo_cmd[@]}" update-rc.d firebird3.0 disable >/dev/null 2>&1 || true
fi
