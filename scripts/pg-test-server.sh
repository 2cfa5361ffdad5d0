#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: "start STATE_DIR" makes a new cluster in a private
# temporary folder, listening only on a Unix socket there, and writes its address to
# STATE_DIR/address; "stop STATE_DIR" stops it and removes the folder. PostgreSQL refuses to run
# as root, so under root the cluster belongs to the "postgres" user Debian's package creates.
# Nothing outside the temporary folder and STATE_DIR is touched; no server needs to run beforehand.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "PostgreSQL's server is not installed (Debian package postgresql: bash scripts/install-deps.sh test)" >&2
  exit 1
fi
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
stop() {
  [ -f "$state/folder" ] || return 0
  local dir
  dir=$(cat "$state/folder")
  if [ -d "$dir/data" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$dir"
  rm -f "$state/folder" "$state/address"
}
case "$action" in
start)
  mkdir -p "$state"
  stop # a server left behind by an interrupted run
  dir=$(mktemp -d /tmp/qs-pg.XXXXXX)
  echo "$dir" > "$state/folder"
  mkdir "$dir/data" "$dir/socket"
  # Only the cluster's owner (and root) may reach the socket: it lets its users in without a password.
  chmod 700 "$dir/socket"
  if [ "$(id -u)" -eq 0 ]; then chown -R postgres: "$dir"; chmod 711 "$dir"; else chmod 700 "$dir"; fi
  as_owner "$bin/initdb" -D "$dir/data" -U quillstead --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir/socket' -c unix_socket_permissions=0700 -c fsync=${QS_PG_FSYNC:-off} -c max_connections=200" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  echo "postgresql://quillstead@/postgres?host=$dir/socket" > "$state/address"
  ;;
stop) stop ;;
*) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
