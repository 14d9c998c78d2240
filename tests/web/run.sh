#!/usr/bin/env bash
# Runs one browser test file under node's test runner, with playwright-core
# installed from the committed lockfile first when it is missing.
#   tests/web/run.sh page_test.mjs
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -d node_modules/playwright-core ]; then
  npm ci --no-audit --no-fund --loglevel=error >/dev/null
fi
exec node --test --test-reporter=spec "$@"
