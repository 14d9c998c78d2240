#!/usr/bin/env bash
# web_runner.sh — the WebAssembly build against the native one, in one run.
#
#   bench/web_runner.sh [RUNS]     (builds nothing: run scripts/build default and web first)
#
#   time    one headless runner script (bench/web/island_minutes.qa), played RUNS
#           times (default 5) natively and under node, alternating; the median of
#           each and their ratio (goal: node at most 1.5 times native), with the
#           CPU time beside it, which a busy machine disturbs less; then the same
#           for its start alone (bench/web/island_start.qa), and the ratio of
#           what the frames cost, the whole less the start; each of these runs
#           is on a fresh store folder, so both sides load the navigation mesh
#           the build baked beside them (move build/*/nav aside to have them
#           build it)
#   second  the start again with the mesh kept from an earlier run beside the
#           store (castaway-nav-Light.bin, a folder for each side, the store
#           itself fresh each time), as a player's second start finds it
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

# KEPT: empty, or a folder for each side's kept navigation mesh (see second start)
kept=""
keptdir=$(mktemp -d)
trap 'rm -rf "$keptdir"' EXIT
run_once() { # SCRIPT COMMAND... -> "wall cpu" seconds of one run (cpu: user + sys)
  local TIMEFORMAT='%R %U %S' t s="$1" args
  shift
  if [ -n "$kept" ]; then
    # Only the mesh is kept: the store and its lock start afresh each run.
    local dir="$keptdir/native"
    [ "$1" = node ] && dir="$keptdir/node"
    mkdir -p "$dir" && rm -f "$dir"/store.sqlite*
    args=$(sed -n 's/^#! args: //p' "$s" | head -n 1)
    # shellcheck disable=SC2086
    t=$( { time "$@" --headless --store "$dir/store.sqlite" --seed 1 $args --script "$s" >/dev/null; } 2>&1 )
  else
    t=$( { time tests/scripts/run_qa.sh "$@" "$s" >/dev/null; } 2>&1 )
  fi
  awk '{print $1, $2 + $3}' <<<"$t"
}
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# time_script SCRIPT -> sets NW NC WW WC: medians of wall and cpu, native and node
time_script() {
  local nw=() nc=() ww=() wc=() w c
  for ((i = 0; i < runs; ++i)); do
    read -r w c < <(run_once "$1" "$native"); nw+=("$w"); nc+=("$c")
    read -r w c < <(run_once "$1" node --no-experimental-fetch "$js"); ww+=("$w"); wc+=("$c")
  done
  NW=$(printf '%s\n' "${nw[@]}" | median); NC=$(printf '%s\n' "${nc[@]}" | median)
  WW=$(printf '%s\n' "${ww[@]}" | median); WC=$(printf '%s\n' "${wc[@]}" | median)
  printf '%s, %d runs each, medians (cpu: user + sys, all threads)\n' "$1" "$runs"
  printf '  native  wall %.3f s  cpu %.3f s\n  node    wall %.3f s  cpu %.3f s\n' "$NW" "$NC" "$WW" "$WC"
  printf '  ratio   wall %s, cpu %s\n' "$(ratio "$WW" "$NW")" "$(ratio "$WC" "$NC")"
}

time_script "$script"
echo "  (goal: wall ratio <= 1.5)"
fw=$NW fc=$NC gw=$WW gc=$WC
time_script bench/web/island_start.qa
printf 'the frames alone (whole less start): native wall %.3f s, node wall %.3f s: ratio wall %s, cpu %s\n' \
  "$(awk -v a="$fw" -v b="$NW" 'BEGIN {print a - b}')" "$(awk -v a="$gw" -v b="$WW" 'BEGIN {print a - b}')" \
  "$(ratio "$(awk -v a="$gw" -v b="$WW" 'BEGIN {print a - b}')" "$(awk -v a="$fw" -v b="$NW" 'BEGIN {print a - b}')")" \
  "$(ratio "$(awk -v a="$gc" -v b="$WC" 'BEGIN {print a - b}')" "$(awk -v a="$fc" -v b="$NC" 'BEGIN {print a - b}')")"

kept=1
run_once bench/web/island_start.qa "$native" >/dev/null # each side's mesh made once
run_once bench/web/island_start.qa node --no-experimental-fetch "$js" >/dev/null
echo "second start (the navigation mesh kept beside the store):"
time_script bench/web/island_start.qa
kept=""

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
