# The X desktop the corpus generators build a scene on, sourced by them: a
# fresh X server, its wallpaper, the stock panel, and finding, placing and
# measuring windows. The caller keeps the processes to stop in the array
# pids, its temporary folder in work, and the scene's size in width, height
# and scale.

# start_x: an Xvfb of width x height whose fonts are set for the scale;
# exports DISPLAY.
start_x() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 2>/dev/null &
    pids+=($!)
    exec 3>&-
    local i
    for ((i = 0; i < 100; i++)); do
        [[ -s $work/display ]] && break
        sleep 0.05
    done
    export DISPLAY=":$(cat "$work/display")"
    xrdb -load - <<<"Xft.dpi: $((96 * scale))
Xft.antialias: true
Xft.hinting: true
Xft.hintstyle: hintslight
Xft.rgba: none"
}

# wallpaper DESC: solid:#rgb, gradient:#top-#bottom, plasma:SEED:light|dark
# (a busy photo-like texture, washed towards white or black by plasma_light
# or plasma_dark percent) or thumbs:SEED (a black desktop full of image
# thumbnails with their file names).
wallpaper() {
    local desc=$1 file="$work/wall.png"
    local a b c
    IFS=: read -r a b c <<<"$desc"
    case $a in
        solid) convert -size "${width}x${height}" "xc:$b" "$file" ;;
        gradient) convert -size "${width}x${height}" "gradient:$b" "$file" ;;
        plasma)
            local tint=white amount=${plasma_light:-40}
            [[ $c == dark ]] && tint=black amount=${plasma_dark:-55}
            convert -seed "$b" -size "$((width / 4))x$((height / 4))" plasma:fractal -blur 0x1 \
                -resize "${width}x${height}!" -fill "$tint" -colorize "$amount" "$file"
            ;;
        thumbs)
            local tw=$((150 * scale)) th=$((100 * scale)) gap=$((40 * scale)) x y n=0 draw=() captions=()
            for ((y = gap; y + th + gap <= height - 40 * scale; y += th + gap)); do
                for ((x = gap; x + tw <= width - gap; x += tw + gap)); do
                    draw+=(-draw "rectangle $x,$y $((x + tw)),$((y + th))")
                    captions+=(-annotate "+$x+$((y + th + 16 * scale))" "IMG_$((2040 + (n * 37 + b) % 900)).jpg")
                    n=$((n + 1))
                done
            done
            convert -seed "$b" -size "${width}x${height}" plasma:fractal \
                \( -size "${width}x${height}" xc:black -fill white "${draw[@]}" \) \
                -compose multiply -composite -font DejaVu-Sans -pointsize $((11 * scale)) -fill '#9a9a9a' \
                "${captions[@]}" "$file"
            ;;
        *) echo "make-corpus: unknown wallpaper $desc" >&2; exit 1 ;;
    esac
    display -window root "$file" || true
}

# wait_for_class CLASS: waits until a window of this class is shown.
wait_for_class() {
    local i
    for ((i = 0; i < 100; i++)); do
        xdotool search --onlyvisible --class "$1" >/dev/null 2>&1 && break
        sleep 0.05
    done
}

# wait_for PATTERN [SECONDS]: waits (20 s unless told) until a window whose
# title matches the pattern is shown; sets win to its id. Every function
# that opens a window leaves its id in win.
win=''
wait_for() {
    local until=$((SECONDS + ${2:-20}))
    while ((SECONDS <= until)); do
        win=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) || true
        [[ -n $win ]] && return 0
        sleep 0.05
    done
    echo "make-corpus: ${id:-}: no window '$1'" >&2
    exit 1
}

# A title as a pattern that matches only itself.
quote() {
    sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$1"
}

# frame WID: the window's frame on the screen, x y w h.
frame() {
    local x y w h extents l=0 r=0 t=0 b=0
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}
        /^ *Width:/ {print "w=" $2} /^ *Height:/ {print "h=" $2}')"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [[ -n $extents ]] && IFS=, read -r l r t b <<<"$extents"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# place WID X Y [W H]: moves (and sizes) a window, in 1x pixels, and waits for
# the window manager to settle it.
place() {
    if (($# > 3)); then xdotool windowsize "$1" $(($4 * scale)) $(($5 * scale)); fi
    xdotool windowmove "$1" $(($2 * scale)) $(($3 * scale))
    sleep 0.3
}

# stock_tint2 FILE: the stock tint2 panel, its clock at a fixed time and its
# height for the scale, its settings written to FILE.
stock_tint2() {
    sed -e 's/^time1_format = .*/time1_format = 09:41/; s/^time2_format = .*/time2_format = Thursday 17 December/' \
        -e "s/^panel_size = 100% 30/panel_size = 100% $((30 * scale))/" \
        -e "s/^systray_icon_size = 24/systray_icon_size = $((24 * scale))/" \
        /etc/xdg/tint2/tint2rc >"$1"
    tint2 -c "$1" 2>/dev/null &
    pids+=($!)
    wait_for_class tint2
}

# grab FILE full | window WID | region X Y W H: captures the screen, a
# window with its frame, or a region in 1x pixels (a 2x scene doubles it),
# all cut from the screen and kept within it (some window managers' frames
# stall a grab of the frame itself); sets area to the part of the screen
# captured, "x y w h".
grab() {
    local file=$1 x y w h
    case $2 in
        full) x=0 y=0 w=$width h=$height ;;
        window) read -r x y w h <<<"$(frame "$3")" ;;
        region) x=$(($3 * scale)) y=$(($4 * scale)) w=$(($5 * scale)) h=$(($6 * scale)) ;;
        *) echo "make-corpus: unknown capture shape '$2'" >&2; exit 1 ;;
    esac
    ((x >= 0)) || { w=$((w + x)); x=0; }
    ((y >= 0)) || { h=$((h + y)); y=0; }
    ((x + w <= width)) || w=$((width - x))
    ((y + h <= height)) || h=$((height - y))
    import -window root -crop "${w}x${h}+$x+$y" +repage "$file"
    area="$x $y $w $h"
}
