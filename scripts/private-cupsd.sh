#!/usr/bin/env bash
# Starts a print server of its own for the end-to-end printing test: its own configuration and
# spool folder, a free port on 127.0.0.1, and one raw queue whose device keeps every job it
# receives as a file. Usage: private-cupsd.sh FOLDER QUEUE. Prints the server's address
# (host:port) when it runs; otherwise says why on standard error, stops the server it started and
# fails. Stop a running one with kill "$(cat FOLDER/cupsd.pid)".
set -euo pipefail
folder=$1
queue=$2
mkdir -p "$folder"/{etc,spool,cache,state,log,bin/backend,jobs}
chmod 700 "$folder" "$folder/bin" "$folder/bin/backend"
# The system's programs, with the job keeper as the only backend.
for entry in /usr/lib/cups/*; do
  [ "$(basename "$entry")" = backend ] || ln -sfn "$entry" "$folder/bin/$(basename "$entry")"
done
cat > "$folder/bin/backend/keep" <<'KEEP'
#!/bin/sh
# keep:FOLDER keeps each job in FOLDER as job-NUMBER, byte for byte.
if [ $# -eq 0 ]; then
  echo 'direct keep "Unknown" "Keeps every job as a file"'
  exit 0
fi
umask 022
target=${DEVICE_URI#keep:}
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$target/job-$1.part"
mv "$target/job-$1.part" "$target/job-$1"
KEEP
# Owned by root and private: the server runs it as root, so it may write the jobs folder.
chmod 700 "$folder/bin/backend/keep"
chmod 777 "$folder/jobs"

cat > "$folder/etc/cups-files.conf" <<CONF
ServerRoot $folder/etc
ServerBin $folder/bin
DataDir /usr/share/cups
RequestRoot $folder/spool
CacheDir $folder/cache
StateDir $folder/state
TempDir $folder/spool
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
CONF
# Starts the server on a port nothing listens on. The port may still be refused it (another program
# takes it first, or holds it as its end of a connection, which connecting cannot see); the server
# then runs on without listening. Its log tells which: it names the port it listens on.
start_server() {
  local attempt candidate
  port=""
  for attempt in 1 2 3 4 5 6 7 8; do
    candidate=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
      port=$candidate
      break
    fi
  done
  [ -n "$port" ] || { echo "no free port for cupsd" >&2; exit 1; }
  cat > "$folder/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel info
DefaultAuthType None
Browsing Off
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  rm -f "$folder/log/error_log"
  LC_ALL=C cupsd -f -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf" >"$folder/log/cupsd.out" 2>&1 &
  server=$!
  echo "$server" > "$folder/cupsd.pid"
}
# A server this script gives up on is stopped, and its pid file removed with it.
server=""
stop_server() {
  [ -n "$server" ] || return 0
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=""
  rm -f "$folder/cupsd.pid"
}
trap stop_server EXIT
server_log() {
  cat "$folder/log/cupsd.out" "$folder/log/error_log" 2>/dev/null | tail -n 5
}
start_server
# A server refused its port starts again on another. On a busy machine the server listens before
# it takes administrative requests: the queue is added again until it is taken or the time runs
# out, and the last refusal is told.
deadline=$((SECONDS + 60))
listening=false
while [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$server" 2>/dev/null || break
  if grep -qF "Unable to open listen socket" "$folder/log/error_log" 2>/dev/null; then
    stop_server
    start_server
    continue
  fi
  if grep -qF "Listening to 127.0.0.1:$port on" "$folder/log/error_log" 2>/dev/null; then
    listening=true
    if lpadmin -h "127.0.0.1:$port" -p "$queue" -E -v "keep:$folder/jobs" >"$folder/log/lpadmin.out" 2>&1 &&
        lpstat -h "127.0.0.1:$port" -p "$queue" >/dev/null 2>&1; then
      server=""  # it runs on for the caller
      echo "127.0.0.1:$port"
      exit 0
    fi
  fi
  sleep 0.2
done
if ! kill -0 "$server" 2>/dev/null; then
  echo "cupsd did not start: $(server_log)" >&2
elif $listening; then
  echo "cupsd runs but the queue could not be added within 60 s: $(cat "$folder/log/lpadmin.out")" >&2
else
  echo "cupsd did not listen on 127.0.0.1:$port within 60 s: $(server_log)" >&2
fi
exit 1
