#!/bin/sh
# A smoke run of one `--open` entry: a development server on free ports (the entries that log in
# use it; the chess table needs none but gets it all the same), then the game opened on the entry
# off-screen, which must draw its picture and end with 0 (a sanitizer report ends it otherwise).
#   open-entry.sh JUNQI DEVSERVER RES_DIR WORK_DIR ENTRY [SECONDS]
set -u
junqi="$1" devserver="$2" res="$3" work="$4" entry="$5" after="${6:-3}"
rm -rf "$work" && mkdir -p "$work" || exit 1
"$devserver" --http-port 0 --ws-port 0 --memory >"$work/ports" 2>"$work/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
i=0
until grep -q '"ws_port"' "$work/ports"; do
  i=$((i + 1))
  if [ $i -gt 200 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "the development server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
port=$(sed -n 's/.*"ws_port":\([0-9]*\).*/\1/p' "$work/ports")
JUNQI_WS_URL="ws://127.0.0.1:$port/" "$junqi" --res-dir "$res" --data-dir "$work/data" --open "$entry" \
  --screenshot "$work/open-$entry.png" --after "$after" >"$work/game.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
  echo "the game ended with $status:" >&2
  tail -40 "$work/game.log" >&2
  exit 1
fi
[ -s "$work/open-$entry.png" ] || { echo "no picture was saved" >&2; exit 1; }
