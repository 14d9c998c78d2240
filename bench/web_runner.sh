#!/usr/bin/env bash
# web_runner.sh — the WebAssembly build against the native one, in one run.
#
#   bench/web_runner.sh [RUNS]     (builds nothing: run scripts/build default and web first)
#
#   time    one headless runner script (bench/web/island_minutes.qa), played RUNS
#           times (default 5) natively and under node, alternating; the median of
#           each and their ratio (goal: node at most 1.5 times native)
#   size    what the browser downloads (castaway.js/.wasm/.data and the page's
#           files), each gzipped at -9, and the total (goal: at most 3 MB)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
native=build/default/castaway
js=build/web/castaway_node.js
script=bench/web/island_minutes.qa
for f in "$native" "$js"; do
  [ -f "$f" ] || { echo "error: $f is missing (scripts/build default; scripts/build web)"; exit 1; }
done

seconds() { # COMMAND... -> wall seconds of one run of the script
  local t0 t1
  t0=$(date +%s.%N)
  tests/scripts/run_qa.sh "$@" "$script" >/dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}' 
}
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

n=() w=()
for ((i = 0; i < runs; ++i)); do
  n+=("$(seconds "$native")")
  w+=("$(seconds node --no-experimental-fetch "$js")")
done
nm=$(printf '%s\n' "${n[@]}" | median)
wm=$(printf '%s\n' "${w[@]}" | median)
printf 'script %s, %d runs each, median wall time\n' "$script" "$runs"
printf '  native  %.3f s\n  node    %.3f s\n' "$nm" "$wm"
printf '  ratio   %.2f (goal <= 1.5)\n' "$(awk -v a="$wm" -v b="$nm" 'BEGIN {print a / b}')"

page=src/web
[ -d "$page" ] || page=cmake/web-page
files=(castaway.js castaway.wasm castaway.data)
while IFS= read -r f; do files+=("$f"); done < <(cd "$page" && find . -type f | sed 's|^\./||' | sort)
total=0
echo "download, gzip -9:"
for f in "${files[@]}"; do
  [ -f "build/web/$f" ] || continue
  raw=$(stat -c %s "build/web/$f")
  gz=$(gzip -9 -c "build/web/$f" | wc -c)
  total=$((total + gz))
  printf '  %-24s %9d bytes -> %9d\n' "$f" "$raw" "$gz"
done
printf '  total %.2f MB (goal <= 3 MB)\n' "$(awk -v t="$total" 'BEGIN {print t / 1048576}')"
