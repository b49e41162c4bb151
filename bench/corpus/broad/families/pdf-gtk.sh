# PDF viewers of GTK: evince showing a one-page PDF made by groff, its page
# fitted to the window's width. The title is the document's heading.
source "$CORPUS_LIB"

# viewer NAME FONT POINTS X Y W H: the document of standard input as
# ~/Documents/NAME, shown; its window in win.
viewer() {
    mkdir -p "$HOME/Documents"
    local text
    text=$(corpus_pdf "$HOME/Documents/$1" "$2" "$3")
    corpus_run evince "$HOME/Documents/$1"
    corpus_wait_window "$(corpus_quote "${1%.pdf}")" 90
    corpus_place "$win" "$4" "$5" "$6" "$7"
    sleep 1.5
    corpus_shows "$win" <<<"$text"
}

if corpus_scene pdf-gtk-ferry-timetable; then
    viewer ferry-timetable.pdf H 22 60 20 900 640 <<'EOF'
# River Ferry Winter Timetable
The ferry runs every forty minutes; the first boat leaves the north pier at twenty to seven.
| Crossing | Depart | Arrive |
| North pier | 06:40 | 06:55 |
| Old harbour | 07:20 | 07:35 |
| Mill quay | 08:00 | 08:15 |
Tickets are sold on board; bicycles travel free.
EOF
    corpus_capture window "$win" 'River Ferry Winter Timetable'
    corpus_capture full 'River Ferry Winter Timetable'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'River Ferry Winter Timetable' ''
fi

if corpus_scene pdf-gtk-seed-catalogue; then
    viewer seed-catalogue.pdf T 24 100 20 1000 640 <<'EOF'
# Heritage Seed Catalogue
## Beans and peas
Every packet holds enough seed for a three metre row, saved from plants grown without sprays.
| Variety | Sow | Harvest | Price |
| Crimson Flowered | April | August | 2.40 |
| Blue Coco | May | September | 2.40 |
| Golden Sweet | March | July | 2.10 |
EOF
    corpus_capture window "$win" 'Heritage Seed Catalogue'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$((x + w / 10))" "$y" "$((w * 4 / 5))" "$((h / 2))" 'Heritage Seed Catalogue' ''
    corpus_capture full 'Heritage Seed Catalogue'
fi

if corpus_scene pdf-gtk-hospital-parking; then
    viewer parking-permits.pdf H 20 40 20 1150 620 <<'EOF'
# Staff Parking Permits at the General Hospital
Permits are renewed each April. Night staff may park in the visitors' area after eight in the evening.
| Zone | Permit colour | Spaces |
| North | Green | 140 |
| East | Amber | 95 |
| Multi storey | Blue | 410 |
EOF
    corpus_capture full 'Staff Parking Permits at the General Hospital'
    corpus_capture window "$win" 'Staff Parking Permits at the General Hospital'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Staff Parking Permits at the General Hospital' ''
fi

if corpus_scene pdf-gtk-glacier-walk; then
    viewer glacier-walk.pdf P 26 80 20 860 640 <<'EOF'
# Glacier Walk Safety Briefing
Crampons are fitted at the hut. Stay roped to your guide on the ice and keep three metres apart.
| Item | Provided |
| Crampons | Yes |
| Helmet | Yes |
| Waterproofs | No |
EOF
    corpus_capture window "$win" 'Glacier Walk Safety Briefing'
    corpus_capture full 'Glacier Walk Safety Briefing'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Glacier Walk Safety Briefing' ''
fi

if corpus_scene pdf-gtk-repair-cafe; then
    viewer repair-cafe.pdf T 20 60 20 1100 640 <<'EOF'
# Repair Cafe Volunteer Rota
Doors open at ten. Each table needs one fixer and one helper who keeps the repair log.
| Table | Fixer | Helper |
| Electrics | Oluwaseun | Greta |
| Bicycles | Matthias | Priya |
| Sewing | Henrike | Tomasz |
| Toys | Valentina | Yusuf |
EOF
    corpus_capture window "$win" 'Repair Cafe Volunteer Rota'
    corpus_capture full 'Repair Cafe Volunteer Rota'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Repair Cafe Volunteer Rota' ''
fi
