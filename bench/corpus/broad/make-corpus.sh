#!/usr/bin/env bash
# Makes a broad corpus of captures of real programs: many program families
# on desktops of four window managers with their stock themes (openbox with
# the tint2 panel, fluxbox and icewm with their own, xfwm4 with tint2), light
# and dark, with and without a panel, at 1366x768, 1920x1080 and 2560x1440 at
# 2x, with several fonts. Several desktops run at once, each on an X server of
# its own. Next to the images it writes truth.tsv, in the other corpora's
# format:
#
#   id <tab> kind <tab> WxH <tab> title <tab> legible words (space-separated)
#
# kind is the family (the name of its script); the title is what a person
# would name the capture by: the heading of the main content of the window
# that dominates it, else that window's title without the program's name and
# the path, a dialog by its question. The legible words are those the capture
# shows of the text the scene gave the programs; an empty field says they are
# not known, and the bench leaves such a capture out of its recall.
#
#   bash bench/corpus/broad/make-corpus.sh [--install] [output folder] [pattern of scene names]
#
# --install first installs packages.txt with apt-get (as root). The folder
# defaults to $PLIM_BROAD_CORPUS_DIR, else ~/.cache/plimvale-broad-corpus; the
# script prints it. A family's captures are made again only when its script
# (or its folder families/NAME/, or a file every family shares) changes; a
# pattern (a regular expression: a plain word is a part of the name) makes
# just the scenes it matches, in every family. CORPUS_JOBS desktops run at
# once (4 unless set).
#
# The contract with a family script, families/NAME.sh (kept stable: the
# families rely on it). The maker runs each script once on every desktop,
# with DISPLAY set to that desktop, its window manager (and panel) running,
# and these variables:
#
#   CORPUS_OUT    the folder for the images (the output folder)
#   CORPUS_WM     openbox | fluxbox | icewm | xfwm4
#   CORPUS_THEME  light | dark (the window manager's theme, GTK's Adwaita or
#                 its dark variant)
#   CORPUS_SIZE   WxH of the screen, in pixels
#   CORPUS_SCALE  1 | 2 (2: everything twice the size; GDK_SCALE, Xft.dpi and
#                 Qt's scale are set for it)
#   CORPUS_PANEL  yes | no
#   CORPUS_FONT   the desktop's UI font, "Family Size" (GTK's font; sans-serif
#                 is that family for every program through fontconfig)
#   CORPUS_LIB    a shell library the script sources first
#   CORPUS_FAMILY the family's name, the kind of its captures
#   CORPUS_TMP    an empty folder of the script's own on this desktop
#   HOME, XDG_*   folders of this desktop's own, with a D-Bus session bus
#
# A scene is a block `if corpus_scene NAME; then ... fi`: corpus_scene says
# whether the scene runs on this desktop, a fixed function of its name (a
# hash), so that every scene runs on exactly one desktop, the same one every
# time. Scene names start with the family's name and hold no "--". Inside it
# the library's functions (see lib.sh) start programs, wait for and place
# windows, record the text a window shows, and make captures, each of which
# writes CORPUS_OUT/SCENE--SHAPE--DESKTOP.png and its truth row; the scene's
# programs are stopped when the next scene starts or the script ends. A
# script exits non-zero on a fault; the maker reports it, keeps the other
# families' captures, and makes that family again on the next run.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
install=0
if [[ ${1:-} == --install ]]; then
    install=1
    shift
fi
out=${1:-${PLIM_BROAD_CORPUS_DIR:-$HOME/.cache/plimvale-broad-corpus}}
only=${2:-}
jobs=${CORPUS_JOBS:-4}

if ((install)); then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        $(grep -v '^#' "$here/packages.txt") >&2
fi
missing=()
for tool in Xvfb openbox tint2 fluxbox icewm xfwm4 xdotool wmctrl xwininfo xprop xrdb convert import display \
    dbus-launch setsid python3; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "make-corpus: missing ${missing[*]}; install the packages of $here/packages.txt" >&2
    echo "  (bash $0 --install as root)" >&2
    exit 1
fi

