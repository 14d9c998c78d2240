#!/usr/bin/env bash
# Plays one runner script headless on a fresh store of its own.
# Usage: run_qa.sh CASTAWAY SCRIPT
set -euo pipefail
bin="$1"; script="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
# A script may start with "#! args: ..." to pass options such as --scene Light.
args=$(sed -n 's/^#! args: //p' "$script" | head -n 1)
# shellcheck disable=SC2086
exec "$bin" --headless --store "$dir/store.sqlite" --seed 1 $args --script "$script"
