# A Qt text editor (featherpad): its tabs or side pane of files, prose with
# a heading, a letter, a table of values, a settings file, light and dark.
# A document with a heading is named by it; one without, by its file name
# (the window's title shows the file's whole path).
source "$CORPUS_LIB"
data=$(cd "$(dirname "${BASH_SOURCE[0]}")/qt-editor" && pwd)

# edit FILE FONT POINTS W H X Y [side-pane] [line-numbers]: the editor
# showing a copy of the file in ~/notes, as a user of its own (as root it
# shows a banner saying so); its window placed, its text its words.
edit() {
    local file=$1 config=$CORPUS_TMP/featherpad-$1 pane=false numbers=false dark=false
    [[ " ${*:8} " == *' side-pane '* ]] && pane=true
    [[ " ${*:8} " == *' line-numbers '* ]] && numbers=true
    [[ $CORPUS_THEME == dark ]] && dark=true
    mkdir -p "$HOME/notes" "$config/featherpad"
    cp "$data/$file" "$HOME/notes/"
    chmod a+rw "$HOME/notes/$file"
    cat >"$config/featherpad/fp.conf" <<CONF
[text]
font="$2,$3,-1,5,50,0,0,0,0,0"
lineNumbers=$numbers
darkColorScheme=$dark
[window]
sidePaneMode=$pane
showStatusbar=true
CONF
    chmod -R a+rwX "$config"
    chmod a+x "$CORPUS_TMP" "$HOME" "$HOME/notes"
    corpus_run env HOME="$config" XDG_CONFIG_HOME="$config" \
        setpriv --reuid=65534 --regid=65534 --clear-groups -- featherpad "$HOME/notes/$file"
    corpus_wait_window "/$(corpus_quote "$file")\$" 30
    corpus_place "$win" "$6" "$7" "$4" "$5"
    sleep 1
    head -n 18 "$HOME/notes/$file" | corpus_shows "$win"
}

if corpus_scene qt-editor-moving-checklist; then
    edit moving-checklist.txt 'DejaVu Sans Mono' 11 760 520 80 40
    corpus_capture window "$win" 'Moving Day Checklist'
    corpus_capture full 'Moving Day Checklist'
fi
if corpus_scene qt-editor-lantern-festival; then
    edit lantern-festival.md 'Noto Mono' 11 900 620 200 20 side-pane
    corpus_capture full 'Lantern Festival Stalls'
    corpus_capture window "$win" 'Lantern Festival Stalls'
    corpus_capture region 200 20 900 360 'Lantern Festival Stalls'
fi
if corpus_scene qt-editor-harvest-table; then
    edit harvest-2026.csv 'Liberation Mono' 10 1000 460 60 80 line-numbers
    corpus_capture window "$win" 'harvest-2026.csv'
    corpus_capture full 'harvest-2026.csv'
fi
if corpus_scene qt-editor-letter; then
    edit letter-to-council.txt 'DejaVu Sans Mono' 10 720 620 300 20
    corpus_capture full 'letter-to-council.txt'
    corpus_capture window "$win" 'letter-to-council.txt'
fi
if corpus_scene qt-editor-settings-file; then
    edit mpd.conf 'Liberation Mono' 11 820 600 40 30 line-numbers side-pane
    corpus_capture window "$win" 'mpd.conf'
    corpus_capture full 'mpd.conf'
fi