# The desktops: name, window manager, theme, panel, size, scale, UI font,
# wallpaper (as desktop.sh draws them).
desktops=(
    "ob-light-1366|openbox|light|yes|1366x768|1|Cantarell 11|gradient:#dfe6ee-#b9c6d6"
    "ob-dark-1080|openbox|dark|no|1920x1080|1|Noto Sans 10|plasma:7:dark"
    "ob-light-2x|openbox|light|yes|2560x1440|2|DejaVu Sans 9|solid:#5d6d7e"
    "flux-light-1080|fluxbox|light|yes|1920x1080|1|Liberation Sans 10|plasma:19:light"
    "flux-dark-1366|fluxbox|dark|no|1366x768|1|Cantarell 11|solid:#1b1b1b"
    "flux-dark-2x|fluxbox|dark|yes|2560x1440|2|Noto Sans 10|gradient:#30343c-#15171a"
    "ice-light-1366|icewm|light|yes|1366x768|1|Noto Sans 10|solid:#3a6ea5"
    "ice-dark-1080|icewm|dark|yes|1920x1080|1|DejaVu Sans 9|plasma:31:dark"
    "ice-light-2x|icewm|light|no|2560x1440|2|Cantarell 11|gradient:#e0eafc-#cfdef3"
    "xfwm-light-1080|xfwm4|light|no|1920x1080|1|Cantarell 11|plasma:43:light"
    "xfwm-dark-1366|xfwm4|dark|yes|1366x768|1|Liberation Sans 10|gradient:#2b2f36-#0f1114"
    "xfwm-dark-2x|xfwm4|dark|yes|2560x1440|2|DejaVu Sans 9|solid:#26323a"
)

# Every family shares these files: a change to one makes every family again.
shared=("$here/make-corpus.sh" "$here/lib.sh" "$here/documents.py" "$here/../desktop.sh" "$here/../real/truth.py")
family_stamp() { # family_stamp NAME
    {
        sha256sum "${shared[@]}" "$here/families/$1.sh"
        if [[ -d $here/families/$1 ]]; then
            (cd "$here/families/$1" && LC_ALL=C find . -type f | LC_ALL=C sort | xargs -r sha256sum)
        fi
    } | sha256sum | cut -c1-16
}

