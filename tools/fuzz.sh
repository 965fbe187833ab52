#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan in build-fuzz/ and runs
# each one for a given time. Installs clang and its runtime libraries when they are missing.
#
#   bash tools/fuzz.sh [seconds per target, default 60] [target ...]
#
# A target is fuzz/<name>.cpp, built as build-fuzz/bin/fuzz_<name>; it may have a dictionary
# fuzz/<name>.dict and seed inputs in fuzz/seeds/<name>/. The inputs it finds are kept in
# build-fuzz/corpus/<name>/, a crashing input in build-fuzz/crashes/<name>/, its log in
# build-fuzz/fuzz_<name>.log.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build-fuzz"

# One line per target: its name and the library targets it links (comma-separated).
targets=(
  page_stack_style=varionne_widgets
  json_text=varionne_platform
  user_store=varionne_services
  sealed_payloads=varionne_services
  server_replies=varionne_services
  ffmpeg_output=varionne_fingerprint
  version_compare=varionne_services
  registry_stand_in=varionne_services
  http_reply=varionne_platform
)

seconds=${1:-60}
names=("${targets[@]%%=*}")
if (($# > 1)); then
  names=("${@:2}")
fi

# shellcheck source=tools/install_missing.sh
source "$here/tools/install_missing.sh"
install_missing clang libclang-rt-14-dev

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DVARIONNE_FUZZ=ON -DVARIONNE_TESTS=OFF -DVARIONNE_BENCH=OFF \
  "-DVARIONNE_FUZZ_TARGETS=$(IFS=';'; echo "${targets[*]}")" >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-3}" --target "${names[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for name in "${names[@]}"; do
  corpus="$build/corpus/$name"
  crashes="$build/crashes/$name"
  mkdir -p "$corpus" "$crashes"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -close_fd_mask=1 -artifact_prefix="$crashes/")
  [ -f "$here/fuzz/$name.dict" ] && options+=(-dict="$here/fuzz/$name.dict")
  inputs=("$corpus")
  [ -d "$here/fuzz/seeds/$name" ] && inputs+=("$here/fuzz/seeds/$name")
  echo "== fuzz_$name for ${seconds} s"
  if "$build/bin/fuzz_$name" "${options[@]}" "${inputs[@]}" >"$build/fuzz_$name.log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz_$name.log" | grep -o '[0-9]*$' || true)
    cov=$(grep -o 'cov: [0-9]*' "$build/fuzz_$name.log" | tail -1 || true)
    echo "   no crash: ${runs:-?} inputs, ${cov:-cov: ?}, corpus $(ls "$corpus" | wc -l) files"
  else
    status=1
    echo "   FAILED, see $build/fuzz_$name.log and $crashes/"
    tail -n 30 "$build/fuzz_$name.log"
  fi
done
exit $status
