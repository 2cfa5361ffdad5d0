#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# and runs each for the given number of seconds (default 600), seeded from the tests' fixtures.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# Crashing inputs are left in fuzz/findings/<target>/; keep each as a regression test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
build=${QS_FUZZ_BUILD_DIR:-$here/build-fuzz}
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQS_FUZZ=ON >/dev/null
cmake --build "$build" --target $(cd "$here/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//' | tr '\n' ' ')
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(cd "$here/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
fi
for t in "${targets[@]}"; do
  corpus="$here/fuzz/corpus-work/$t"
  findings="$here/fuzz/findings/$t"
  mkdir -p "$corpus" "$findings"
  # Seeds: every text fixture of the tests, and the target's own committed seeds.
  find "$here/tests/data" -type f -size -256k -exec cp -n {} "$corpus/" \; 2>/dev/null || true
  [ -d "$here/fuzz/seeds/$t" ] && cp -n "$here/fuzz/seeds/$t"/* "$corpus/" 2>/dev/null || true
  echo "== $t: ${seconds}s"
  start=$(date +%s)
  status=0
  "$build/bin/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" > "$findings/log.txt" 2>&1 || status=$?
  echo "   ran $(( $(date +%s) - start ))s, exit $status, $(tail -n 20 "$findings/log.txt" | grep -E 'stat::number_of_executed_units' || true)"
  ls "$findings" | grep -E '^(crash|leak|timeout|oom)-' || echo "   no findings"
done
