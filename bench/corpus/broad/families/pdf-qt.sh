# PDF viewers of Qt: qpdfview showing a one-page PDF made by groff. The
# title is the document's heading.
source "$CORPUS_LIB"

# viewer NAME FONT POINTS X Y W H: the document of standard input as
# ~/Documents/NAME, shown; its window in win.
viewer() {
    mkdir -p "$HOME/Documents"
    local text
    text=$(corpus_pdf "$HOME/Documents/$1" "$2" "$3")
    corpus_run qpdfview --unique "$HOME/Documents/$1"
    corpus_wait_window "$(corpus_quote "${1%.pdf}")" 90
    corpus_place "$win" "$4" "$5" "$6" "$7"
    sleep 1.5
    corpus_shows "$win" <<<"$text"
}

if corpus_scene pdf-qt-beekeeping-inspections; then
    viewer hive-inspections.pdf H 22 60 20 1000 640 <<'EOF'
# Beehive Inspection Notes
Hives were opened on a warm afternoon with little wind. The queen was seen in every colony but one.
| Hive | Frames of brood | Temper | Queen seen |
| Linden | 6 | Calm | Yes |
| Heather | 4 | Calm | Yes |
| Clover | 2 | Nervous | No |
EOF
    corpus_capture window "$win" 'Beehive Inspection Notes'
    corpus_capture full 'Beehive Inspection Notes'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Beehive Inspection Notes' ''
fi

if corpus_scene pdf-qt-observatory-night; then
    viewer observatory.pdf T 24 40 20 1180 620 <<'EOF'
# Observatory Public Night Programme
Telescopes are set up from dusk. Children must be accompanied, and torches should be red.
| Time | Target | Telescope |
| 19:30 | Moon | Refractor |
| 20:15 | Saturn | Reflector |
| 21:00 | Andromeda | Dobsonian |
EOF
    corpus_capture window "$win" 'Observatory Public Night Programme'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$((x + w / 8))" "$y" "$((w * 3 / 4))" "$((h / 2))" 'Observatory Public Night Programme' ''
    corpus_capture full 'Observatory Public Night Programme'
fi

if corpus_scene pdf-qt-boiler-service; then
    viewer boiler-service.pdf H 18 100 20 950 640 <<'EOF'
# Boiler Service Checklist
## Annual visit
The engineer signs each line once the check is done and leaves a copy with the tenant.
| Check | Result |
| Flue gas analysis | Pass |
| Pressure relief valve | Pass |
| Carbon monoxide alarm | Replaced |
EOF
    corpus_capture full 'Boiler Service Checklist'
    corpus_capture window "$win" 'Boiler Service Checklist'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Boiler Service Checklist' ''
fi

if corpus_scene pdf-qt-marathon-results; then
    viewer marathon-results.pdf P 28 30 20 1200 640 <<'EOF'
# Harbour Half Marathon Results
Four hundred runners finished on a cold and bright morning along the sea wall.
| Place | Runner | Club | Time |
| 1 | Ngozi Adeyemi | Harbour Harriers | 1:11:42 |
| 2 | Lukas Brandt | Valley Striders | 1:12:05 |
| 3 | Ailsa Morven | Unattached | 1:13:30 |
EOF
    corpus_capture window "$win" 'Harbour Half Marathon Results'
    corpus_capture full 'Harbour Half Marathon Results'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Harbour Half Marathon Results' ''
fi

if corpus_scene pdf-qt-cheese-cave; then
    viewer cheese-cave.pdf T 20 80 20 1000 640 <<'EOF'
# Cheese Cave Turning Log
Wheels are turned every second day and brushed weekly; the cave is kept at eleven degrees.
| Wheel | Made | Turned | Brushed |
| Alpine 14 | October | Monday | Friday |
| Blue 7 | November | Tuesday | Friday |
| Washed rind 3 | December | Monday | Thursday |
EOF
    corpus_capture window "$win" 'Cheese Cave Turning Log'
    corpus_capture full 'Cheese Cave Turning Log'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Cheese Cave Turning Log' ''
fi
