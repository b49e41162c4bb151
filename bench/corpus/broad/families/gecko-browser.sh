# The Gecko browser (firefox-esr) showing pages of a local site: forms,
# buttons, tables, side bars and navigation under a big heading, light and
# dark pages, and a small terminal in front of one. A page's title is its
# heading; its legible words are those the page reports in its viewport.
source "$CORPUS_LIB"
data=$(cd "$(dirname "${BASH_SOURCE[0]}")/gecko-browser" && pwd)

# The site and its server start with the first scene that needs them, on a
# port of this desktop's own (desktops run at once).
port=$((8700 + CORPUS_DESKTOP_INDEX))
server=''
serve() {
    [[ -n $server ]] && return 0
    mkdir -p "$CORPUS_TMP/site" "$CORPUS_TMP/shown"
    cp "$data"/*.html "$CORPUS_TMP/site/"
    cp "$corpus_dir/../real/site/shown.js" "$CORPUS_TMP/site/"
    sed -i 's#</body>#<script src="/shown.js"></script>&#' "$CORPUS_TMP/site"/*.html
    python3 "$corpus_dir/../real/serve.py" "$CORPUS_TMP/site" "$CORPUS_TMP/shown" "$port" "$CORPUS_TMP/serving" &
    server=$!
    local i
    for ((i = 0; i < 100; i++)); do
        [[ -e $CORPUS_TMP/serving ]] && return 0
        sleep 0.05
    done
    echo "make-corpus: cannot serve the pages on port $port" >&2
    exit 1
}
trap 'corpus_end_scene; [[ -z $server ]] || kill "$server" 2>/dev/null || true' EXIT

# content W H TITLE: a region of the page's top left, W x H (1x pixels)
# from the top of its viewport, without the browser's bars.
content() {
    local x y
    eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}')"
    corpus_capture area "$x" $((y + 90 * CORPUS_SCALE)) $(($1 * CORPUS_SCALE)) $(($2 * CORPUS_SCALE)) "$3"
}

# browse PAGE W H X Y: the browser with a fresh profile showing the page,
# its window placed and sized (1x pixels); its words recorded.
browse() {
    serve
    local page=$1 profile=$CORPUS_TMP/profile-$1
    rm -rf "$profile" "$CORPUS_TMP/shown/$page.json"
    mkdir -p "$profile"
    cp "$data/profile.js" "$profile/user.js"
    if [[ $CORPUS_THEME == dark ]]; then
        echo 'user_pref("ui.systemUsesDarkTheme", 1);' >>"$profile/user.js"
    fi
    # Its size given at the start too: a window as large as the screen would
    # open maximised, and stay so.
    corpus_run firefox-esr --no-remote --profile "$profile" --width "$2" --height "$3" "http://localhost:$port/$page"
    local title
    title=$(grep -o '<title>[^<]*' "$data/$page" | cut -c8-)
    corpus_wait_window "^$(corpus_quote "$title") — Mozilla Firefox\$" 90
    corpus_place "$win" "$4" "$5" "$2" "$3"
    # The page reports its words once laid out again at its new size.
    rm -f "$CORPUS_TMP/shown/$page.json"
    xdotool key --window "$win" F5
    local i
    for ((i = 0; i < 400; i++)); do
        [[ -s $CORPUS_TMP/shown/$page.json ]] && break
        sleep 0.05
    done
    [[ -s $CORPUS_TMP/shown/$page.json ]] || { echo "make-corpus: $page reported no words" >&2; exit 1; }
    sleep 1
    local x y w h
    eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}
        /^ *Width:/ {print "w=" $2} /^ *Height:/ {print "h=" $2}')"
    python3 "$data/placed.py" "$CORPUS_TMP/shown/$page.json" "$x" "$y" "$w" "$h" | corpus_shows "$win"
}

if corpus_scene gecko-browser-library-card; then
    browse library-card.html 1040 660 40 10
    corpus_capture window "$win" 'Apply for a Library Card'
    corpus_capture full 'Apply for a Library Card'
fi
if corpus_scene gecko-browser-train-times; then
    browse train-times.html 1200 650 20 10
    corpus_capture full 'Valley Line Train Times'
    content 900 420 'Valley Line Train Times'
fi
if corpus_scene gecko-browser-playground-check; then
    browse playground-check.html 980 640 120 20
    corpus_capture window "$win" 'Playground Safety Check'
    corpus_capture full 'Playground Safety Check'
fi
if corpus_scene gecko-browser-notification-settings; then
    browse notification-settings.html 1100 620 60 30
    corpus_capture full 'Notification Settings'
    content 900 420 'Notification Settings'
fi
if corpus_scene gecko-browser-checkout; then
    browse checkout.html 1180 640 30 20
    corpus_capture window "$win" 'Review Your Order'
    content 820 380 'Review Your Order'
fi
if corpus_scene gecko-browser-greenhouse-monitor; then
    browse greenhouse-monitor.html 1100 620 90 20
    corpus_capture full 'Greenhouse Climate Monitor'
    corpus_capture window "$win" 'Greenhouse Climate Monitor'
fi
if corpus_scene gecko-browser-bike-repair-cafe; then
    browse bike-repair-cafe.html 1160 660 40 10
    corpus_capture full 'Bike Repair Cafe'
    corpus_capture window "$win" 'Bike Repair Cafe'
    content 1000 400 'Bike Repair Cafe'
fi
# A small terminal in front of the page: the page's heading still names it.
if corpus_scene gecko-browser-volunteer-signup; then
    browse volunteer-signup.html 1000 650 20 10
    content 1000 440 'Volunteer for the Harvest Fair'
    corpus_run xterm -geometry 60x8 -fa 'DejaVu Sans Mono' -fs 10 -T 'dana@orchard: ~' \
        -e bash -c 'printf "dana@orchard:~$ "; exec sleep infinity'
    corpus_wait_window '^dana@orchard: ~$'
    corpus_place "$win" 640 420
    echo 'dana@orchard' | corpus_shows "$win"
    corpus_capture full 'Volunteer for the Harvest Fair'
fi
