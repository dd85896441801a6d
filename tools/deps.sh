#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by ./run and ./test.
present_packages="cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libpng-dev libsdl2-dev xvfb xauth"

present_install_deps() {
  local missing=()
  for p in $present_packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# Configures (once) and builds the tree in $1 with extra cmake arguments.
present_build() {
  local dir="$1"; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$present_root" -B "$dir" "$@" >/dev/null || return 1
  fi
  cmake --build "$dir" -j"$(nproc)"
}
