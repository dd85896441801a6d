#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by ./run and ./test.
present_packages="cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libdeflate-dev libpng-dev libsdl2-dev xvfb xauth"
# For the fuzz targets (tools/fuzz.sh): installed along when run as root, and
# otherwise only missed (the fuzz targets are then skipped). Debian 12's
# default clang (14) cannot compile std::source_location with its C++
# library, hence clang 16.
present_optional_packages="clang-16 libclang-rt-16-dev"

present_missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

present_install_deps() {
  local missing=() optional=()
  mapfile -t missing < <(present_missing $present_packages)
  if [ "$(id -u)" -eq 0 ]; then
    mapfile -t optional < <(present_missing $present_optional_packages)
  fi
  [ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]} ${optional[*]}"
    if [ ${#missing[@]} -gt 0 ]; then
      { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" \
        >/dev/null; } || return 1
    fi
    if [ ${#optional[@]} -gt 0 ]; then
      { [ ${#missing[@]} -gt 0 ] || apt-get update -qq; } &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${optional[@]}" >/dev/null ||
        echo "Could not install ${optional[*]}; the fuzz targets will be skipped."
    fi
    return 0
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
