#!/usr/bin/env bash
# Makes captures of real programs on a real X desktop (Xvfb, a stock openbox
# theme, the stock tint2 panel): chromium showing Debian's own documents, man
# pages made by groff and pages with tables, forms, banners and buttons, light
# and dark; mousepad with source code in several syntax schemes; xterm and
# xfce4-terminal running real commands under a coloured prompt; zenity
# dialogs over other windows. Fonts Liberation, Noto, Cantarell and DejaVu;
# 1366x768, 1920x1080 and 2560x1440 at 2x; plain and photo-like wallpapers;
# full screens, single windows with their frame and regions. Next to the
# images it writes truth.tsv, in the drawn corpus's format:
#
#   id <tab> kind <tab> WxH <tab> title <tab> legible words (space-separated)
#
# kind is browser, editor, terminal, dialog or mixed; the title is the line a
# person would name the capture by (a page's heading, a dialog's question, an
# editor's file name, a terminal's window title); the legible words are those
# the capture shows of the text the programs were given, in lower case, three
# characters or more with a letter among them: a page reports the words in
# its viewport (shown.js), a terminal's are its command's output as the
# terminal's rows hold it, and a window covered by another loses the words
# under it.
#
#   bash bench/corpus/real/make-corpus.sh [--install] [output folder] [pattern of capture ids]
#
# --install first installs packages.txt with apt-get (as root). The folder
# defaults to $PLIM_REAL_CORPUS_DIR, else ~/.cache/plimvale-real-corpus. The
# captures are made again only when this folder's files change (or when a
# pattern of ids is given, which makes just those); the script prints the
# folder. Busy wallpapers come from fixed seeds, file dates and commits from
# fixed times, the panel's clock shows a fixed time.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
install=0
if [[ ${1:-} == --install ]]; then
    install=1
    shift
fi
out=${1:-${PLIM_REAL_CORPUS_DIR:-$HOME/.cache/plimvale-real-corpus}}
only=${2:-}
stamp=$(cd "$here" && { LC_ALL=C find . -type f; echo ../desktop.sh; } | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-16)
if [[ -z $only && -f $out/stamp && $(cat "$out/stamp") == "$stamp" ]]; then
    echo "$out"
    exit 0
fi

if ((install)); then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        $(grep -v '^#' "$here/packages.txt") >&2
fi
missing=()
for tool in Xvfb openbox tint2 xdotool xwininfo xprop xrdb convert import display dbus-launch \
    git groff chromium mousepad xfce4-terminal xterm zenity script; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "make-corpus: missing ${missing[*]}; install the packages of $here/packages.txt" >&2
    echo "  (bash $0 --install as root)" >&2
    exit 1
fi
python=/usr/bin/python3
[[ -x $python ]] || python=python3