mkdir -p "$out/families"
rm -f "$out"/families/*.new # rows of a run that did not end
families=() # the families to make now
for script in "$here"/families/*.sh; do
    [[ -e $script ]] || continue
    name=$(basename "$script" .sh)
    if [[ -n $only || ! -f $out/families/$name.stamp || $(cat "$out/families/$name.stamp") != "$(family_stamp "$name")" ]]; then
        families+=("$name")
    fi
done

# The desktops' folders sit at a place fixed by the output folder's name, so
# that the paths programs show are the same on every run; one run at a time
# holds it.
work=${TMPDIR:-/tmp}/plimvale-desktops/$(basename "$out")
mkdir -p "$(dirname "$work")"
exec 9>"$work.lock"
flock 9
rm -rf "$work"
mkdir -p "$work"
# Each desktop's shell leaves its id in NAME.pid and stops its processes when
# it ends, however it ends.
stop_desktops() {
    local file
    for file in "$work"/*.pid; do
        [[ -e $file ]] && kill "$(cat "$file")" 2>/dev/null || true
    done
    wait
    rm -rf "$work"
}
trap stop_desktops EXIT
chmod a+rx "$work"

# run_desktop INDEX: one desktop, every family script on it in turn.
run_desktop() {
    local index=$1 name wm theme panel size font wall
    IFS='|' read -r name wm theme panel size scale font wall <<<"${desktops[$index]}"
    width=${size%x*} height=${size#*x}
    local desk=$work/$name
    echo "$BASHPID" >"$work/$name.pid"
    work=$desk # desktop.sh keeps its files in work
    pids=()
    trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
    trap 'exit 143' TERM
    mkdir -p "$desk"/{.config/gtk-3.0,.config/fontconfig,.config/glib-2.0/settings,.cache,.local/share,.runtime}
    chmod 700 "$desk/.runtime"
    export HOME=$desk XDG_CONFIG_HOME=$desk/.config XDG_CACHE_HOME=$desk/.cache XDG_DATA_HOME=$desk/.local/share
    export XDG_RUNTIME_DIR=$desk/.runtime NO_AT_BRIDGE=1
    mkdir -p "$desk/.corpus"
    local dark=0 family=${font% *} points=${font##* }
    [[ $theme == dark ]] && dark=1
    # GTK scales its windows by GDK_SCALE and its fonts by Xft.dpi as well,
    # which the 2x desktop doubles already; Qt takes its scale from Xft.dpi.
    export GDK_SCALE=$scale GDK_DPI_SCALE=$( ((scale == 2)) && echo 0.5 || echo 1)
    export QT_AUTO_SCREEN_SCALE_FACTOR=0 QT_ENABLE_HIGHDPI_SCALING=0
    printf '[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=%s\ngtk-font-name=%s\ngtk-cursor-blink=false\n' \
        "$dark" "$font" >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
    printf 'gtk-theme-name="%s"\ngtk-font-name="%s"\ngtk-cursor-blink=0\n' \
        "$( ((dark)) && echo Adwaita-dark || echo Adwaita)" "$font" >"$HOME/.gtkrc-2.0"
    cat >"$XDG_CONFIG_HOME/fontconfig/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="strong"><family>sans-serif</family><prefer><family>$family</family></prefer></alias>
  <alias binding="strong"><family>Sans</family><prefer><family>$family</family></prefer></alias>
</fontconfig>
EOF
    : >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"

    start_x
    eval "$(dbus-launch --sh-syntax)"
    pids+=("$DBUS_SESSION_BUS_PID")
    wallpaper "$wall"
    start_wm "$wm" "$theme" "$panel" "$desk"

    export CORPUS_OUT=$out CORPUS_WM=$wm CORPUS_THEME=$theme CORPUS_SIZE=$size CORPUS_SCALE=$scale
    export CORPUS_PANEL=$panel CORPUS_FONT=$font CORPUS_LIB=$here/lib.sh CORPUS_DESKTOP=$name
    export CORPUS_DESKTOP_INDEX=$index CORPUS_DESKTOPS=${#desktops[@]} CORPUS_ONLY=$only
    local fam status=0
    for fam in "${families[@]}"; do
        export CORPUS_FAMILY=$fam CORPUS_TMP=$desk/.corpus/$fam CORPUS_ROWS=$out/families/$fam.$name.new
        mkdir -p "$CORPUS_TMP"
        : >"$CORPUS_ROWS"
        if ! (cd "$CORPUS_TMP" && bash "$here/families/$fam.sh") </dev/null; then
            echo "make-corpus: $fam failed on $name; its programs said:" >&2
            tail -n 15 "$CORPUS_TMP/programs.log" 2>/dev/null >&2 || true
            echo "$fam" >>"$desk/.corpus/failed"
            status=1
        fi
    done
    touch "$desk/.corpus/done"
    return $status
}

# start_wm WM THEME PANEL FOLDER: the window manager with its stock theme,
# light or dark, and its panel (its own, or tint2's) or none.
start_wm() {
    local wm=$1 theme=$2 panel=$3 dir=$4
    case $wm in
        openbox)
            local name=Clearlooks
            [[ $theme == dark ]] && name=Onyx
            sed -e "0,/<name>Clearlooks<\/name>/s//<name>$name<\/name>/" /etc/xdg/openbox/rc.xml >"$dir/rc.xml"
            openbox --config-file "$dir/rc.xml" >/dev/null 2>&1 &
            pids+=($!)
            wait_for_wm
            [[ $panel == yes ]] && stock_tint2 "$dir/tint2rc"
            ;;
        fluxbox)
            local style=zimek_bisque
            [[ $theme == dark ]] && style=debian-dark
            mkdir -p "$HOME/.fluxbox"
            cat >"$HOME/.fluxbox/init" <<EOF
session.styleFile: /usr/share/fluxbox/styles/$style
session.screen0.toolbar.visible: $([[ $panel == yes ]] && echo true || echo false)
session.screen0.toolbar.widthPercent: 100
session.screen0.toolbar.placement: BottomCenter
session.screen0.strftimeFormat: 09:41
session.screen0.workspaces: 1
session.screen0.workspaceNames: Desktop
session.screen0.slit.autoHide: true
session.screen0.defaultDeco: NORMAL
session.configVersion: 13
EOF
            : >"$HOME/.fluxbox/apps"
            # The wallpaper stays ours: a style's own would need fbsetbg.
            echo 'background: none' >"$HOME/.fluxbox/overlay"
            echo "session.styleOverlay: $HOME/.fluxbox/overlay" >>"$HOME/.fluxbox/init"
            fluxbox -rc "$HOME/.fluxbox/init" >/dev/null 2>&1 &
            pids+=($!)
            wait_for_wm
            ;;
        icewm)
            local name=default
            [[ $theme == dark ]] && name=Infadel2
            mkdir -p "$HOME/.icewm"
            printf 'Theme="%s/default.theme"\n' "$name" >"$HOME/.icewm/theme"
            cat >"$HOME/.icewm/preferences" <<EOF
ShowTaskBar=$([[ $panel == yes ]] && echo 1 || echo 0)
TimeFormat="09:41"
TaskBarShowWorkspaces=0
TaskBarShowCPUStatus=0
TaskBarShowNetStatus=0
TaskBarShowMEMStatus=0
TaskBarShowMailboxStatus=0
ShowThemesMenu=0
EOF
            ICEWM_PRIVCFG=$HOME/.icewm icewm --no-startup >/dev/null 2>&1 &
            pids+=($!)
            wait_for_wm
            ;;
        xfwm4)
            local name=Default
            ((scale == 2)) && name=Default-xhdpi
            [[ $theme == dark ]] && name=Kokodi
            mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
            cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="theme" type="string" value="$name"/>
    <property name="use_compositing" type="bool" value="false"/>
    <property name="workspace_count" type="int" value="1"/>
    <property name="title_font" type="string" value="$CORPUS_FONT_BOLD"/>
  </property>
</channel>
EOF
            xfwm4 --compositor=off >/dev/null 2>&1 &
            pids+=($!)
            wait_for_wm
            [[ $panel == yes ]] && stock_tint2 "$dir/tint2rc"
            ;;
    esac
    return 0
}

# wait_for_wm: waits until a window manager has taken the screen.
wait_for_wm() {
    local i
    for ((i = 0; i < 200; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    echo "make-corpus: no window manager on $DISPLAY" >&2
    return 1
}

source "$here/../desktop.sh"
plasma_light=30 plasma_dark=45

if ((${#families[@]})); then
    echo "make-corpus: making ${families[*]} on ${#desktops[@]} desktops, $jobs at once" >&2
    for ((d = 0; d < ${#desktops[@]}; d++)); do
        while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
        (
            CORPUS_FONT_BOLD="$(cut -d'|' -f7 <<<"${desktops[$d]}" | sed 's/ \([0-9]*\)$/ Bold \1/')"
            run_desktop "$d"
        ) 2>&1 | sed -u "s/^/[$(cut -d'|' -f1 <<<"${desktops[$d]}")] /" >&2 &
    done
    wait
fi

# The rows of each family made now replace its earlier ones: all of them, or
# those of the scenes the pattern matched.
# A desktop that did not come to its end made none of its families whole.
for entry in "${desktops[@]}"; do
    desk=$work/${entry%%|*}
    [[ ${#families[@]} -eq 0 || -e $desk/.corpus/done ]] && continue
    echo "make-corpus: desktop ${entry%%|*} did not finish" >&2
    mkdir -p "$desk/.corpus"
    printf '%s\n' "${families[@]}" >>"$desk/.corpus/failed"
done
failed=$(cat "$work"/*/.corpus/failed 2>/dev/null | sort -u || true)
for fam in "${families[@]}"; do
    rows=$out/families/$fam.tsv
    touch "$rows"
    new=$(cat "$out/families/$fam".*.new 2>/dev/null | LC_ALL=C sort || true)
    if [[ -n $only ]]; then
        cut -f1 <<<"$new" >"$work/ids"
        { grep -vFf <(sed 's/$/\t/' "$work/ids") "$rows" || true; [[ -n $new ]] && echo "$new"; } |
            LC_ALL=C sort >"$work/rows" || true
        mv "$work/rows" "$rows"
    else
        # Images the family no longer makes go with their rows.
        cut -f1 "$rows" | while read -r old; do
            grep -q "^$old"$'\t' <<<"$new" || rm -f "$out/$old.png"
        done
        printf '%s\n' "$new" | sed '/^$/d' >"$rows"
        if ! grep -qx "$fam" <<<"$failed"; then
            family_stamp "$fam" >"$out/families/$fam.stamp"
        else
            rm -f "$out/families/$fam.stamp"
        fi
    fi
done
# Families whose script is gone leave with their images.
for rows in "$out"/families/*.tsv; do
    [[ -e $rows ]] || continue
    fam=$(basename "$rows" .tsv)
    if [[ ! -f $here/families/$fam.sh ]]; then
        cut -f1 "$rows" | while read -r old; do rm -f "$out/$old.png"; done
        rm -f "$rows" "$out/families/$fam.stamp"
    fi
done
rm -f "$out"/families/*.new
cat "$out"/families/*.tsv 2>/dev/null | LC_ALL=C sort >"$out/truth.tsv" || true
if [[ -n $failed ]]; then
    echo "make-corpus: failed families: $(tr '\n' ' ' <<<"$failed")(made again on the next run)" >&2
    echo "$out"
    exit 1
fi
echo "$out"
