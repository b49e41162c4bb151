# Terminals with listings under a coloured prompt: ls -la, coloured ls,
# process, disk and block-device tables, a CSV set in columns, in xterm,
# xfce4-terminal and qterminal, light and dark. The title is the window's
# title, as the terminal's user@host and folder.
source "$CORPUS_LIB"
data=$(cd "$(dirname "${BASH_SOURCE[0]}")/terminal-listing" && pwd)
source "$data/home.sh"
source "$data/terminals.sh"

if corpus_scene terminal-listing-recipes; then
    session_new
    session_run '~/recipes' ls -la
    term xterm 'dana@orchard: ~/recipes' 84x20 'DejaVu Sans Mono' 11 60 30
    corpus_capture window "$win" 'dana@orchard: ~/recipes'
    corpus_capture full 'dana@orchard: ~/recipes'
fi
if corpus_scene terminal-listing-processes; then
    session_new
    session_canned '~' 'ps -eo pid,user,%cpu,%mem,comm --sort=-%cpu | head' "$data/ps.txt"
    term xfce 'dana@orchard: ~' 80x16 'Liberation Mono' 12 120 40
    corpus_capture full 'dana@orchard: ~'
    corpus_capture window "$win" 'dana@orchard: ~'
fi
if corpus_scene terminal-listing-orders; then
    session_new
    session_run '~/shop' column -s, -t orders.csv
    term qt 'dana@orchard: ~/shop' 78x14 'Noto Mono' 11 100 60
    corpus_capture window "$win" 'dana@orchard: ~/shop'
    read -r fx fy fw fh < <(corpus_frame "$win")
    corpus_capture area "$fx" "$fy" $((fw * 3 / 4)) $((fh * 2 / 3)) 'dana@orchard: ~/shop'
fi
if corpus_scene terminal-listing-disks; then
    session_new
    session_canned '~' 'df -h' "$data/df.txt"
    session_canned '~' 'lsblk -o NAME,SIZE,TYPE,MOUNTPOINTS,MODEL' "$data/lsblk.txt"
    term xterm 'dana@orchard: ~' 80x24 'Liberation Mono' 11 200 20 dark
    corpus_capture window "$win" 'dana@orchard: ~'
    corpus_capture full 'dana@orchard: ~'
fi
if corpus_scene terminal-listing-field-recordings; then
    session_new
    session_run '~/music/Field Recordings' ls -l --color=always
    term qt 'dana@orchard: ~/music/Field Recordings' 80x12 'DejaVu Sans Mono' 10 140 80 dark
    corpus_capture full 'dana@orchard: ~/music/Field Recordings'
    corpus_capture window "$win" 'dana@orchard: ~/music/Field Recordings'
fi
if corpus_scene terminal-listing-work-sizes; then
    session_new
    session_run '~/work' 'du -sh -- * | sort -h'
    session_run '~/work' ls -la invoices-2026
    term xfce 'dana@orchard: ~/work' 76x20 'DejaVu Sans Mono' 11 80 30 light
    corpus_capture window "$win" 'dana@orchard: ~/work'
    corpus_capture full 'dana@orchard: ~/work'
fi
if corpus_scene terminal-listing-recipes-qt; then
    session_new
    session_run '~/recipes' ls -la --color=always
    session_run '~/recipes' wc -l lentil-soup.txt sourdough-starter.md
    term qt 'dana@orchard: ~/recipes' 82x18 'Liberation Mono' 11 90 50 light
    corpus_capture window "$win" 'dana@orchard: ~/recipes'
    corpus_capture full 'dana@orchard: ~/recipes'
fi
