# The library a family script of the broad corpus sources first (as
# "$CORPUS_LIB"); see make-corpus.sh for the variables it is run with. It
# turns on set -euo pipefail. Places and sizes given to corpus_place and to
# a region capture are in 1x pixels (a 2x desktop doubles them); corpus_frame
# and area captures are in the screen's pixels.
#
#   corpus_scene NAME          whether the scene runs here; starts it if so
#   corpus_run COMMAND...      starts a program for the scene, in the background
#   corpus_wait_window PATTERN [SECONDS]
#                              waits for a shown window whose title matches
#                              the regular expression; its id in win
#   corpus_quote TEXT          the text as a pattern matching only itself
#   corpus_place WID X Y [W H] moves (and sizes) a window
#   corpus_frame WID           the window's frame on the screen: x y w h
#   corpus_focus WID           raises and focuses a window
#   corpus_shows WID           the words of standard input fill the window
#                              (else the capture's legible words are unknown)
#   corpus_capture full TITLE [WORDS]
#   corpus_capture window WID TITLE [WORDS]   with its frame
#   corpus_capture region X Y W H TITLE [WORDS]
#   corpus_capture area X Y W H TITLE [WORDS]
#                              writes CORPUS_OUT/SCENE--SHAPE--DESKTOP.png and
#                              its truth row; WORDS, when given, replaces the
#                              words reckoned from corpus_shows ("" for
#                              unknown)
#   corpus_end_scene           stops the scene's programs (done by the next
#                              corpus_scene and when the script ends)
#   corpus_office FILE         LibreOffice (its own toolkit) showing a
#                              document, with a fresh profile that shows no
#                              first-start tips, bars or recovery
#   corpus_document FILE FONT POINTS
#   corpus_sheet FILE POINTS
#   corpus_pdf FILE FONT POINTS
#                              a flat ODF text document, a flat ODF
#                              spreadsheet, or a one-page PDF made by groff
#                              (FONT T, H or P), from a few lines of standard
#                              input (see documents.py); each prints the
#                              document's text, for corpus_shows
#   corpus_folder NAME         the folder ~/NAME holding the files of standard
#                              input, a name a line (a folder when it ends in
#                              /), dated 10 December; prints the folder's and
#                              the files' names
set -euo pipefail

