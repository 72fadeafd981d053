#!/bin/sh
# An off-screen run from the real start against a development server that answers slowly: the
# launcher, the authorisation and the login chain (Auth, Switch, FetchData) still reach the lobby
# within the login screen's 10 s limit, because simulated time waits while a reply is owed, and
# the picture is saved. Run plainly, the three 2 s replies would outrun that limit.
#   lobby-against-slow-server.sh JUNQI DEVSERVER RES_DIR WORK_DIR
set -u
junqi="$1" devserver="$2" res="$3" work="$4"
rm -rf "$work" && mkdir -p "$work" || exit 1
"$devserver" --http-port 0 --ws-port 0 --memory --delay-ms 2000 >"$work/ports" 2>"$work/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
i=0
until grep -q '"http_port"' "$work/ports"; do
  i=$((i + 1))
  if [ $i -gt 200 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "the development server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
port=$(sed -n 's/.*"http_port":\([0-9]*\).*/\1/p' "$work/ports")
sed "s#//127\.0\.0\.1:[0-9]*/#//127.0.0.1:$port/#" "$res/settings/servers.json" >"$work/servers.json"
JUNQI_SERVERS_FILE="$work/servers.json" "$junqi" --res-dir "$res" --data-dir "$work/data" \
  --screenshot "$work/lobby.png" --after 15 >"$work/game.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
  echo "the game ended with $status:" >&2
  tail -40 "$work/game.log" >&2
  exit 1
fi
[ -s "$work/lobby.png" ] || { echo "no picture was saved" >&2; exit 1; }
# The lobby controller reports the player's arrival once it has entered.
if ! grep -q "role_play" "$work/game.log"; then
  echo "the lobby was not reached:" >&2
  tail -40 "$work/game.log" >&2
  exit 1
fi
