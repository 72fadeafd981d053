#!/bin/sh
# Runs one test process with a home and data folders of its own, removed afterwards, so that no
# test reads or writes the user's files (saves and logs under ~/.local/share/junqi).
dir=$(mktemp -d "${TMPDIR:-/tmp}/junqi-test-XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
trap 'exit 143' TERM INT
mkdir -p "$dir/home" "$dir/data" "$dir/config" "$dir/cache" || exit 1
HOME="$dir/home" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" "$@"
