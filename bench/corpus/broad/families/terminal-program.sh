# Full-screen programs in terminals: htop, less reading a document, vim
# editing files, in xterm, xfce4-terminal and qterminal. A document in
# less is named by its heading; a file in an editor by its name; htop by the
# terminal's title.
source "$CORPUS_LIB"
data=$(cd "$(dirname "${BASH_SOURCE[0]}")/terminal-program" && pwd)
source "$data/../terminal-listing/home.sh"
source "$data/../terminal-listing/terminals.sh"
cp "$data"/*.txt "$data/backup.conf" "$HOME/notes/"
cp "$data/crop_rotation.py" "$HOME/src/garden/"

# shown FILE ROWS: the words of the file's first rows, which the program shows.
shown() {
    head -n "$2" "$1" | corpus_shows "$win"
}

if corpus_scene terminal-program-htop; then
    session_new
    session_exec '~' htop
    term xterm 'dana@orchard: ~' 100x28 'DejaVu Sans Mono' 10 40 20
    sleep 2
    corpus_capture full 'dana@orchard: ~' ''
    corpus_capture window "$win" 'dana@orchard: ~' ''
fi
if corpus_scene terminal-program-less-pond-pump; then
    session_new
    session_exec '~/notes' less pond-pump.txt
    term xfce 'dana@orchard: ~/notes' 78x22 'Liberation Mono' 12 100 30
    shown "$HOME/notes/pond-pump.txt" 20
    corpus_capture window "$win" 'Pond Pump Maintenance'
    corpus_capture full 'Pond Pump Maintenance'
fi
if corpus_scene terminal-program-less-boat-rules; then
    session_new
    session_exec '~/notes' less boat-club-rules.txt
    term qt 'dana@orchard: ~/notes' 80x24 'DejaVu Sans Mono' 11 60 20 dark
    shown "$HOME/notes/boat-club-rules.txt" 22
    corpus_capture full 'Boat Club Safety Rules'
    corpus_capture region 60 20 620 300 'Boat Club Safety Rules'
fi
if corpus_scene terminal-program-vim-crop-rotation; then
    session_new
    EXEC_TITLE='crop_rotation.py (~/src/garden) - VIM' session_exec '~/src/garden' vim -N -u NONE -c 'syntax on' -c 'set number ruler laststatus=2' crop_rotation.py
    EXEC_TITLE='crop_rotation.py (~/src/garden) - VIM' term xterm 'dana@orchard: ~/src/garden' 90x30 'Liberation Mono' 11 80 10 dark
    shown "$HOME/src/garden/crop_rotation.py" 27
    corpus_capture window "$win" 'crop_rotation.py'
    corpus_capture full 'crop_rotation.py'
fi
if corpus_scene terminal-program-vim-backup-conf; then
    session_new
    EXEC_TITLE='backup.conf (~/notes) - VIM' session_exec '~/notes' vim -N -u NONE -c 'syntax on' -c 'set ruler laststatus=2' backup.conf
    EXEC_TITLE='backup.conf (~/notes) - VIM' term qt 'dana@orchard: ~/notes' 80x24 'Noto Mono' 11 140 40
    shown "$HOME/notes/backup.conf" 21
    corpus_capture full 'backup.conf'
    corpus_capture window "$win" 'backup.conf'
fi
if corpus_scene terminal-program-htop-qt; then
    session_new
    session_exec '~' htop
    term qt 'dana@orchard: ~' 96x26 'Liberation Mono' 10 30 20 dark
    sleep 2
    corpus_capture window "$win" 'dana@orchard: ~' ''
    corpus_capture full 'dana@orchard: ~' ''
fi
if corpus_scene terminal-program-less-xterm; then
    session_new
    session_exec '~/notes' less -N boat-club-rules.txt
    term xterm 'dana@orchard: ~/notes' 86x26 'Noto Mono' 11 160 20 light
    shown "$HOME/notes/boat-club-rules.txt" 24
    corpus_capture window "$win" 'Boat Club Safety Rules'
    corpus_capture full 'Boat Club Safety Rules'
fi