mkdir -p "$out"
rm -f "$out"/stamp
if [[ -z $only ]]; then
    rm -f "$out"/*.png "$out"/truth.tsv
fi
work=$(mktemp -d)
pids=()   # the scene's processes, stopped when it ends
server='' # the page server, for the whole run
stop_scene() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
    if [[ -n ${DBUS_SESSION_BUS_PID:-} ]]; then
        kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
        DBUS_SESSION_BUS_PID=
    fi
}
trap 'stop_scene; [[ -z $server ]] || kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT

export LC_ALL=C.UTF-8 TZ=UTC NO_AT_BRIDGE=1
export GOOGLE_API_KEY=no GOOGLE_DEFAULT_CLIENT_ID=no GOOGLE_DEFAULT_CLIENT_SECRET=no
export GSETTINGS_BACKEND=keyfile GIT_PAGER=cat PAGER=cat TERM=xterm-256color
export HOME=$work/home
mkdir -p "$HOME"

# The pages, served from one local server for the whole run.
site=$work/site
shown=$work/shown
mkdir -p "$site" "$shown"
cp "$here"/site/* "$site/"
# A page of Debian's documentation or a man page, with shown.js added.
add_reporter() {
    if grep -qi '</body>' "$1"; then
        sed -i 's#</[Bb][Oo][Dd][Yy]#<script src="/shown.js"></script>&#' "$1"
    else
        echo '<script src="/shown.js"></script>' >>"$1"
    fi
}
doc_page() { # doc_page NAME FILE: a copy of a document of /usr/share/doc
    [[ -f $2 ]] || { echo "make-corpus: $2 is missing (its package's documentation)" >&2; exit 1; }
    mkdir -p "$site/doc"
    cp "$2" "$site/doc/$1"
    add_reporter "$site/doc/$1"
}
man_page() { # man_page NAME SECTION: a man page as groff writes it in HTML
    mkdir -p "$site/man"
    zcat "/usr/share/man/man$2/$1.$2.gz" | groff -Thtml -man 2>/dev/null >"$site/man/$1.$2.html"
    add_reporter "$site/man/$1.$2.html"
}
for page in "$site"/*.html; do add_reporter "$page"; done
# A fixed port: the address bar shows it.
port=${PLIM_CORPUS_PORT:-8642}
"$python" "$here/serve.py" "$site" "$shown" "$port" "$work/serving" &
server=$!
for ((i = 0; i < 100; i++)); do
    [[ -e $work/serving ]] && break
    sleep 0.05
done
[[ -e $work/serving ]] || { echo "make-corpus: cannot serve the pages on port $port (PLIM_CORPUS_PORT)" >&2; exit 1; }

# The files the terminals and the editor show, with fixed dates and owners.
source "$here/files.sh"

# Scene state, set by begin.
id='' kind='' width=0 height=0 scale=1 scene='' layer=0

source "$here/../desktop.sh"
plasma_light=30 plasma_dark=45

# begin ID KIND WxH SCALE OPENBOX-THEME WALLPAPER UI-FONT light|dark: a fresh
# X server with the window manager, the panel, the wallpaper, and GTK set to
# the font and the light or dark Adwaita.
begin() {
    id=$1 kind=$2 scale=$4 layer=0 started=$SECONDS
    width=${3%x*} height=${3#*x}
    scene=$work/scene-$id
    rm -rf "$scene"
    mkdir -p "$scene/words" "$scene/config/gtk-3.0" "$scene/config/glib-2.0/settings"
    export XDG_CONFIG_HOME=$scene/config XDG_CACHE_HOME=$scene/cache XDG_DATA_HOME=$scene/data
    # GTK scales its windows by GDK_SCALE and its fonts by Xft.dpi as well,
    # which the 2x scene doubles already.
    export GDK_SCALE=$scale GDK_DPI_SCALE=$( ((scale == 2)) && echo 0.5 || echo 1)
    local dark=0
    [[ $8 == dark ]] && dark=1
    # A caret that does not blink, so that the same scene makes the same image.
    printf '[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=%s\ngtk-font-name=%s\ngtk-cursor-blink=false\n' \
        "$dark" "$7" >"$scene/config/gtk-3.0/settings.ini"
    : >"$scene/config/glib-2.0/settings/keyfile"

    start_x
    eval "$(dbus-launch --sh-syntax)"
    wallpaper "$6"

    sed -e "0,/<name>Clearlooks<\/name>/s//<name>$5<\/name>/" /etc/xdg/openbox/rc.xml >"$scene/rc.xml"
    openbox --config-file "$scene/rc.xml" 2>/dev/null &
    pids+=($!)
    stock_tint2 "$scene/tint2rc"
}

# as_user COMMAND...: runs a program as nobody when the script runs as root,
# so that it shows no warning about the root account. The scene's settings
# are open to all for it; the home folder is readable already, and stays as
# the terminals list it.
as_user() {
    if ((EUID == 0)); then
        chmod a+x "$work"
        chmod -R a+rwX "$scene"
        setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
    else
        "$@"
    fi
}

# mousepad_settings SCHEME FONT: the editor's syntax scheme and font.
mousepad_settings() {
    cat >>"$scene/config/glib-2.0/settings/keyfile" <<EOF
[org/xfce/mousepad/preferences/view]
color-scheme='$1'
font-name='$2'
use-default-monospace-font=false
show-line-numbers=true
highlight-current-line=false
[org/xfce/mousepad/preferences/window]
statusbar-visible=true
path-in-title=false
EOF
}

# shows_text WID: the words of standard input fill the window.
shows_text() {
    layer=$((layer + 1))
    { frame "$1"; cat; } >"$scene/words/$(printf %02d $layer).tsv"
}

# shows_page WID NAME: the words the page reported, placed on the screen
# (the viewport sits at the bottom of chromium's window, centred).
shows_page() {
    local f
    f=$(frame "$1")
    layer=$((layer + 1))
    "$python" - "$shown/$2.json" $f >"$scene/words/$(printf %02d $layer).tsv" <<'EOF'
import json, sys
page = json.load(open(sys.argv[1]))
x, y, w, h = (float(v) for v in sys.argv[2:6])
d = page["dpr"]
side = (w - page["innerWidth"] * d) / 2
left, top = x + side, y + h - side - page["innerHeight"] * d
print(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
for word, wx, wy, ww, wh in page["words"]:
    print(f"{word}\t{left + wx * d}\t{top + wy * d}\t{ww * d}\t{wh * d}")
EOF
}

# browser PATH W H X Y [dark]: chromium showing a page of the local site at
# PATH; its window in 1x pixels (chromium takes them so, and scales them).
browser() {
    local name=${1//\//-} flags=()
    [[ ${6:-} == dark ]] && flags+=(--force-dark-mode --enable-features=WebContentsForceDark)
    rm -f "$shown/$name.json"
    chromium --user-data-dir="$scene/chromium" --no-first-run --no-default-browser-check --test-type \
        --no-sandbox --disable-gpu --password-store=basic --disable-sync --disable-background-networking \
        --disable-component-update --disable-features=Translate,MediaRouter,OptimizationHints \
        --force-device-scale-factor="$scale" --window-size=$2,$3 \
        --window-position=$4,$5 "${flags[@]}" \
        "http://localhost:$port/$1" >/dev/null 2>&1 &
    pids+=($!)
    local i
    for ((i = 0; i < 400; i++)); do
        [[ -s $shown/$name.json ]] && break
        sleep 0.05
    done
    [[ -s $shown/$name.json ]] || { echo "make-corpus: $id: $1 did not report its words" >&2; exit 1; }
    wait_for ' - Chromium$'
    sleep 0.5
    shows_page "$win" "$name"
}

# editor FILE SCHEME FONT W H X Y: mousepad showing a file of the home folder.
editor() {
    mousepad_settings "$2" "$3"
    # A copy of its own, which the editor may write to (else it says "Read
    # Only" in its title) and the terminals never list.
    local copy=$scene/files/$(basename "$1")
    mkdir -p "$scene/files"
    cp -p "$HOME/$1" "$copy"
    as_user mousepad --disable-server "$copy" >/dev/null 2>&1 &
    pids+=($!)
    wait_for "^$(basename "$1") - Mousepad\$"
    place "$win" "$6" "$7" "$4" "$5"
    sleep 0.5
    shows_text "$win" <"$copy"
}

# The text a session shows in a terminal of COLS x ROWS: what the session
# prints, its colours taken out, wrapped at the width, its last ROWS rows.
session_text() {
    local cols=${2%x*} rows=${2#*x}
    script -qec "stty cols $cols rows $rows; bash '$here/sessions/$1' --print" /dev/null </dev/null |
        sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b[()][0-9A-Z]//g; s/\r//g' | expand |
        fold -w "$cols" | tail -n "$rows"
}

# xterm SESSION COLSxROWS FONT POINTS X Y TITLE light|dark
xterm_() {
    local bg='#ffffff' fg='#1e1e1e'
    [[ $8 == dark ]] && bg='#1e1e1e' fg='#d0d0d0'
    xterm -geometry "$2+$(($5 * scale))+$(($6 * scale))" -fa "$3" -fs "$4" -bg "$bg" -fg "$fg" -T "$7" \
        -xrm 'XTerm*allowTitleOps: false' -e bash "$here/sessions/$1" >/dev/null 2>&1 &
    pids+=($!)
    wait_for "^$(quote "$7")\$"
    sleep 0.6
    session_text "$1" "$2" | shows_text "$win"
}

# xfce_terminal SESSION COLSxROWS FONT X Y TITLE BACKGROUND FOREGROUND
xfce_terminal() {
    mkdir -p "$scene/config/xfce4/terminal"
    cat >"$scene/config/xfce4/terminal/terminalrc" <<EOF
[Configuration]
FontName=$3
FontUseSystem=FALSE
ColorBackground=$7
ColorForeground=$8
ColorCursor=$8
TitleMode=TERMINAL_TITLE_HIDE
MiscMenubarDefault=TRUE
MiscToolbarDefault=FALSE
MiscConfirmClose=FALSE
EOF
    xfce4-terminal --disable-server --geometry "$2+$(($4 * scale))+$(($5 * scale))" -T "$6" \
        -x bash "$here/sessions/$1" >/dev/null 2>&1 &
    pids+=($!)
    wait_for "^$(quote "$6")\$"
    sleep 0.8
    session_text "$1" "$2" | shows_text "$win"
}

# dialog X Y TITLE ZENITY-ARGS...: a zenity dialog; its text, labels and
# columns are its words (the arguments after --text= and the like).
dialog() {
    local x=$1 y=$2 title=$3
    shift 3
    zenity --title="$title" "$@" >/dev/null 2>&1 &
    pids+=($!)
    local arg
    wait_for "^$(quote "$title")\$"
    place "$win" "$x" "$y"
    sleep 0.5
    for arg in "$@"; do
        case $arg in
            --text=* | --add-entry=* | --add-password=* | --column=* | --ok-label=* | --cancel-label=*) echo "${arg#*=}" ;;
            --*) ;;
            *) echo "$arg" ;;
        esac
    done | shows_text "$win"
}

# finish full|window WID|region X Y W H, then TITLE: the capture and its
# ground truth. Regions are in 1x pixels.
finish() {
    local area
    sleep 0.5 # the last expose events
    grab "$out/$id.png" "$@"
    case $1 in
        full) shift ;;
        window) shift 2 ;;
        region) shift 5 ;;
    esac
    local words size
    words=$("$python" "$here/truth.py" "$scene/words" $area)
    size=$(identify -format '%wx%h' "$out/$id.png")
    if [[ -f $out/truth.tsv ]]; then
        grep -v "^$id"$'\t' "$out/truth.tsv" >"$work/truth.tsv" || true
        mv "$work/truth.tsv" "$out/truth.tsv"
    fi
    printf '%s\t%s\t%s\t%s\t%s\n' "$id" "$kind" "$size" "$1" "$words" >>"$out/truth.tsv"
    stop_scene
    echo "  $id ($((SECONDS - started)) s)" >&2
}

# Runs a scene only when its id matches the part asked for (a regular
# expression: a plain word is a part of the id).
scene() {
    [[ -z $only || $1 =~ $only ]]
}

source "$here/scenes.sh"

if [[ -z $only ]]; then
    echo "$stamp" >"$out/stamp"
fi
echo "$out"
