# The X desktop both corpus generators build a scene on, sourced by them: a
# fresh X server and its wallpaper. The caller keeps the processes to stop
# in the array pids, its temporary folder in work, and the scene's size in
# width, height and scale.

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
