#!/usr/bin/env bash
# Plays one runner script natively and on the WebAssembly runner under node,
# and fails unless both close with the same "N passed, M failed" line and the
# same exit status.
# Usage: run_web_qa.sh CASTAWAY NODE CASTAWAY_NODE_JS SCRIPT
set -uo pipefail
native="$1"; node="$2"; js="$3"; script="$4"
here="$(dirname "$0")"
if [ ! -f "$js" ]; then
  echo "error: $js is missing: build the web preset first (scripts/build web)"
  exit 1
fi
closing() { grep -E '^[0-9]+ passed, [0-9]+ failed' | tail -n 1; }
native_out="$("$here/run_qa.sh" "$native" "$script" 2>&1)"; native_rc=$?
web_out="$("$here/run_qa.sh" "$node" --no-experimental-fetch "$js" "$script" 2>&1)"; web_rc=$?
native_close="$(closing <<<"$native_out")"
web_close="$(closing <<<"$web_out")"
echo "native: exit $native_rc, '$native_close'"
echo "node:   exit $web_rc, '$web_close'"
if [ "$native_rc" != "$web_rc" ] || [ "$native_close" != "$web_close" ] || [ -z "$web_close" ]; then
  echo "--- node output ---"
  echo "$web_out"
  echo "--- native output ---"
  echo "$native_out"
  exit 1
fi
