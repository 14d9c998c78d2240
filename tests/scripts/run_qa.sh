#!/usr/bin/env bash
# Plays one runner script headless on a fresh store of its own.
# Usage: run_qa.sh PROGRAM... SCRIPT
# PROGRAM is the castaway binary, or a command that runs one (the WebAssembly
# runner: node --no-experimental-fetch castaway_node.js).
set -euo pipefail
script="${*: -1}"
program=("${@:1:$#-1}")
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
# A script may start with "#! args: ..." to pass options such as --scene Light.
args=$(sed -n 's/^#! args: //p' "$script" | head -n 1)
# shellcheck disable=SC2086
"${program[@]}" --headless --store "$dir/store.sqlite" --seed 1 $args --script "$script"
