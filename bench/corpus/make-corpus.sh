#!/usr/bin/env bash
# Makes full-screen captures of a real X desktop (Xvfb, openbox, a tint2 panel)
# showing real programs with known text: terminals, documents, web-like pages,
# spreadsheets and dialogs, light and dark, on solid, gradient and busy
# wallpapers, at 1x and HiDPI sizes. Next to the images it writes truth.tsv:
#
#   id <tab> kind <tab> WxH <tab> title <tab> legible words (space-separated)
#
# kind is dark (dark windows on a dark desktop), light (light on light) or
# mixed; the title is the line a person would name the capture by; the legible
# words are those of the windows left uncovered, in lower case, three
# characters or more with at least one letter.
#
#   bash bench/corpus/make-corpus.sh [output folder]
#
# The folder defaults to $PLIM_CORPUS_DIR, else ~/.cache/plimvale-corpus. The
# captures are made again only when this folder's files change; the script
# prints the folder. Busy wallpapers come from fixed seeds.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-${PLIM_CORPUS_DIR:-$HOME/.cache/plimvale-corpus}}
stamp=$(cd "$here" && LC_ALL=C find . \( -path ./real -o -path ./broad \) -prune -o -type f -print | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-16)
if [[ -f $out/stamp && $(cat "$out/stamp") == "$stamp" ]]; then
    echo "$out"
    exit 0
fi

# Debian packages: xvfb openbox tint2 xterm x11-xserver-utils x11-utils
# xdotool imagemagick tk fonts-dejavu-core
missing=()
for tool in Xvfb openbox tint2 xterm xrdb xmessage xdotool convert import display wish; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "make-corpus: missing ${missing[*]}; install with:" >&2
    echo "  apt-get install -y xvfb openbox tint2 xterm x11-xserver-utils x11-utils xdotool imagemagick tk fonts-dejavu-core" >&2
    exit 1
fi

mkdir -p "$out"
rm -f "$out"/stamp "$out"/*.png "$out"/truth.tsv
work=$(mktemp -d)
pids=()
stop_all() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT

export LC_ALL=C.UTF-8

source "$here/desktop.sh"

# Scene state, set by begin.
id='' kind='' width=0 height=0 scale=1 desktop='' words=''

# The words a person reads in a text: three characters or more, a letter
# among them, in lower case.
legible_words() {
    LC_ALL=C tr -cs '[:alnum:]' '\n' | LC_ALL=C tr '[:upper:]' '[:lower:]' |
        grep -E '^.{3,}$' | grep '[[:alpha:]]' || true
}

# begin ID KIND WxH SCALE light|dark WALLPAPER: a fresh X server with the
# window manager, the panel and the wallpaper.
begin() {
    id=$1 kind=$2 scale=$4 desktop=$5 words=''
    width=${3%x*} height=${3#*x}
    start_x
    wallpaper "$6"

    local theme=Clearlooks panel='#e8eaed' panelText='#202124'
    if [[ $desktop == dark ]]; then
        theme=Onyx panel='#202124' panelText='#e8eaed'
    fi
    sed -e "s/@THEME@/$theme/" "$here/openbox.xml" >"$work/openbox.xml"
    openbox --config-file "$work/openbox.xml" 2>/dev/null &
    pids+=($!)
    sed -e "s/@HEIGHT@/$((30 * scale))/; s/@PANEL@/$panel/g; s/@TEXT@/$panelText/g; s/@ICON@/$((22 * scale))/" \
        "$here/tint2rc" >"$work/tint2rc"
    tint2 -c "$work/tint2rc" 2>/dev/null &
    pids+=($!)
    wait_for_class tint2
}

# Waits until a window with this exact title is shown.
wait_for() {
    local pattern i
    pattern=$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')
    for ((i = 0; i < 200; i++)); do
        xdotool search --onlyvisible --name "^$pattern\$" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "make-corpus: $id: window '$1' did not appear" >&2
    exit 1
}

# Adds a file's words to the legible set unless the window is covered.
note_words() {
    local file=$1 shown=$2
    [[ $shown == shown ]] || return 0
    if [[ $file == *.page ]]; then
        words+=" $(sed -E 's/^[a-z0-9]+ //' "$file" | legible_words | tr '\n' ' ')"
    else
        words+=" $(legible_words <"$file" | tr '\n' ' ')"
    fi
}

# term FILE light|dark POINTS COLSxROWS X Y TITLE shown|covered: an xterm
# that has printed the file. X and Y are in 1x pixels.
term() {
    local file="$here/text/$1" bg='#ffffff' fg='#1e1e1e'
    [[ $2 == dark ]] && bg='#1b1d23' fg='#d4d7dd'
    xterm -geometry "$4+$(($5 * scale))+$(($6 * scale))" -fa 'DejaVu Sans Mono' -fs "$3" \
        -bg "$bg" -fg "$fg" -T "$7" -xrm 'XTerm*internalBorder: 8' -xrm 'XTerm*allowTitleOps: false' \
        -e sh -c 'cat "$1"; exec sleep 3600' sh "$file" 2>/dev/null &
    pids+=($!)
    wait_for "$7"
    note_words "$file" "$8"
}

# page FILE light|dark WxH X Y TITLE shown|covered: a Tk window showing the
# page, sizes and places in 1x pixels.
page() {
    local file="$here/text/$1" w=${3%x*} h=${3#*x}
    wish "$here/window.tcl" "$file" "$2" "$scale" \
        "$((w * scale))x$((h * scale))+$(($4 * scale))+$(($5 * scale))" "$6" 2>/dev/null &
    pids+=($!)
    wait_for "$6"
    note_words "$file" "$7"
}

# message X Y TEXT: an xmessage dialog.
message() {
    local text=$3
    xmessage -geometry "+$(($1 * scale))+$(($2 * scale))" -title "Message" -buttons 'OK,Cancel' "$text" &
    pids+=($!)
    wait_for Message
    words+=" $(legible_words <<<"$text" | tr '\n' ' ')"
}

# finish TITLE: the capture and its ground truth.
finish() {
    sleep 0.6 # the last expose events
    import -window root "$out/$id.png"
    local unique
    unique=$(tr ' ' '\n' <<<"$words" | grep -v '^$' | sort -u | tr '\n' ' ')
    printf '%s\t%s\t%sx%s\t%s\t%s\n' "$id" "$kind" "$width" "$height" "$1" "${unique% }" >>"$out/truth.tsv"
    stop_all
    echo "  $id" >&2
}

source "$here/scenes.sh"

echo "$stamp" >"$out/stamp"
echo "$out"
