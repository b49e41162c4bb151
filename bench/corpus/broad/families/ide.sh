# An IDE with side panes (geany, GTK 3): the symbols of the file at the
# left, the file in its editor, the status and compiler messages below.
# Source files of several languages, one with build errors in the compiler
# pane. A source file has no heading: its title is the file's name, as the
# window's title shows it before the folder and the program.
source "$CORPUS_LIB"
data=$(cd "$(dirname "${BASH_SOURCE[0]}")/ide" && pwd)

# ide FILE PROJECT EDITOR-FONT W H X Y: geany showing the file, copied into
# ~/src/PROJECT; its window placed, its text its words.
ide() {
    local file=$1 dir=$HOME/src/$2 config=$CORPUS_TMP/geany-$1
    mkdir -p "$dir"
    cp "$data/$file" "$dir/"
    rm -rf "$config"
    mkdir -p "$config"
    local ui=${CORPUS_FONT% *}
    sed -e "s/EDITOR_FONT/$3/; s/UI_FONT/$ui 9/; s/MESSAGE_FONT/${3% *} 9/" "$data/geany.conf" >"$config/geany.conf"
    corpus_run geany --no-session --config="$config" "$dir/$file"
    corpus_wait_window "^$(corpus_quote "$file") - .* - Geany\$" 30
    corpus_place "$win" "$6" "$7" "$4" "$5"
    sleep 1
    # The lines the editor surely shows above its message pane.
    head -n 14 "$dir/$file" | corpus_shows "$win"
}

if corpus_scene ide-tide-tables; then
    ide tide_tables.py tides 'DejaVu Sans Mono 10' 1000 640 40 20
    corpus_capture window "$win" 'tide_tables.py'
    corpus_capture full 'tide_tables.py'
fi
if corpus_scene ide-stock-levels; then
    ide stock_levels.c village-shop 'Liberation Mono 11' 1180 650 20 10
    corpus_capture full 'stock_levels.c'
    corpus_capture window "$win" 'stock_levels.c'
fi
if corpus_scene ide-rotate-backups; then
    ide rotate-backups.sh club-server 'Noto Mono 10' 960 600 120 40
    read -r fx fy fw fh < <(corpus_frame "$win")
    corpus_capture area "$fx" "$fy" $((fw * 4 / 5)) $((fh * 2 / 3)) 'rotate-backups.sh'
    corpus_capture window "$win" 'rotate-backups.sh'
fi
if corpus_scene ide-ledger; then
    ide ledger.go house-ledger 'DejaVu Sans Mono 11' 1100 660 30 10
    corpus_capture window "$win" 'ledger.go'
    corpus_capture full 'ledger.go'
fi
if corpus_scene ide-weather-alerts; then
    ide weather_alerts.py farm 'Liberation Mono 10' 900 560 200 60
    corpus_capture full 'weather_alerts.py'
    read -r fx fy fw fh < <(corpus_frame "$win")
    corpus_capture area "$fx" "$fy" $((fw * 3 / 4)) $((fh / 2)) 'weather_alerts.py'
fi
# Built with its errors: the compiler pane lists them under the file.
if corpus_scene ide-broken-invoice; then
    ide broken_invoice.c allotment 'DejaVu Sans Mono 10' 1060 640 40 20
    corpus_focus "$win"
    xdotool key F8
    sleep 3
    corpus_capture window "$win" 'broken_invoice.c'
    read -r fx fy fw fh < <(corpus_frame "$win")
    corpus_capture area "$fx" "$fy" "$fw" $((fh * 3 / 5)) 'broken_invoice.c'
fi
