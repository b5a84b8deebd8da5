#!/usr/bin/env bash
# Two app windows on one local server, started the way a person starts them (scripts/run twice):
# the second joins the first one's server, signs in as another user and sends a message that the
# first window receives and stores; the server stops with the last window.
set -euo pipefail
cd "$(dirname "$0")/../.."
tmp="$(mktemp -d)"
a=""
cleanup() {
  [ -n "$a" ] && kill "$a" 2>/dev/null || true
  [ -f "$tmp/run/server" ] && kill "$(sed -n 1p "$tmp/run/server")" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
export TAVRENDO_RUN_ROOT="$tmp"
unset TAVRENDO_HOME TAVRENDO_CONF
fail() { echo "two windows: $*"; for f in "$tmp"/*.log; do echo "--- $f"; tail -n 40 "$f"; done; exit 1; }
wait_for() {  # seconds, condition
  local end=$(( SECONDS + $1 )); shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.5
  done
}
stored() {  # home, user id, text
  local db
  db="$(find "$1" -name "MessageData_$2.db" 2>/dev/null | head -n 1)"
  [ -n "$db" ] && sqlite3 "file:$db?mode=ro" "select count(*) from MessageData where content = '$3';" 2>/dev/null | grep -qx '[1-9][0-9]*'
}
text="两个窗口，一台服务器"

# The first window: 陈安娜, open long enough for the second to write to her.
scripts/run --as demo01 --screenshot "$tmp/a.png" --seconds 240 >"$tmp/a.log" 2>&1 &
a=$!
wait_for 240 test -s "$tmp/run/server" || fail "the first window started no server"
server_pid="$(sed -n 1p "$tmp/run/server")"

# The second window: 李博文 writes to her and quits after a while.
TAVRENDO_DEMO_SEND="10001:$text" scripts/run --as demo02 --screenshot "$tmp/b.png" --seconds 30 >"$tmp/b.log" 2>&1 \
  || fail "the second window failed"
grep -q "joining the local server" "$tmp/b.log" || fail "the second window started a server of its own"
grep -q "demo send: message .* acknowledged" "$tmp/b.log" || fail "the second window's message was not acknowledged"
[ -d "$tmp/home-demo01" ] && [ -d "$tmp/home-demo02" ] || fail "each window has a home of its own"
kill -0 "$server_pid" 2>/dev/null || fail "the server stopped while the first window was open"

wait_for 60 stored "$tmp/home-demo01" 10001 "$text" || fail "the first window did not store the message"
# Closing the first window, the last one, stops the server.
pkill -TERM -P "$a" -x tavrendo || true
wait "$a" || true
a=""
wait_for 10 bash -c "! kill -0 $server_pid 2>/dev/null" || fail "the server outlived the last window"
echo "two windows: the message went from one window to the other through one server"
