#!/usr/bin/env bash
# MariaDB servers for one Windows test program under Wine: the windows preset runs the tests that
# reach MariaDB through this script, in front of scripts/wine-run.sh.
#
#   wine-mariadb.sh [--tls] program [arguments...]
#
# The Linux tests start a server of their own for each case that needs one. Under Wine they
# cannot: Wine does run a Linux program that a Windows program starts, but gives the Windows
# program no handle to wait on, no exit status and no way to end it. So this script starts fresh
# servers on the build machine (a throwaway data folder each, 127.0.0.1 on a free port, root
# without a password), runs the program with their ports in its environment, and stops them by
# their process ids when it ends:
#   B2B_MARIADB_PORT       the port of a server without TLS;
# with --tls also
#   B2B_MARIADB_CERTIFICATES   the folder of tests/common/tls-certificates.sh's certificates, as
#                              the Windows program reads it (drive Z:);
#   B2B_MARIADB_TLS_PORTS      "server=PORT elsewhere=PORT": a server showing each certificate.
set -euo pipefail
source_root=$(cd "$(dirname "$0")/.." && pwd)
tls=0
if [ "${1:-}" = --tls ]; then
  tls=1
  shift
fi

find_program() { command -v "$1" || { [ -x "/usr/sbin/$1" ] && echo "/usr/sbin/$1"; } || true; }
mariadbd=$(find_program mariadbd)
install_db=$(find_program mariadb-install-db)
admin=$(find_program mariadb-admin)
if [ -z "$mariadbd" ] || [ -z "$install_db" ] || [ -z "$admin" ]; then
  # The tests skip what needs a server when no port is given.
  exec "$@"
fi

run=$(mktemp -d "${TMPDIR:-/tmp}/b2b-mariadb.XXXXXX")
pids=()
stop_servers() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 600); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$run"
}
trap stop_servers EXIT
program=
trap '[ -z "$program" ] || kill "$program" 2>/dev/null; exit 143' TERM INT

as_root=()
[ "$(id -u)" = 0 ] && as_root=(--user=root)
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Sets up a server's data folder; the servers' folders are made at once, one process each. Each
# server has a temporary folder of its own: one starting removes the temporary tables it finds
# there, another's too.
install_server() {
  mkdir -p "$run/$1/tmp"
  "$install_db" --no-defaults --datadir="$run/$1/data" --tmpdir="$run/$1/tmp" \
    --auth-root-authentication-method=normal --skip-test-db --force "${as_root[@]}" >"$run/$1/install.log" 2>&1
}

# Starts the server NAME with the given mariadbd arguments; its port goes to port_NAME.
start_server() {
  local name=$1 port
  shift
  port=$(free_port)
  "$mariadbd" --no-defaults --datadir="$run/$name/data" --tmpdir="$run/$name/tmp" --socket="$run/$name/mysqld.sock" \
    --pid-file="$run/$name/mysqld.pid" --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
    --innodb-buffer-pool-size=16M --log-error="$run/$name/error.log" "${as_root[@]}" "$@" \
    </dev/null >/dev/null 2>&1 &
  pids+=($!)
  printf -v "port_$name" '%s' "$port"
}

# Ready when root can open a session over TCP.
wait_for_server() {
  local port_name="port_$1"
  for _ in $(seq 600); do
    "$admin" --no-defaults --protocol=tcp -h 127.0.0.1 -P "${!port_name}" -u root --connect-timeout=2 \
      ping >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "MariaDB server $1 did not answer:" >&2
  tail -20 "$run/$1/error.log" >&2 || true
  return 1
}

servers=(plain)
[ "$tls" = 1 ] && servers+=(server elsewhere)
install_pids=()
for name in "${servers[@]}"; do
  install_server "$name" &
  install_pids+=($!)
done
if [ "$tls" = 1 ]; then
  mkdir -p "$run/certificates"
  (cd "$run/certificates" && sh "$source_root/tests/common/tls-certificates.sh")
fi
for index in "${!install_pids[@]}"; do
  wait "${install_pids[$index]}" || {
    cat "$run/${servers[$index]}/install.log" >&2
    exit 1
  }
done

start_server plain
export B2B_MARIADB_PORT=$port_plain
if [ "$tls" = 1 ]; then
  for name in server elsewhere; do
    start_server "$name" --ssl-ca="$run/certificates/ca.pem" --ssl-cert="$run/certificates/$name.pem" \
      --ssl-key="$run/certificates/$name.key"
  done
  export B2B_MARIADB_CERTIFICATES="Z:$run/certificates"
  export B2B_MARIADB_TLS_PORTS="server=$port_server elsewhere=$port_elsewhere"
fi
for name in "${servers[@]}"; do
  wait_for_server "$name"
done

# In the background, so that a time-out's TERM ends this script and its servers at once.
"$@" &
program=$!
status=0
wait "$program" || status=$?
exit "$status"
