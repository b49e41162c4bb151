source "$(dirname "$0")/prompt.sh"
run '~/src/calc' cat -n Makefile
end '~/src/calc'
