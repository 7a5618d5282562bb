#!/usr/bin/env bash
# Makes an embedded database for the benchmarks from the shipped base file: PLAYERS players and
# JOURNAL journal rows (buy-in receipts spread over four years).
# Usage: make-bench-database.sh OUTPUT [PLAYERS [JOURNAL]]   (defaults 100000 and 1000000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make-bench-database.sh OUTPUT [PLAYERS [JOURNAL]]}
players=${2:-100000}
journal=${3:-1000000}
base=${KIVOR_BUILD_DIR:-$root/build}/bin/kivor.md_
[ -f "$base" ] || { echo "build first: $base is missing" >&2; exit 1; }
cp "$base" "$out"
sqlite3 "$out" >/dev/null <<SQL
PRAGMA journal_mode=OFF;
PRAGMA synchronous=OFF;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $players)
INSERT INTO players (player_number, first_name, last_name, nickname, points, total_buyin_to_date)
SELECT i, 'First' || (i % 977), 'Last' || i, '', 0, 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $journal)
INSERT INTO transactions (transaction_no, event_name, tournament_id, player_id, player_name, staff_id, staff_name,
                          amount, type, description, date, time)
SELECT i, 'Event ' || (i % 500), i % 500, 1 + (i % $players), 'Player ' || (i % $players), 1, 'Administrator',
       1000000, 'Receipt', 'Buy-in', date('2020-01-01', '+' || (i % 1461) || ' days'), '19:00:00' FROM n;
UPDATE transactionnumber SET number = $journal;
UPDATE playernumber SET player_number = $players;
COMMIT;
SQL
