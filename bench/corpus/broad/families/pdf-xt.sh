# PDF viewers of Xt (Motif): xpdf showing a one-page PDF made by groff,
# fitted to the window's width. The title is the document's heading.
source "$CORPUS_LIB"

# viewer NAME FONT POINTS X Y W H: the document of standard input as
# ~/Documents/NAME, shown; its window in win.
viewer() {
    mkdir -p "$HOME/Documents"
    local text
    text=$(corpus_pdf "$HOME/Documents/$1" "$2" "$3")
    corpus_run xpdf -z width "$HOME/Documents/$1"
    corpus_wait_window "$(corpus_quote "${1%.pdf}")" 90
    corpus_place "$win" "$4" "$5" "$6" "$7"
    sleep 1.5
    corpus_shows "$win" <<<"$text"
}

if corpus_scene pdf-xt-choir-robes; then
    viewer robe-fittings.pdf H 22 60 20 900 640 <<'EOF'
# Choir Robe Fittings
Robes are fitted in the vestry after Thursday practice; bring the shoes you sing in.
| Name | Size | Hem |
| Bartholomew | Large | Long |
| Cordelia | Small | Short |
| Ingeborg | Medium | Long |
EOF
    corpus_capture window "$win" 'Choir Robe Fittings'
    corpus_capture full 'Choir Robe Fittings'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Choir Robe Fittings' ''
fi

if corpus_scene pdf-xt-vineyard-harvest; then
    viewer vineyard-harvest.pdf T 24 40 20 1100 640 <<'EOF'
# Vineyard Harvest Tally
Pickers weigh each crate at the end of a row. Sugar is measured at the press house.
| Row | Grape | Crates | Sugar |
| 1 to 6 | Riesling | 88 | 19.5 |
| 7 to 12 | Pinot Noir | 64 | 22.1 |
| 13 to 18 | Dornfelder | 71 | 20.8 |
EOF
    corpus_capture window "$win" 'Vineyard Harvest Tally'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$((x + w / 10))" "$y" "$((w * 4 / 5))" "$((h / 2))" 'Vineyard Harvest Tally' ''
    corpus_capture full 'Vineyard Harvest Tally'
fi

if corpus_scene pdf-xt-museum-loans; then
    viewer museum-loans.pdf P 20 80 20 1000 620 <<'EOF'
# Loan Agreement for the Textile Exhibition
The borrower insures each piece from wall to wall and keeps the rooms below fifty per cent humidity.
| Object | Lender | Value |
| Woven coverlet | County archive | 12000 |
| Sampler of 1843 | Private | 4500 |
| Silk banner | Guild hall | 30000 |
EOF
    corpus_capture full 'Loan Agreement for the Textile Exhibition'
    corpus_capture window "$win" 'Loan Agreement for the Textile Exhibition'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Loan Agreement for the Textile Exhibition' ''
fi

if corpus_scene pdf-xt-snow-clearing; then
    viewer snow-clearing.pdf H 20 120 20 950 640 <<'EOF'
# Snow Clearing Routes
## Priority one
Gritters leave the depot at four when frost is forecast; priority routes are done by seven.
| Route | Roads | Driver |
| A | Hospital and schools | Krystof |
| B | Bus station and high street | Maren |
| C | Hill villages | Seamus |
EOF
    corpus_capture window "$win" 'Snow Clearing Routes'
    corpus_capture full 'Snow Clearing Routes'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Snow Clearing Routes' ''
fi

if corpus_scene pdf-xt-bike-workshop; then
    viewer bike-workshop.pdf T 22 50 20 1150 640 <<'EOF'
# Community Bike Workshop Price List
Labour is free on Saturdays; parts are sold at cost and second hand parts are half price.
| Job | Parts | Time |
| Puncture | 3.00 | 15 min |
| Brake cables | 8.50 | 30 min |
| Wheel truing | none | 45 min |
EOF
    corpus_capture window "$win" 'Community Bike Workshop Price List'
    corpus_capture full 'Community Bike Workshop Price List'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Community Bike Workshop Price List' ''
fi
