#!/usr/bin/env bash
# Runs one browser test file under node's test runner, with playwright-core
# installed from the committed lockfile first when it is missing or another
# version. The locked version runs on Debian 12's node 18 as well as on newer ones.
#   tests/web/run.sh page_test.mjs
set -euo pipefail
cd "$(dirname "$0")"
# The browser tests start together: one installs while the others wait, or
# two npm runs would pull the same folder from under each other.
exec 9>.install.lock
flock 9
# Also when the installed version is not the locked one (an older checkout's).
wanted=$(node -p "require('./package-lock.json').packages['node_modules/playwright-core'].version")
have=$(node -p "try { require('./node_modules/playwright-core/package.json').version } catch { '' }")
if [ "$have" != "$wanted" ]; then
  npm ci --no-audit --no-fund --loglevel=error >/dev/null
fi
flock -u 9
exec 9>&-
exec node --test --test-reporter=spec "$@"
