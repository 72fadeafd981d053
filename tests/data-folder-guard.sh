#!/bin/sh
# The user's data folder before a test run ("snapshot FILE") and after it ("compare FILE"): the
# run must leave every file there as it was.
folder="${XDG_DATA_HOME:-$HOME/.local/share}/junqi"
list() {
  if [ -d "$folder" ]; then
    (cd "$folder" && find . -printf '%p %s %T@\n' | LC_ALL=C sort)
  else
    echo "(no folder)"
  fi
}
case "$1" in
  snapshot) list >"$2" ;;
  compare)
    if list | diff "$2" - >&2; then exit 0; fi
    echo "the test run changed $folder" >&2
    exit 1 ;;
  *) echo "usage: $0 snapshot|compare FILE" >&2; exit 2 ;;
esac
