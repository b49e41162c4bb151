# File managers of GTK (2): pcmanfm showing a folder of the home folder,
# with its places sidebar, in icon, list or compact view. The title is the
# folder's name.
source "$CORPUS_LIB"

# folder NAME VIEW X Y W H: pcmanfm showing ~/NAME, made of the file names
# of standard input (dated 10 December, folders when they end in /), in the
# view (icon, list or compact); its window in win.
folder() {
    local names
    names=$(corpus_folder "$1")
    mkdir -p "$XDG_CONFIG_HOME/pcmanfm/default"
    printf '[ui]\nview_mode=%s\nside_pane_mode=places\nshow_statusbar=1\n' "$2" \
        >"$XDG_CONFIG_HOME/pcmanfm/default/pcmanfm.conf"
    corpus_run pcmanfm --no-desktop "$HOME/$1"
    corpus_wait_window "^$(corpus_quote "$1")\$" 90
    corpus_place "$win" "$3" "$4" "$5" "$6"
    sleep 1
    corpus_shows "$win" <<<"$names"
}

if corpus_scene files-gtk-tax-return; then
    folder 'Tax Return' list 80 20 900 560 <<'EOF'
receipts/
bank-statements.pdf
donations.ods
pension-letter.pdf
rent-invoices.pdf
summary.odt
EOF
    corpus_capture window "$win" 'Tax Return'
    corpus_capture full 'Tax Return'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Tax Return' ''
fi

if corpus_scene files-gtk-garden-plans; then
    folder 'Garden Plans' icon 60 20 960 600 <<'EOF'
pond.png
raised-beds.svg
greenhouse.jpg
seed-list.txt
compost.odt
EOF
    corpus_capture window "$win" 'Garden Plans'
    corpus_capture full 'Garden Plans'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Garden Plans' ''
fi

if corpus_scene files-gtk-band-rehearsals; then
    folder 'Band Rehearsals' compact 100 20 1000 560 <<'EOF'
setlist.txt
bass-part.pdf
drums-click.wav
encore-demo.ogg
lyrics-draft.odt
rehearsal-notes.md
EOF
    corpus_capture window "$win" 'Band Rehearsals'
    corpus_capture full 'Band Rehearsals'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Band Rehearsals' ''
fi

if corpus_scene files-gtk-thesis-chapters; then
    folder 'Thesis Chapters' list 40 20 1100 620 <<'EOF'
figures/
chapter1-intro.tex
chapter2-methods.tex
chapter3-results.tex
references.bib
supervisor-notes.txt
EOF
    corpus_capture window "$win" 'Thesis Chapters'
    corpus_capture full 'Thesis Chapters'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Thesis Chapters' ''
fi

if corpus_scene files-gtk-kitchen-renovation; then
    folder 'Kitchen Renovation' icon 120 20 900 600 <<'EOF'
quotes/
floor-plan.pdf
tiles.jpg
worktop.jpg
budget.ods
EOF
    corpus_capture window "$win" 'Kitchen Renovation'
    corpus_capture full 'Kitchen Renovation'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Kitchen Renovation' ''
fi
