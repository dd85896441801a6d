#!/usr/bin/env bash
# Runs the project's fuzz targets (fuzz/NAME_fuzz.cpp, libFuzzer with the
# address and undefined-behaviour sanitizers) for SECONDS, all at once, or
# only TARGET (a NAME, e.g. pcx), in a clang build of their own (build-fuzz/).
#
#   tools/fuzz.sh SECONDS [TARGET]
#
# The seeds are in fuzz/corpus/NAME/; inputs that reach new code are kept in
# build-fuzz/corpus/NAME/ for the next run; a finding (crash, hang, leak,
# failed check) is left in build-fuzz/findings/NAME/ with the log, and the
# exit code is 1. Without a clang that builds the project and has the fuzzer
# runtime, it says so in one line and ends with 0.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-}"
only="${2:-}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/fuzz.sh SECONDS [TARGET]" >&2
  exit 2
fi

# The first clang++ that compiles a fuzz target using std::source_location
# (clang 14 cannot, with the GNU library's header) and links its runtime.
find_clang() {
  local dir cxx
  dir="$(mktemp -d)"
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' '#include <source_location>' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) {' \
    '  return int(std::source_location::current().line()) < 0;' '}' >"$dir/probe.cpp"
  for cxx in clang++-16 clang++-17 clang++-18 clang++-19 clang++-15 clang++; do
    command -v "$cxx" >/dev/null || continue
    if "$cxx" -std=c++20 -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" \
      2>/dev/null; then
      rm -rf "$dir"
      echo "$cxx"
      return 0
    fi
  done
  rm -rf "$dir"
  return 1
}

build="$root/build-fuzz"
if [ ! -f "$build/CMakeCache.txt" ]; then
  if ! cxx="$(find_clang)"; then
    echo "Fuzz targets skipped: no clang 15 or later with its fuzzer runtime (Debian: clang-16 libclang-rt-16-dev)."
    exit 0
  fi
  CC="${cxx/clang++/clang}" CXX="$cxx" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPRESENT_FUZZ=ON -DPRESENT_BENCHMARKS=OFF -DPRESENT_WITH_SDL=OFF >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
  rm -f "$build.configure.log"
fi
mkdir -p "$build"
if ! cmake --build "$build" --target fuzz_targets -j"$(nproc)" >"$build/build.log" 2>&1; then
  tail -40 "$build/build.log"
  exit 1
fi

names=()
for src in "$root"/fuzz/*_fuzz.cpp; do
  name="$(basename "$src" _fuzz.cpp)"
  if [ -z "$only" ] || [ "$only" = "$name" ]; then names+=("$name"); fi
done
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no target '$only' (fuzz/${only}_fuzz.cpp)" >&2
  exit 2
fi

pids=()
for name in "${names[@]}"; do
  findings="$build/findings/$name"
  rm -rf "$findings"
  mkdir -p "$build/corpus/$name" "$findings"
  seeds=()
  if [ -d "$root/fuzz/corpus/$name" ]; then seeds=("$root/fuzz/corpus/$name"); fi
  # Each input may take 20 s at most: a hang is a finding too.
  "$build/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$build/corpus/$name" "${seeds[@]}" >"$findings/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name="${names[$i]}"
  findings="$build/findings/$name"
  if wait "${pids[$i]}"; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$findings/log")"
    echo "fuzz $name: ${runs:-?} runs in ${seconds} s, nothing found"
    rm -rf "$findings"
  else
    echo "fuzz $name: FOUND a problem; the input and the log are in ${findings#"$root"/}/"
    grep -E "ERROR|SUMMARY|Test unit written" "$findings/log" | head -5 || true
    failed=1
  fi
done
exit "$failed"
