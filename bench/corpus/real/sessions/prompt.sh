# Sourced by the sessions: a coloured prompt, a command typed after it and
# its output, as an interactive shell shows them. With --print the session
# ends after its last prompt instead of waiting there.
mode=${1:-}
style=${PROMPT_STYLE:-debian}
export GIT_PAGER=cat

prompt() {
    case $style in
        debian) printf '\e[01;32mdana@orchard\e[00m:\e[01;34m%s\e[00m$ ' "$1" ;;
        root) printf '\e[01;31mroot@orchard\e[00m:\e[01;34m%s\e[00m# ' "$1" ;;
        fancy) printf '\e[48;5;24;97m dana \e[0m\e[48;5;238;93m %s \e[0m\e[36m ❯\e[0m ' "$1" ;;
    esac
}

# run DIR COMMAND: the prompt in DIR, the command, its output.
run() {
    local dir=$1
    shift
    prompt "$dir"
    printf '%s\n' "$*"
    (cd "${dir/#\~/$HOME}" && eval "$*")
}

# end DIR: the last prompt, where the shell waits.
end() {
    prompt "$1"
    [[ $mode == --print ]] || exec sleep infinity
}