corpus_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$CORPUS_TMP scale=$CORPUS_SCALE width=${CORPUS_SIZE%x*} height=${CORPUS_SIZE#*x}
pids=()
source "$corpus_dir/../desktop.sh"

corpus_scene_name='' corpus_layer=0 corpus_started=0
declare -A corpus_shapes=()

# FNV-1a (32 bits) of a text's bytes.
corpus_hash() {
    local text=$1 h=2166136261 i c
    for ((i = 0; i < ${#text}; i++)); do
        printf -v c '%d' "'${text:i:1}"
        h=$((((h ^ c) * 16777619) & 0xffffffff))
    done
    echo "$h"
}

corpus_scene() {
    corpus_end_scene
    local name=$1
    if [[ $name == *--* || $name != "$CORPUS_FAMILY"* ]]; then
        echo "make-corpus: scene '$name' must start with '$CORPUS_FAMILY' and hold no '--'" >&2
        exit 1
    fi
    [[ -z ${CORPUS_ONLY:-} || $name =~ $CORPUS_ONLY ]] || return 1
    (($(corpus_hash "desktop $name") % CORPUS_DESKTOPS == CORPUS_DESKTOP_INDEX)) || return 1
    corpus_scene_name=$name id=$name corpus_layer=0 corpus_started=$SECONDS
    corpus_shapes=()
    rm -rf "$CORPUS_TMP/words"
    mkdir -p "$CORPUS_TMP/words"
    return 0
}

corpus_run() {
    setsid "$@" >>"$CORPUS_TMP/programs.log" 2>&1 &
    pids+=($!)
}

corpus_end_scene() {
    local pid
    for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if ((${#pids[@]})); then
        sleep 0.3
    fi
    pids=()
    if [[ -n $corpus_scene_name ]]; then
        echo "  $corpus_scene_name ($((SECONDS - corpus_started)) s)" >&2
        corpus_scene_name=''
    fi
}
trap corpus_end_scene EXIT

corpus_wait_window() {
    wait_for "$1" "${2:-60}"
}

corpus_quote() {
    quote "$1"
}

corpus_place() {
    # A program may open maximized (as LibreOffice does on a first start).
    wmctrl -i -r "$1" -b remove,maximized_vert,maximized_horz 2>/dev/null || true
    place "$@"
}

corpus_frame() {
    frame "$1"
}

corpus_focus() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowraise "$1" || true
    sleep 0.3
}

corpus_shows() {
    corpus_layer=$((corpus_layer + 1))
    local x y w h
    read -r x y w h <<<"$(frame "$1")"
    # A frame a pixel or two past the screen's edge still shows its words.
    ((x >= 0)) || { w=$((w + x)); x=0; }
    ((y >= 0)) || { h=$((h + y)); y=0; }
    ((x + w <= width)) || w=$((width - x))
    ((y + h <= height)) || h=$((height - y))
    { echo "$x $y $w $h"; cat; } >"$CORPUS_TMP/words/$(printf %02d $corpus_layer).tsv"
}

corpus_capture() {
    local shape=$1
    [[ -n $corpus_scene_name ]] || { echo "make-corpus: a capture outside a scene" >&2; exit 1; }
    local n=$((${corpus_shapes[$shape]:-0} + 1))
    corpus_shapes[$shape]=$n
    local cid=$corpus_scene_name--$shape$( ((n > 1)) && echo "$n")--$CORPUS_DESKTOP
    sleep 0.5 # the last expose events
    local area
    if [[ $shape == area ]]; then
        # In the screen's pixels: a region at 1x scale.
        scale=1 grab "$CORPUS_OUT/$cid.png" region "${@:2:4}"
    else
        grab "$CORPUS_OUT/$cid.png" "$@"
    fi
    case $shape in
        full) shift ;;
        window) shift 2 ;;
        *) shift 5 ;;
    esac
    local title=$1 words
    if (($# > 1)); then
        words=$(python3 "$corpus_dir/../real/truth.py" --text "$2")
    else
        words=$(python3 "$corpus_dir/../real/truth.py" "$CORPUS_TMP/words" $area)
    fi
    printf '%s\t%s\t%s\t%s\t%s\n' "$cid" "$CORPUS_FAMILY" "$(identify -format '%wx%h' "$CORPUS_OUT/$cid.png")" "$title" \
        "$words" >>"$CORPUS_ROWS"
}

corpus_office() {
    local profile=$CORPUS_TMP/office-$corpus_scene_name
    rm -rf "$profile"
    mkdir -p "$profile/user"
    cat >"$profile/user/registrymodifications.xcu" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="CrashReport" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupInstCompleted" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>7.4</value></prop></item>
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="LastTimeGetInvolvedShown" oor:op="fuse"><value>4102444800</value></prop></item>
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="LastTimeDonateShown" oor:op="fuse"><value>4102444800</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/AutoSave"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/RecoveryInfo"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
EOF
    SAL_USE_VCLPLUGIN=gen corpus_run soffice -env:UserInstallation="file://$profile" --nologo --norestore \
        --nodefault "$1"
}

corpus_document() {
    python3 "$corpus_dir/documents.py" text "$@"
}

corpus_sheet() {
    python3 "$corpus_dir/documents.py" sheet "$@"
}

corpus_pdf() {
    python3 "$corpus_dir/documents.py" roff "$2" "$3" 2>"$CORPUS_TMP/pdf-text" | groff -t -Tpdf -P-pa4 >"$1"
    cat "$CORPUS_TMP/pdf-text"
}

corpus_folder() {
    local dir=$HOME/$1 name
    mkdir -p "$dir"
    echo "$1"
    while IFS= read -r name; do
        [[ -n $name ]] || continue
        if [[ $name == */ ]]; then mkdir -p "$dir/$name"; else : >"$dir/$name"; fi
        touch -d '2026-12-10 14:05' "$dir/$name"
        echo "${name%/}"
    done
}
