#!/usr/bin/env bash
# Runs one browser test file under node's test runner, with playwright-core
# installed from the committed lockfile first when it is missing or another
# version. The locked version runs on Debian 12's node 18 as well as on newer ones.
#   tests/web/run.sh page_test.mjs
set -euo pipefail
cd "$(dirname "$0")"
# Also when the installed version is not the locked one (an older checkout's).
wanted=$(node -p "require('./package-lock.json').packages['node_modules/playwright-core'].version")
have=$(node -p "try { require('./node_modules/playwright-core/package.json').version } catch { '' }")
if [ "$have" != "$wanted" ]; then
  npm ci --no-audit --no-fund --loglevel=error >/dev/null
fi
exec node --test --test-reporter=spec "$@"
