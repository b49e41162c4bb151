# File managers of Qt: pcmanfm-qt showing a folder of the home folder, with
# its places sidebar, in icon, detailed or compact view. The title is the
# folder's name.
source "$CORPUS_LIB"

# folder NAME VIEW X Y W H: pcmanfm-qt showing ~/NAME, made of the file
# names of standard input (dated 10 December, folders when they end in /),
# in the view (icon, detailed or compact); its window in win.
folder() {
    local names
    names=$(corpus_folder "$1")
    mkdir -p "$XDG_CONFIG_HOME/pcmanfm-qt/default"
    printf '[Window]\nSidePaneMode=places\nShowMenuBar=true\n[View]\nMode=%s\n' "$2" \
        >"$XDG_CONFIG_HOME/pcmanfm-qt/default/settings.conf"
    corpus_run pcmanfm-qt "$HOME/$1"
    corpus_wait_window "^$(corpus_quote "$1")\$" 90
    corpus_place "$win" "$3" "$4" "$5" "$6"
    sleep 1
    corpus_shows "$win" <<<"$names"
}

if corpus_scene files-qt-wedding-photos; then
    folder 'Wedding Photos' icon 60 20 1000 600 <<'EOF'
ceremony/
reception/
guest-list.ods
speeches.odt
album-order.pdf
EOF
    corpus_capture window "$win" 'Wedding Photos'
    corpus_capture full 'Wedding Photos'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Wedding Photos' ''
fi

if corpus_scene files-qt-invoices-2026; then
    folder 'Invoices 2026' detailed 80 20 1050 600 <<'EOF'
january.pdf
february.pdf
march.pdf
april.pdf
unpaid/
reminders.odt
EOF
    corpus_capture window "$win" 'Invoices 2026'
    corpus_capture full 'Invoices 2026'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Invoices 2026' ''
fi

if corpus_scene files-qt-podcast-episodes; then
    folder 'Podcast Episodes' compact 40 20 1100 580 <<'EOF'
episode-41.flac
episode-42.flac
intro-jingle.ogg
show-notes.md
guests.ods
artwork.png
EOF
    corpus_capture window "$win" 'Podcast Episodes'
    corpus_capture full 'Podcast Episodes'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Podcast Episodes' ''
fi

if corpus_scene files-qt-school-projects; then
    folder 'School Projects' detailed 100 20 980 620 <<'EOF'
volcano-model/
rainforest-poster.pdf
spelling-lists.txt
science-fair.odp
EOF
    corpus_capture window "$win" 'School Projects'
    corpus_capture full 'School Projects'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'School Projects' ''
fi

if corpus_scene files-qt-van-conversion; then
    folder 'Van Conversion' icon 120 20 900 600 <<'EOF'
wiring-diagram.pdf
insulation.ods
solar-panel.jpg
bed-frame.svg
EOF
    corpus_capture window "$win" 'Van Conversion'
    corpus_capture full 'Van Conversion'
    read -r x y w h <<<"$(corpus_frame "$win")"
    corpus_capture area "$x" "$y" "$w" "$((h / 2))" 'Van Conversion' ''
fi
