#!/bin/sh
# Runs the game off-screen from its real start to the lobby against a development server, with
# a fresh data folder, and checks what the flavour must (not) carry:
#   release      no debug button or menu in the lobby, no debug toast or debug menu text and no
#                debug panel code in the binary, and no log file in the data folder;
#   development  all of those present (so the checks above can see them when they are there).
#   check-flavour.sh JUNQI DEVSERVER RES_DIR WORK_DIR release|development
set -u
junqi="$1" devserver="$2" res="$3" work="$4" flavour="$5"
case "$flavour" in release | development) ;; *) echo "flavour must be release or development" >&2; exit 2 ;; esac
rm -rf "$work" && mkdir -p "$work/data" || exit 1
failures=0
fail() { echo "FAIL ($flavour): $*" >&2; failures=$((failures + 1)); }

# What the binary carries: the debug panels' classes and the debug toast's text.
panel_symbols=$(nm -C "$junqi" 2>/dev/null | grep -c 'app::views::Test[A-Za-z]*Layer::' || true)
# A binary without symbols would pass the check above in either flavour: the lobby's must be seen.
lobby_symbols=$(nm -C "$junqi" 2>/dev/null | grep -c 'app::views::Lobby[A-Za-z]*::' || true)
debug_toast_text=$(grep -c -a '调试错误码' "$junqi" || true)
debug_menu_text=$(grep -c -a '调试功能点击' "$junqi" || true)
[ "$lobby_symbols" -gt 0 ] || { echo "nm finds no symbols in $junqi: the code checks cannot see" >&2; exit 1; }

"$devserver" --http-port 0 --ws-port 0 --memory >"$work/ports" 2>"$work/server.log" &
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
SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  JUNQI_SERVERS_FILE="$work/servers.json" "$junqi" --res-dir "$res" --data-dir "$work/data" \
  --headless --after 15 --dump-tree "$work/tree.txt" >"$work/game.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
  echo "the game ended with $status:" >&2
  tail -40 "$work/game.log" >&2
  exit 1
fi
[ -s "$work/tree.txt" ] || { echo "no node tree was written" >&2; exit 1; }
# Both flavours must have got as far as the lobby, or the checks below prove nothing.
grep -q '^ *LobbyController' "$work/tree.txt" || { echo "the lobby was not reached:" >&2; tail -40 "$work/game.log" >&2; exit 1; }

debug_nodes=$(grep -c -E '^ *(TestRootLayer|TestMenuLayer|TestHomeLayer)' "$work/tree.txt" || true)
log_files=$(find "$work/data" -type f \( -name 'app_*' -o -name 'st_*' \) | wc -l)
if [ "$flavour" = release ]; then
  [ "$debug_nodes" -eq 0 ] || fail "the scene holds $debug_nodes debug nodes"
  [ "$log_files" -eq 0 ] || fail "log files were written: $(find "$work/data" -type f \( -name 'app_*' -o -name 'st_*' \))"
  [ "$panel_symbols" -eq 0 ] || fail "the binary has $panel_symbols debug panel functions"
  [ "$debug_toast_text" -eq 0 ] || fail "the binary carries the debug toast text"
  [ "$debug_menu_text" -eq 0 ] || fail "the binary carries the debug menu's text"
else
  [ "$debug_nodes" -gt 0 ] || fail "no debug button in the lobby"
  [ "$log_files" -gt 0 ] || fail "no log file was written"
  [ "$panel_symbols" -gt 0 ] || fail "no debug panel functions in the binary (is nm there?)"
  [ "$debug_toast_text" -gt 0 ] || fail "no debug toast text in the binary"
  [ "$debug_menu_text" -gt 0 ] || fail "no debug menu text in the binary"
fi
[ $failures -eq 0 ] || exit 1
echo "$flavour flavour: debug nodes $debug_nodes, log files $log_files, debug panel functions $panel_symbols"
