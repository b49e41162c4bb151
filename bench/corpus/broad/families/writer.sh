# Office documents: LibreOffice Writer (its own toolkit) showing a document
# with a heading over paragraphs and a table with borders and a header row.
# The title is the document's heading.
source "$CORPUS_LIB"

# writer NAME FONT POINTS X Y W H: the document of standard input (see
# corpus_document), saved as ~/Documents/NAME, open in Writer at that place;
# its window in win.
writer() {
    mkdir -p "$HOME/Documents"
    local text
    text=$(corpus_document "$HOME/Documents/$1" "$2" "$3")
    corpus_office "$HOME/Documents/$1"
    corpus_wait_window "^$(corpus_quote "$1") - LibreOffice Writer\$" 180
    corpus_place "$win" "$4" "$5" "$6" "$7"
    sleep 2 # the document laid out again at the window's size
    corpus_shows "$win" <<<"$text"
}

if corpus_scene writer-orchard-pruning; then
    writer orchard-pruning.fodt 'Liberation Serif' 24 40 20 1000 640 <<'EOF'
# Community Orchard Pruning Schedule
Winter pruning starts once the leaves have fallen. Volunteers meet at the tool shed at nine.
| Tree | Variety | Week |
| Apple | Bramley | First |
| Pear | Conference | Second |
| Plum | Victoria | Third |
| Cherry | Stella | Summer only |
Bring gloves and a flask; loppers and saws are provided.
EOF
    corpus_capture full 'Community Orchard Pruning Schedule'
    corpus_capture window "$win" 'Community Orchard Pruning Schedule'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Community Orchard Pruning Schedule' ''
fi

if corpus_scene writer-fleet-maintenance; then
    writer fleet-summary.fodt 'Liberation Sans' 20 60 20 1100 640 <<'EOF'
# Quarterly Fleet Maintenance Summary
## Vans and minibuses
All vehicles passed the safety check. Two vans need new tyres before the spring routes begin.
| Vehicle | Mileage | Service due | Notes |
| Van 12 | 48210 | April | Tyres worn |
| Van 15 | 39877 | May | None |
| Minibus 3 | 61002 | March | Brake pads |
| Minibus 4 | 22419 | June | None |
EOF
    corpus_capture window "$win" 'Quarterly Fleet Maintenance Summary'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$((x + w / 8))" "$y" "$((w * 3 / 4))" "$((h * 3 / 5))" \
        'Quarterly Fleet Maintenance Summary' ''
    corpus_capture full 'Quarterly Fleet Maintenance Summary'
fi

if corpus_scene writer-allotment-minutes; then
    writer allotment-minutes.fodt 'DejaVu Serif' 22 80 20 980 640 <<'EOF'
# Minutes of the Allotment Committee
Present: eight members. Apologies from the treasurer, who sent the accounts by post.
The water butts on the north side leak again and will be replaced before the dry months.
| Action | Owner | By |
| Order four water butts | Secretary | February |
| Repair the compost bays | Plot 14 | March |
| Print the spring newsletter | Chair | March |
The next meeting is on the first Tuesday of the month in the village hall.
EOF
    corpus_capture full 'Minutes of the Allotment Committee'
    corpus_capture window "$win" 'Minutes of the Allotment Committee'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Minutes of the Allotment Committee' ''
fi

if corpus_scene writer-choir-winter-concert; then
    writer choir-plan.fodt 'Noto Serif' 28 30 20 900 640 <<'EOF'
# Rehearsal Plan for the Winter Concert of the Harbour Choir
Sopranos and altos rehearse on Mondays, tenors and basses on Wednesdays.
| Date | Piece | Section |
| 8 January | Fanfare for Lanterns | Full choir |
| 15 January | The Quiet Harbour | Sopranos |
| 22 January | Northern Carol | Basses |
EOF
    corpus_capture window "$win" 'Rehearsal Plan for the Winter Concert of the Harbour Choir'
    corpus_capture full 'Rehearsal Plan for the Winter Concert of the Harbour Choir'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Rehearsal Plan for the Winter Concert of the Harbour Choir' ''
fi

if corpus_scene writer-kiln-firing; then
    writer kiln-record.fodt 'Liberation Sans' 18 120 20 1000 620 <<'EOF'
# Pottery Studio Kiln Firing Record
Every firing is logged with its cone, the peak temperature and who loaded the kiln.
| Firing | Cone | Peak | Loaded by |
| Bisque 41 | 04 | 1060 | Imogen |
| Glaze 17 | 6 | 1222 | Tariq |
| Bisque 42 | 04 | 1058 | Imogen |
| Raku 3 | 010 | 900 | Both |
Shelves must cool overnight before anyone unloads them.
EOF
    corpus_capture window "$win" 'Pottery Studio Kiln Firing Record'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h * 2 / 3))" 'Pottery Studio Kiln Firing Record' ''
    corpus_capture full 'Pottery Studio Kiln Firing Record'
fi

if corpus_scene writer-lighthouse-visits; then
    writer lighthouse-visits.fodt 'Noto Sans' 26 40 20 1200 640 <<'EOF'
# Lighthouse Open Days
The tower is open to visitors on the last weekend of each month from April to September.
## Tickets
| Ticket | Price | Includes |
| Adult | 6.50 | Tower and museum |
| Child | 3.00 | Tower and museum |
| Family | 16.00 | Two adults, three children |
Children under eight climb with an adult. The last climb starts at half past four.
EOF
    corpus_capture full 'Lighthouse Open Days'
    corpus_capture window "$win" 'Lighthouse Open Days'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Lighthouse Open Days' ''
fi
