#!/usr/bin/env bash
# Makes an embedded database for the player benchmark from the shipped base file: a register of
# PLAYERS players with names, nicknames, numbers and contact details spread as in a real card room
# (a few hundred family names, some with an apostrophe, particles or other capitals).
# Usage: make-player-register.sh OUTPUT [PLAYERS]   (default 100000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make-player-register.sh OUTPUT [PLAYERS]}
players=${2:-100000}
base=${KIVOR_BUILD_DIR:-$root/build}/bin/kivor.md_
[ -f "$base" ] || { echo "build first: $base is missing" >&2; exit 1; }

last_names=(Smith Jones Williams Taylor Brown Davies Evans Wilson Thomas Johnson Roberts Robinson Thompson
  Wright Walker White Edwards Hughes Green Hall Lewis Harris Clarke Patel Jackson Wood Turner Martin Cooper
  Hill Ward Morris Moore Clark Lee King Baker Harrison Morgan Allen James Scott Phillips Watson Davis Parker
  Price Bennett Young Griffiths Mitchell Kelly Cook Carter Richardson Bailey Collins Bell Shaw Murphy Miller
  Cox Richards Khan Marshall Anderson Simpson Ellis Adams Singh Begum Wilkinson Foster Chapman Powell Webb
  Rogers Gray Mason Ali Hunt Hussain Campbell Matthews Owen Palmer Holmes Mills Barnes Knight Lloyd Butler
  Russell Barker Fisher Stevens Jenkins Murray Dixon Harvey Graham Pearson Ahmed Fletcher Walsh Kaur Gibson
  Howard Andrews Stewart Elliott Reynolds Saunders Payne Fox Ford Pearce Day Brooks West Lawrence Cole Atkinson
  Bradley Spencer Gill Dawson Ball Burton "O'Brien" "O'Connor" "O'Neill" "D'Souza" McDonald MacLeod McKenzie
  "van der Berg" "de Vries" "van Dijk" "da Silva" "von Braun" Nguyen Tran Kowalski Nowak Novak Horvat Rossi
  Russo Ferrari Esposito Bianchi Romano Colombo Ricci Marino Greco Bruno Gallo Conti Costa Giordano Mancini
  Rizzo Lombardi Moretti Schmidt Schneider Fischer Weber Meyer Wagner Becker Schulz Hoffmann Koch Richter Klein
  Wolf Schröder Neumann Schwarz Zimmermann Braun Krüger Hofmann Hartmann Lange Garcia Fernandez Lopez Martinez
  Gonzalez Rodriguez Sanchez Perez Gomez Diaz Moreno Alvarez Romero Navarro Torres Ruiz Ramirez Flores Dubois
  Lefebvre Leroy Moreau Laurent Girard Bonnet Dupont Lambert Fontaine Rousseau Vincent Muller Faure Andre
  Mercier Blanc Guerin Boyer Garnier Chevalier Francois Legrand Gauthier Perrin Robin Clement Morin Nicolas
  Henry Roussel Mathieu Jansen Janssen Visser Smit Meijer Mulder Bos Vos Peters Hendriks Dekker Brouwer
  Dijkstra Vermeulen Hansen Johansson Nielsen Larsen Andersen Pedersen Kristensen Jensen Olsen Eriksson
  Karlsson Nilsson Lindberg Lindqvist Virtanen Korhonen Makinen Nieminen Papadopoulos Georgiou Dimitriou
  Yilmaz Kaya Demir Sahin Celik Ivanov Petrov Sidorov Popescu Popa Ionescu Kovacs Szabo Toth Nagy Horvath
  Tanaka Suzuki Sato Takahashi Watanabe Kim Park Choi Chen Wang Zhang Liu Yang Huang Zhao Wu Zhou Xu Sun Ma)
first_names=(James John Robert Michael William David Richard Joseph Thomas Charles Christopher Daniel Matthew
  Anthony Mark Donald Steven Paul Andrew Joshua Kenneth Kevin Brian George Timothy Ronald Edward Jason Jeffrey
  Ryan Jacob Gary Nicholas Eric Jonathan Stephen Larry Justin Scott Brandon Benjamin Samuel Gregory Frank
  Alexander Raymond Patrick Jack Dennis Jerry Mary Patricia Jennifer Linda Elizabeth Barbara Susan Jessica
  Sarah Karen Nancy Lisa Betty Margaret Sandra Ashley Kimberly Emily Donna Michelle Dorothy Carol Amanda
  Melissa Deborah Stephanie Rebecca Sharon Laura Cynthia Kathleen Amy Shirley Angela Helen Anna Brenda Pamela
  Nicole Emma Samantha Katherine Christine Debra Rachel Catherine Carolyn Janet Ruth Maria Heather Diane
  Virginia Julie Joyce Victoria Olivia Kelly Christina Lauren Joan Evelyn Judith Megan Cheryl Andrea Hannah
  Martha Jacqueline Frances Gloria Ann Teresa Kathryn Sara Janice Jean Alice Madison Doris Abigail Julia
  Judy Grace Denise Amber Marilyn Beverly Danielle Theresa Sophia Marie Diana Brittany Natalie Isabella
  Charlotte Rose Alexis Kayla Zoë Renée José Jürgen Søren Łukasz Ngozi Aiko Mei Priya Wei Omar Fatima)

values() {
  local -n names=$1
  local i=0 out=() name
  for name in "${names[@]}"; do
    out+=("($i, '${name//\'/\'\'}')")
    i=$((i + 1))
  done
  local IFS=,
  echo "${out[*]}"
}

cp "$base" "$out"
sqlite3 "$out" >/dev/null <<SQL
PRAGMA journal_mode=OFF;
PRAGMA synchronous=OFF;
BEGIN;
CREATE TEMP TABLE last_names (k INTEGER PRIMARY KEY, name TEXT);
INSERT INTO last_names VALUES $(values last_names);
CREATE TEMP TABLE first_names (k INTEGER PRIMARY KEY, name TEXT);
INSERT INTO first_names VALUES $(values first_names);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $players),
     pick(i, last, first) AS (
       SELECT i, (SELECT name FROM last_names WHERE k = (i * 7919) % ${#last_names[@]}),
                 (SELECT name FROM first_names WHERE k = (i * 104729) % ${#first_names[@]}) FROM n)
INSERT INTO players (player_number, first_name, last_name, nickname, mobile, phone, email, street, suburb, postcode,
                     gender, source, collect_venue_name, notes, points)
SELECT i, first, last, lower(substr(first, 1, 3)) || i, '07' || (700000000 + i), '', lower(first) || '.' || i || '@example.com',
       (i % 400) || ' High Street', 'Town ' || (i % 250), 'PC' || (i % 9000), CASE i % 2 WHEN 0 THEN 'Male' ELSE 'Female' END,
       'Internet', 'Pickup at Venue', '', 0
FROM pick;
UPDATE playernumber SET player_number = $players;
COMMIT;
SQL
