#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL on 127.0.0.1 and runs every test
# on both database engines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
KIVOR_QT_CHECKS=ON bash "$root/scripts/build.sh"
build=${KIVOR_BUILD_DIR:-$root/build}

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
pgdata=$(mktemp -d /tmp/kivor-pg.XXXXXX)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$pgdata"
  as_pg=(runuser -u postgres --)
fi
stop_pg() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdata" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdata"
}
trap stop_pg EXIT
"${as_pg[@]}" "$pgbin/initdb" -D "$pgdata" -U postgres --auth=trust -E UTF8 >/dev/null
# A free port of its own, so several test runs on one machine do not meet.
for attempt in 1 2 3 4 5 6 7 8; do
  pgport=$((20000 + RANDOM % 30000))
  if "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdata" -l "$pgdata/server.log" -w \
      -o "-p $pgport -k $pgdata -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=300" \
      start >/dev/null; then
    break
  fi
  [ "$attempt" -lt 8 ] || { cat "$pgdata/server.log"; exit 1; }
done
export KIVOR_TEST_PG="host=127.0.0.1 port=$pgport user=postgres dbname=postgres"

# A print server of its own for the end-to-end printing test; where it cannot start, that test
# fails with the reason.
cupsdir=$(mktemp -d /tmp/kivor-cups.XXXXXX)
stop_cups() {
  [ -f "$cupsdir/server/cupsd.pid" ] && kill "$(cat "$cupsdir/server/cupsd.pid")" 2>/dev/null || true
  rm -rf "$cupsdir"
}
trap 'stop_pg; stop_cups' EXIT
if cupsserver=$(bash "$root/scripts/private-cupsd.sh" "$cupsdir/server" KivorReceipt 2>"$cupsdir/failure"); then
  export KIVOR_TEST_CUPS="$cupsserver" KIVOR_TEST_CUPS_QUEUE=KivorReceipt KIVOR_TEST_CUPS_JOBS="$cupsdir/server/jobs"
else
  export KIVOR_TEST_CUPS_ERROR="$(cat "$cupsdir/failure")"
fi

cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
