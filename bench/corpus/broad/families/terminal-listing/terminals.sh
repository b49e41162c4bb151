# Terminals for the terminal families, sourced after the library: xterm
# (Xt), xfce4-terminal (GTK 3) and qterminal (Qt) running a session under a
# coloured prompt.
#
#   session_new                        starts a session's script
#   session_run DIR COMMAND...         the prompt in DIR, the command, its output
#   session_canned DIR COMMAND FILE    the prompt, the command as typed, FILE as its output
#   session_exec DIR COMMAND...        the prompt, then the command owns the terminal
#                                      (under the title EXEC_TITLE, when set)
#   term EMULATOR TITLE COLSxROWS FONT POINTS X Y [light|dark]
#                                      the terminal (xterm, xfce or qt) running the
#                                      session, its window placed; without a
#                                      session_exec its rows are its words
prompt_sh=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../real/sessions" && pwd)/prompt.sh
session=$CORPUS_TMP/session.sh
session_full=0 session_dir='~'

session_new() {
    printf 'source %q\n' "$prompt_sh" >"$session"
    session_full=0
}
session_run() {
    local dir=$1
    shift
    printf 'run %q %q\n' "$dir" "$*" >>"$session"
    session_dir=$dir
}
session_canned() {
    session_dir=$1
    printf 'prompt %q; printf "%%s\\n" %q; cat %q\n' "$1" "$2" "$3" >>"$session"
}
session_exec() {
    local dir=$1 title=''
    shift
    # The title a shell sets for the program it starts, when EXEC_TITLE is.
    [[ -n ${EXEC_TITLE:-} ]] && title=$(printf 'printf %q %q;' '\e]0;%s\a' "$EXEC_TITLE")
    printf 'prompt %q; printf "%%s\\n" %q; [[ $mode == --print ]] || { cd %q; %s exec %s; }\n' \
        "$dir" "$*" "${dir/#\~/$HOME}" "$title" "$(printf '%q ' "$@")" >>"$session"
    session_full=1
}

# The text a session leaves in a terminal of COLS x ROWS: what it prints, its
# colours taken out, wrapped at the width, its last ROWS rows.
session_text() {
    local cols=${1%x*} rows=${1#*x}
    script -qec "stty cols $cols rows $rows; bash '$session' --print" /dev/null </dev/null |
        sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b[()][0-9A-Z]//g; s/\x1b\][^\a]*\a//g; s/\r//g' | expand |
        fold -w "$cols" | tail -n "$rows"
}

term() {
    local emulator=$1 title=$2 size=$3 font=$4 points=$5 x=$6 y=$7 scheme=${8:-$CORPUS_THEME}
    local cols=${size%x*} rows=${size#*x} bg='#ffffff' fg='#1e1e1e'
    [[ $scheme == dark ]] && bg='#1d1f21' fg='#c5c8c6'
    ((session_full)) || printf 'end %q\n' "$session_dir" >>"$session"
    case $emulator in
        xterm)
            corpus_run xterm -geometry "$size" -fa "$font" -fs "$points" -bg "$bg" -fg "$fg" -T "$title" \
                -xrm "XTerm*allowTitleOps: $( ((session_full)) && echo true || echo false)" \
                -e bash "$session"
            ;;
        xfce)
            mkdir -p "$XDG_CONFIG_HOME/xfce4/terminal"
            cat >"$XDG_CONFIG_HOME/xfce4/terminal/terminalrc" <<RC
[Configuration]
FontName=$font $points
FontUseSystem=FALSE
ColorBackground=$bg
ColorForeground=$fg
ColorCursor=$fg
TitleMode=TERMINAL_TITLE_$( ((session_full)) && echo REPLACE || echo HIDE)
MiscMenubarDefault=TRUE
MiscToolbarDefault=FALSE
MiscConfirmClose=FALSE
RC
            corpus_run xfce4-terminal --disable-server --geometry "$size" -T "$title" -x bash "$session"
            ;;
        qt)
            mkdir -p "$XDG_CONFIG_HOME/qterminal.org"
            cat >"$XDG_CONFIG_HOME/qterminal.org/qterminal.ini" <<INI
[General]
fontFamily=$font
fontSize=$points
colorScheme=$([[ $scheme == dark ]] && echo WhiteOnBlack || echo BlackOnWhite)
MenuVisible=true
changeWindowTitle=true
AskOnExit=false
HideTabBarWithOneTab=true
INI
            # qterminal shows the title a program sets; the session sets it first.
            { printf 'printf %q %q\n' '\e]0;%s\a' "$title"; cat "$session"; } >"$session.new"
            mv "$session.new" "$session"
            corpus_run qterminal -e bash "$session"
            ;;
    esac
    corpus_wait_window "^$(corpus_quote "${EXEC_TITLE:-$title}")\$" 30
    if [[ $emulator == qt ]]; then
        # A size in pixels for the cells wanted, as Qt lays out this font.
        corpus_place "$win" "$x" "$y" $((cols * points * 82 / 100 + 30)) $((rows * points * 17 / 10 + 60))
    else
        corpus_place "$win" "$x" "$y"
    fi
    sleep 0.8
    ((session_full)) || session_text "$size" | corpus_shows "$win"
}
