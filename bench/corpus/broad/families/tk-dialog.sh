# Dialogs of Tk's own widgets (wish) asking a question, alone or over a
# terminal: warnings, questions with fields and check boxes, errors. A
# dialog is named by its question (its bold first line).
source "$CORPUS_LIB"
data=$(cd "$(dirname "${BASH_SOURCE[0]}")/tk-dialog" && pwd)

# ask X Y TITLE ICON QUESTION DETAIL BUTTONS [FIELD=VALUE...]: the dialog,
# placed; its texts are its words.
ask() {
    local x=$1 y=$2
    shift 2
    corpus_run wish "$data/dialog.tcl" "$@"
    corpus_wait_window "^$(corpus_quote "$1")\$"
    corpus_place "$win" "$x" "$y"
    local arg
    for arg in "${@:3}"; do
        case $arg in
            question | warning | error | info) ;;
            *) tr '|=?' '   ' <<<"$arg" ;;
        esac
    done | corpus_shows "$win"
}

# around TITLE: a region of the dialog and a margin of what is around it.
around() {
    local fx fy fw fh m=$((40 * CORPUS_SCALE))
    read -r fx fy fw fh < <(corpus_frame "$win")
    corpus_capture area $((fx > m ? fx - m : 0)) $((fy > m ? fy - m : 0)) $((fw + 2 * m)) $((fh + 2 * m)) "$1"
}

# behind FILE COLSxROWS X Y TITLE: a terminal showing a text file under a
# prompt, for the dialog to stand over.
behind() {
    local bg='#ffffff' fg='#202020'
    [[ $CORPUS_THEME == dark ]] && bg='#1d1f21' fg='#c5c8c6'
    corpus_run xterm -geometry "$2" -fa 'DejaVu Sans Mono' -fs 11 -bg "$bg" -fg "$fg" -T "$5" \
        -e bash -c 'printf "dana@orchard:~/notes\$ cat %s\n" "$(basename "$1")"; cat "$1"; printf "dana@orchard:~/notes\$ "; exec sleep infinity' _ "$1"
    corpus_wait_window "^$(corpus_quote "$5")\$"
    corpus_place "$win" "$3" "$4"
    corpus_shows "$win" <"$1"
}

if corpus_scene tk-dialog-save-budget; then
    behind "$data/budget.txt" 86x24 40 30 'dana@orchard: ~/notes'
    ask 300 200 'Quarterly Budget' warning 'Save changes to the quarterly budget before closing?' \
        'Your changes will be lost if you close without saving.' "Save|Don't Save|Cancel"
    corpus_capture full 'Save changes to the quarterly budget before closing?'
    corpus_capture window "$win" 'Save changes to the quarterly budget before closing?'
fi
if corpus_scene tk-dialog-printer-login; then
    ask 380 180 'Connect' question 'Connect to the workshop printer?' \
        'The printer in the back room asks for a name and a password.' 'Connect|Cancel' \
        'User name=ingrid' 'Password=' 'Remember me?=1'
    corpus_capture window "$win" 'Connect to the workshop printer?'
    corpus_capture full 'Connect to the workshop printer?'
fi
if corpus_scene tk-dialog-delete-photos; then
    behind "$data/budget.txt" 80x20 100 60 'dana@orchard: ~/notes'
    ask 420 240 'Photo Sorter' warning 'Delete the 38 selected photos?' \
        'They are moved to the wastebasket, where they stay for thirty days.' 'Delete|Keep'
    around 'Delete the 38 selected photos?'
fi
if corpus_scene tk-dialog-label-printer-update; then
    ask 440 260 'Label Printer' info 'Install the label printer update now?' \
        'Version 2.4 prints barcodes on narrow labels. The printer restarts once.' 'Install|Later'
    corpus_capture full 'Install the label printer update now?'
    corpus_capture window "$win" 'Install the label printer update now?'
fi
if corpus_scene tk-dialog-calendar-error; then
    behind "$data/budget.txt" 90x22 20 20 'dana@orchard: ~/notes'
    ask 500 300 'Calendar Sync' error 'Could not reach the calendar server.' \
        'Check the network connection and try again in a few minutes.' 'Retry|Work Offline'
    corpus_capture window "$win" 'Could not reach the calendar server.'
    corpus_capture full 'Could not reach the calendar server.'
fi
if corpus_scene tk-dialog-replace-file; then
    ask 360 220 'Export' question 'Replace the existing file harvest-2026.csv?' \
        'A file with this name already exists in the Documents folder.' 'Replace|Keep Both|Cancel'
    corpus_capture window "$win" 'Replace the existing file harvest-2026.csv?'
    around 'Replace the existing file harvest-2026.csv?'
fi
if corpus_scene tk-dialog-export-catalogue; then
    behind "$data/budget.txt" 84x22 60 40 'dana@orchard: ~/notes'
    ask 330 150 'Seed Catalogue' question 'Export the seed catalogue as a spreadsheet?' \
        'Every variety is one row, with its sowing months.' 'Export|Cancel' \
        'File name=seeds-2027.ods' 'Include photos?=0' 'Only in stock?=1'
    corpus_capture full 'Export the seed catalogue as a spreadsheet?'
    around 'Export the seed catalogue as a spreadsheet?'
fi
if corpus_scene tk-dialog-discard-message; then
    ask 460 320 'Mail' warning 'Discard the unsent message to the landlord?' \
        'The draft about the boiler repair will be deleted.' 'Discard|Keep Editing'
    around 'Discard the unsent message to the landlord?'
fi
if corpus_scene tk-dialog-cancel-print-jobs; then
    behind "$data/printer-queue.txt" 80x16 80 60 'dana@orchard: ~/notes'
    ask 360 230 'Printers' warning 'Cancel all four jobs in the office printer queue?' \
        'Jobs that are printing now stop at the end of their page.' 'Cancel Jobs|Keep Waiting'
    corpus_capture full 'Cancel all four jobs in the office printer queue?'
    around 'Cancel all four jobs in the office printer queue?'
fi
if corpus_scene tk-dialog-rename-album; then
    ask 400 200 'Rename Album' question 'What should the album be called?' \
        'The photos keep their own file names.' 'Rename|Cancel' 'Album name=Lisbon in November'
    corpus_capture window "$win" 'What should the album be called?'
fi
