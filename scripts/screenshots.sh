#!/usr/bin/env bash
# Photographs the real program under a virtual X server for the German manual: the typical
# first card (address import, text, wizard, editor, print run), the dialogs the manual shows,
# and a refused card file. The PNGs go to doc/handbuch/bilder/; run it again whenever the user
# interface changes and commit the pictures.
#
#   scripts/screenshots.sh [PROGRAM_FOLDER]    (default: build/release/program, built if needed)
#
# The program runs on a copy of its folder with a fresh home folder, so neither the user's
# data nor the build's program folder is touched. Positions are those of the main window at
# its first-start size (900 x 680) at 96 dpi; xdotool clicks them and types as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE=$PWD
OUT=$SOURCE/doc/handbuch/bilder
SAMPLE=$SOURCE/doc/screenshots/beispiel-adressen.csv

PROGRAM=${1:-}
if [ -z "$PROGRAM" ]; then
  PROGRAM=build/release/program
  if [ ! -f build/release/build.ninja ]; then
    scripts/install-deps.sh
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKS_TESTS=OFF
  fi
  cmake --build build/release --target kartensetzer kartensetzer-batch
fi
PROGRAM=$(cd "$PROGRAM" && pwd)
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""
cleanup() {
  local status=$?
  set +e
  if [ "$status" -ne 0 ] && [ -n "${DISPLAY:-}" ]; then
    # What the screen showed when a step went wrong, to see which window was missing.
    mkdir -p "$SOURCE/build"
    import -window root "$SOURCE/build/screenshots-failed.png" 2>/dev/null || true
    echo "failed; visible windows:" >&2
    xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null || true
    echo "focus: $(xdotool getwindowfocus getwindowname 2>/dev/null)" >&2
    [ -n "${KEEP_FAILED:-}" ] && { echo "kept running for a look: DISPLAY=$DISPLAY" >&2; sleep "$KEEP_FAILED"; }
    echo "screen: build/screenshots-failed.png" >&2
    tail -n 20 "$WORK/program.log" >&2 2>/dev/null || true
  fi
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A private copy of the program folder, without any data files of earlier runs: the card
# types come from the starter catalogue as on a first start.
cp -a "$PROGRAM" "$WORK/prog"
rm -f "$WORK/prog/Derizev.dat" "$WORK/prog/AdrDB.dat" "$WORK/prog/options.dat" "$WORK/prog/Wiederherstellung.dat" \
  "$WORK/prog/Kartensetzer.lock"
mkdir -p "$WORK/home" "$WORK/run" "$WORK/karten" "$OUT"
chmod 700 "$WORK/run"
export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run
export XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI XAUTHORITY

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")"

# The id of the first visible window whose title matches the pattern, waiting for it.
window() { timeout "${2:-60}" xdotool search --sync --onlyvisible --name "$1" | head -n1; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep "${4:-0.8}"; }
# Keeps the pointer out of the pictures, so no button shows as hovered.
park() { xdotool mousemove 1279 1023; sleep 0.5; }
# A window as it is on screen, without the time stamps that would change the file every run.
shot() {
  park
  import -window "$1" "$WORK/shot.png"
  convert "$WORK/shot.png" -strip "$OUT/$2.png"
  echo "$2.png"
}
# The main window with whatever menu or pop-up lies over it.
shot_with_popups() {
  park
  import -window root -crop 900x680+0+0 +repage "$WORK/shot.png"
  convert "$WORK/shot.png" -strip "$OUT/$1.png"
  echo "$1.png"
}
start() {
  "$WORK/prog/kartensetzer" "$@" >>"$WORK/program.log" 2>&1 &
  APP_PID=$!
}
# Opens a menu of the menu bar by a click and chooses an entry by its access key. (Pop-up
# menus carry no title to wait for.)
menu() {
  click "$1" "$2" "$3" 1
  xdotool key "$4"
}
# "&Datei" -> "&Beenden", answering the save question with "Nein".
quit() {
  menu "$1" "${MENU_DATEI[@]}" b
  window '^Programm beenden$' 10 >/dev/null
  xdotool key n
  wait "$APP_PID" || true
  APP_PID=""
}

# Main window positions (900 x 680).
MENU_DATEI=(25 8)
TAB_ADRESSEN=(40 32); TAB_VORLAGEN=(148 32); TAB_EDITOR=(246 32); TAB_DRUCKEN=(313 32)
SUB_AUSWAHL=(40 57); SUB_BEARBEITEN=(121 57); SUB_LOGO=(193 57); SUB_BESCHRIFTUNG=(270 57)
IMPORT_BUTTON=(57 620)
LABEL_TEL=(540 322); LABEL_FAX=(540 412)  # "Inhalt" beside "Telefon privat 1" and "Fax privat"
LOGO_NAME=(470 118)
TOOL_TEXT=(42 190)
CARD_TEXT_AT=(330 310); CARD_TEXT_INSIDE=(345 325); CARD_TEXT_CORNER=(380 360); CARD_TEXT_TO=(580 372)
PASTEBOARD_FREE=(140 600)
PRINT_USED=(150 126); PRINT_CALIBRATE=(200 80); PRINT_FORMAT=(290 80)

# --- First start: the card type chooser comes up by itself.
start
CHOOSER=$(window '^Neue Visitenkarte erstellen$')
sleep 1
shot "$CHOOSER" kartentyp-waehlen
xdotool key Return
MAIN=$(window '^Kartensetzer - NONAME01$')
xdotool windowsize --sync "$MAIN" 900 680
xdotool windowmove --sync "$MAIN" 0 0
sleep 1

# --- Addresses: import the sample file, its mapping dialog, labels, a logo.
click "$MAIN" "${IMPORT_BUTTON[@]}"
window '^Adressen importieren$' >/dev/null
xdotool type --delay 5 "$SAMPLE"
xdotool key Return
sleep 2
shot "$(window '^Adressen importieren$')" adressen-importieren
xdotool key Return   # OK
sleep 1.5
xdotool key Return   # "3 Adressen übernehmen?" - Ja
sleep 1.5
xdotool key Return   # "3 Adressen übernommen"
sleep 1
shot "$MAIN" adressen-auswahl
click "$MAIN" "${SUB_BESCHRIFTUNG[@]}"
xdotool mousemove --window "$MAIN" "${LABEL_TEL[@]}" click --repeat 2 --delay 80 1
xdotool type "Tel."; xdotool key Return
xdotool mousemove --window "$MAIN" "${LABEL_FAX[@]}" click --repeat 2 --delay 80 1
xdotool type "Fax"; xdotool key Return
sleep 0.5
shot "$MAIN" adressen-beschriftung
click "$MAIN" "${SUB_LOGO[@]}"
click "$MAIN" "${LOGO_NAME[@]}"
xdotool type "logo.jpg"; xdotool key Return
sleep 1
shot "$MAIN" adressen-logo
click "$MAIN" "${SUB_BEARBEITEN[@]}"
shot "$MAIN" adressen-bearbeiten
click "$MAIN" "${SUB_AUSWAHL[@]}"

# --- Editor: a text object with placeholders, as the quick start describes it.
click "$MAIN" "${TAB_EDITOR[@]}"
click "$MAIN" "${TOOL_TEXT[@]}" 0.3
click "$MAIN" "${CARD_TEXT_AT[@]}"
xdotool mousemove --window "$MAIN" "${CARD_TEXT_INSIDE[@]}" click --repeat 2 --delay 80 1
TEXT=$(window '^Text eingeben')
xdotool type --delay 10 "[Titel] [Vorname] [Name]"
xdotool key Return
xdotool type --delay 10 "[Beruf]"
sleep 0.5
shot "$TEXT" text-eingeben
xdotool key alt+o
sleep 1
xdotool mousemove --window "$MAIN" "${CARD_TEXT_CORNER[@]}" mousedown 1
for x in 420 480 540 "${CARD_TEXT_TO[0]}"; do xdotool mousemove --window "$MAIN" "$x" "${CARD_TEXT_TO[1]}"; sleep 0.1; done
xdotool mouseup 1
sleep 1
shot "$MAIN" editor-text

# --- Wizard: templates from the ticked elements, one taken over into the editor.
click "$MAIN" "${TAB_VORLAGEN[@]}"
xdotool windowfocus --sync "$MAIN"
xdotool key alt+b
sleep 2
shot "$MAIN" vorlagen-assistent
xdotool key alt+n
window '^Vorlage in den Editor übernehmen$' 10 >/dev/null
xdotool key n        # the text object of before need not be saved
sleep 1.5
shot "$MAIN" editor

# --- Several objects: all of the card selected, "Anordnen" open over them.
click "$MAIN" "${PASTEBOARD_FREE[@]}"   # nothing there: the keys go to the editor
xdotool key ctrl+a
sleep 0.5
xdotool key alt+a
sleep 1
shot_with_popups editor-anordnen
xdotool key Escape
sleep 0.5

# --- Save the card under a name of its own.
menu "$MAIN" "${MENU_DATEI[@]}" u   # "Speichern &unter..."
sleep 2
xdotool type --delay 5 "$WORK/karten/visitenkarte.vis"
xdotool key Return
MAIN=$(window '^Kartensetzer - visitenkarte.vis$' 10)

# --- Print tab: three positions already used, the calibration and the card format.
click "$MAIN" "${TAB_DRUCKEN[@]}"
xdotool mousemove --window "$MAIN" "${PRINT_USED[@]}" click --repeat 3 --delay 60 1
xdotool type 3; xdotool key Tab
sleep 1.5
shot "$MAIN" drucken
click "$MAIN" "${PRINT_CALIBRATE[@]}"
CALIBRATION=$(window '^Drucker kalibrieren')
shot "$CALIBRATION" kalibrieren
xdotool key Escape
sleep 0.8
click "$MAIN" "${PRINT_FORMAT[@]}"
shot "$(window '^Visitenkartentyp bearbeiten$' 10)" kartenformat
xdotool key Escape
sleep 0.8

# --- The help menu (by its key: where it sits depends on the menus before it).
xdotool windowfocus --sync "$MAIN"
xdotool key alt+h
sleep 1
shot_with_popups hilfe-menue
xdotool key Escape
sleep 0.5
quit "$MAIN"

# --- A file that is no card: named on the command line, refused with the program's message.
printf 'Sehr geehrte Damen und Herren,\nanbei unsere neue Preisliste.\n' >"$WORK/karten/preisliste.vis"
start "$WORK/karten/preisliste.vis"
REFUSED=$(window '^Fehler: Falsches Dateiformat$')
sleep 1
shot "$REFUSED" fehler-dateiformat
xdotool key Return
window '^Neue Visitenkarte erstellen$' >/dev/null
xdotool key Escape
quit "$(window '^Kartensetzer - NONAME01$')"

# --- The batch tool draws the saved card with the first address filled in.
"$WORK/prog/kartensetzer-batch" render "$WORK/karten/visitenkarte.vis" -o "$WORK/batch.png" \
  --dpi 150 --adressen "$WORK/prog/AdrDB.dat" --adresse 0
convert "$WORK/batch.png" -strip "$OUT/batch-karte.png"
echo batch-karte.png
