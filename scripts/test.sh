#!/usr/bin/env bash
# Installs what is missing, builds the tests into build/test, starts a throwaway PostgreSQL on
# 127.0.0.1 and runs every test on both database engines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" tests
build=${KIVOR_BUILD_DIR:-$root/build}/test

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  as_pg=(runuser -u postgres --)
fi
servers=()
cupsdir=
cupspid=
# Whether the process runs and is the one started here: its command line names the folder given.
# A pid that has ended may come back as another program's, which is never signalled.
ours() {
  local pid=$1 folder=$2
  [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$folder"
}
# Signals the process started here and waits until it has ended (a process left a zombie has):
# a minute at most, then it is killed.
end_process() {
  local pid=$1 folder=$2 tenths
  ours "$pid" "$folder" || return 0
  kill "$pid" 2>/dev/null || return 0
  for tenths in $(seq 600); do
    case "$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null)" in
      "" | Z*) return 0 ;;
    esac
    sleep 0.1
  done
  ours "$pid" "$folder" && kill -9 "$pid" 2>/dev/null
  sleep 0.5
}
# Ends every server this run started and removes its folder, whatever one step does: a step that
# fails is told and the rest goes on. The run's status stays the tests' own.
stop_all() {
  local status=$? data
  set +e
  for data in "${servers[@]}"; do
    "${as_pg[@]}" "$pgbin/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1 ||
      end_process "$(head -n 1 "$data/postmaster.pid" 2>/dev/null)" "$data"
    rm -rf "$data" || echo "test.sh: the database server's folder $data was left behind" >&2
  done
  # The print server writes its cache as it ends, so its folder goes only once it has.
  if [ -n "$cupsdir" ]; then
    end_process "$cupspid" "$cupsdir"
    rm -rf "$cupsdir" || echo "test.sh: the print server's folder $cupsdir was left behind" >&2
  fi
  exit "$status"
}
trap stop_all EXIT
# Starts a throwaway server in a new folder (server_data) on a free port of its own (server_port),
# so several test runs on one machine do not meet.
start_pg() {
  local attempt
  server_data=$(mktemp -d /tmp/kivor-pg.XXXXXX)
  servers+=("$server_data")
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$server_data"
  fi
  "${as_pg[@]}" "$pgbin/initdb" -D "$server_data" -U postgres --auth=trust -E UTF8 >/dev/null || return 1
  for attempt in 1 2 3 4 5 6 7 8; do
    server_port=$((20000 + RANDOM % 30000))
    if "${as_pg[@]}" "$pgbin/pg_ctl" -D "$server_data" -l "$server_data/server.log" -w \
        -o "-p $server_port -k $server_data -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=300" \
        start >/dev/null; then
      return 0
    fi
  done
  cat "$server_data/server.log" >&2
  return 1
}
start_pg
export KIVOR_TEST_PG="host=127.0.0.1 port=$server_port user=postgres dbname=postgres"

# A server of its own for the crash-recovery test, which crashes and restarts it (the shared one
# is never restarted); where it cannot start, that test fails with the reason.
if start_pg 2>/tmp/kivor-ownpg-failure.$$; then
  export KIVOR_TEST_OWN_PG_PORT="$server_port" KIVOR_TEST_OWN_PG_DATA="$server_data"
  export KIVOR_TEST_OWN_PG_CTL="${as_pg[*]} $pgbin/pg_ctl"
else
  export KIVOR_TEST_OWN_PG_ERROR="$(cat /tmp/kivor-ownpg-failure.$$)"
fi
rm -f /tmp/kivor-ownpg-failure.$$

# A print server of its own for the end-to-end printing test; where it cannot start, that test
# fails with the reason.
cupsdir=$(mktemp -d /tmp/kivor-cups.XXXXXX)
if cupsserver=$(bash "$root/scripts/private-cupsd.sh" "$cupsdir/server" KivorReceipt 2>"$cupsdir/failure"); then
  cupspid=$(cat "$cupsdir/server/cupsd.pid")
  export KIVOR_TEST_CUPS="$cupsserver" KIVOR_TEST_CUPS_QUEUE=KivorReceipt KIVOR_TEST_CUPS_JOBS="$cupsdir/server/jobs"
else
  export KIVOR_TEST_CUPS_ERROR="$(cat "$cupsdir/failure")"
fi

cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
