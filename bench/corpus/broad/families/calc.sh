# Spreadsheets: LibreOffice Calc (its own toolkit) showing a sheet with a
# bold title in A1 over a table (a header row, rows of text and numbers).
# The title is the sheet's title.
source "$CORPUS_LIB"

# calc NAME POINTS X Y W H: the sheet of standard input (see corpus_sheet),
# its title at POINTS, saved as
# ~/Documents/NAME, open in Calc at that place; its window in win.
calc() {
    mkdir -p "$HOME/Documents"
    local text
    text=$(corpus_sheet "$HOME/Documents/$1" "$2")
    corpus_office "$HOME/Documents/$1"
    corpus_wait_window "^$(corpus_quote "$1") - LibreOffice Calc\$" 180
    corpus_place "$win" "$3" "$4" "$5" "$6"
    sleep 2
    corpus_shows "$win" <<<"$text"
}

if corpus_scene calc-bakery-orders; then
    calc bakery-orders.fods 16 40 20 1100 620 <<'EOF'
Weekly Bakery Orders
| Item | Monday | Tuesday | Wednesday | Thursday | Friday |
| Sourdough | 24 | 20 | 22 | 26 | 40 |
| Rye loaf | 10 | 8 | 9 | 12 | 15 |
| Croissant | 60 | 55 | 58 | 64 | 90 |
| Seed roll | 36 | 30 | 32 | 30 | 48 |
| Fruit scone | 18 | 16 | 20 | 22 | 30 |
EOF
    corpus_capture window "$win" 'Weekly Bakery Orders'
    corpus_capture full 'Weekly Bakery Orders'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Weekly Bakery Orders' ''
fi

if corpus_scene calc-rainfall-gauge; then
    calc rainfall-2026.fods 18 60 20 1000 600 <<'EOF'
Rain Gauge Readings by Month
| Month | Hill farm | Valley | Coast | Average |
| January | 112.4 | 96.1 | 80.3 | 96.3 |
| February | 88.0 | 71.5 | 64.2 | 74.6 |
| March | 79.9 | 70.2 | 58.8 | 69.6 |
| April | 54.1 | 49.7 | 41.0 | 48.3 |
| May | 61.3 | 52.8 | 47.5 | 53.9 |
| June | 44.6 | 38.0 | 30.9 | 37.8 |
EOF
    corpus_capture window "$win" 'Rain Gauge Readings by Month'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$((w * 2 / 3))" "$((h / 2))" 'Rain Gauge Readings by Month' ''
    corpus_capture full 'Rain Gauge Readings by Month'
fi

if corpus_scene calc-swim-club-times; then
    calc swim-times.fods 14 100 20 1150 640 <<'EOF'
Swimming Club Time Trials
| Swimmer | Stroke | Distance | Best | Latest |
| Amara | Freestyle | 100 | 64.2 | 65.0 |
| Benedikt | Backstroke | 100 | 72.8 | 71.9 |
| Chiara | Butterfly | 50 | 31.4 | 31.7 |
| Dmitri | Breaststroke | 100 | 81.3 | 80.6 |
| Eilidh | Freestyle | 200 | 138.5 | 140.2 |
| Farouk | Medley | 200 | 151.0 | 149.8 |
EOF
    corpus_capture full 'Swimming Club Time Trials'
    corpus_capture window "$win" 'Swimming Club Time Trials'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Swimming Club Time Trials' ''
fi

if corpus_scene calc-library-loans; then
    calc library-loans.fods 20 20 20 1200 620 <<'EOF'
Library Loans per Branch
| Branch | Books | Audio | Films | Magazines |
| Central | 4120 | 380 | 512 | 290 |
| Northgate | 1875 | 144 | 203 | 96 |
| Riverside | 2230 | 210 | 188 | 130 |
| Old Town | 980 | 66 | 74 | 52 |
EOF
    corpus_capture window "$win" 'Library Loans per Branch'
    corpus_capture full 'Library Loans per Branch'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Library Loans per Branch' ''
fi

if corpus_scene calc-camping-kit; then
    calc camping-kit.fods 16 80 20 980 600 <<'EOF'
Camping Trip Kit List
| Item | Who brings it | Packed | Weight kg |
| Tent | Rosalind | yes | 3.4 |
| Stove and gas | Hamish | no | 1.2 |
| Water filter | Ines | yes | 0.4 |
| First aid kit | Rosalind | yes | 0.6 |
| Lantern | Hamish | no | 0.5 |
EOF
    corpus_capture window "$win" 'Camping Trip Kit List'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$((w * 3 / 4))" "$((h * 2 / 3))" 'Camping Trip Kit List' ''
    corpus_capture full 'Camping Trip Kit List'
fi

if corpus_scene calc-tram-punctuality; then
    calc tram-punctuality.fods 18 30 20 1180 630 <<'EOF'
Tram Punctuality Report
| Line | Services | On time | Late | Cancelled |
| Line 1 | 1240 | 1166 | 61 | 13 |
| Line 2 | 980 | 902 | 70 | 8 |
| Line 4 | 1102 | 1050 | 44 | 8 |
| Line 7 | 655 | 590 | 52 | 13 |
EOF
    corpus_capture full 'Tram Punctuality Report'
    corpus_capture window "$win" 'Tram Punctuality Report'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Tram Punctuality Report' ''
fi
