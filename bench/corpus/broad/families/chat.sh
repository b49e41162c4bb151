# A chat client of GTK 2 (hexchat) in a channel of a chat server on the
# loopback: the channel list at the left, the topic, the members at the
# right, and the conversation. The title is the channel's name; the legible
# words are the last messages, which the window surely shows.
source "$CORPUS_LIB"
data=$(cd "$(dirname "${BASH_SOURCE[0]}")/chat" && pwd)
port=$((6700 + CORPUS_DESKTOP_INDEX))

# chat NAME W H X Y: the client joined to the channel of NAME.chat, as a
# user of its own (it will not run as root), its window placed.
chat() {
    local script=$data/$1.chat config=$CORPUS_TMP/hexchat-$1
    rm -f "$CORPUS_TMP/ircd-ready"
    corpus_run python3 "$data/ircd.py" "$script" "$port" "$CORPUS_TMP/ircd-ready"
    local i
    for ((i = 0; i < 100; i++)); do
        [[ -e $CORPUS_TMP/ircd-ready ]] && break
        sleep 0.05
    done
    rm -rf "$config"
    mkdir -p "$config"
    cp "$data/hexchat.conf" "$config/"
    chmod -R a+rwX "$config"
    chmod a+x "$CORPUS_TMP"
    local theme=Adwaita
    [[ $CORPUS_THEME == dark ]] && theme=Adwaita-dark
    corpus_run env HOME="$config" GTK2_RC_FILES="/usr/share/themes/$theme/gtk-2.0/gtkrc" \
        setpriv --reuid=65534 --regid=65534 --clear-groups -- \
        hexchat --no-plugins -d "$config" --url="irc://127.0.0.1:$port"
    local channel
    channel=$(sed -n '1s/^channel //p' "$script")
    corpus_wait_window "/ $(corpus_quote "$channel") - HexChat\$" 30
    corpus_place "$win" "$4" "$5" "$2" "$3"
    sleep 1.5
    sed -n 's/^say [^ ]* //p' "$script" | tail -n 8 | corpus_shows "$win"
}

if corpus_scene chat-allotment-society; then
    chat allotment-society 900 600 60 20
    corpus_capture window "$win" '#allotment-society'
    corpus_capture full '#allotment-society'
fi
if corpus_scene chat-pcb-review; then
    chat pcb-review 1000 640 20 10
    corpus_capture full '#pcb-review'
    read -r fx fy fw fh < <(corpus_frame "$win")
    corpus_capture area "$fx" "$fy" "$fw" $((fh * 3 / 5)) '#pcb-review'
fi
if corpus_scene chat-choir-rehearsals; then
    chat choir-rehearsals 820 560 200 60
    corpus_capture window "$win" '#choir-rehearsals'
    corpus_capture full '#choir-rehearsals'
fi
if corpus_scene chat-night-shift; then
    chat night-shift 960 600 100 40
    corpus_capture full '#night-shift'
    corpus_capture window "$win" '#night-shift'
fi
