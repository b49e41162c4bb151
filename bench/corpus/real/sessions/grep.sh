source "$(dirname "$0")/prompt.sh"
run '~/src/calc' grep --color=auto -n cursor parser.c
run '~/src/calc' grep --color=auto -rn TODO .
end '~/src/calc'
