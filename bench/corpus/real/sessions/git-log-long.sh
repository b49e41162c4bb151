source "$(dirname "$0")/prompt.sh"
run '~/src/calc' git log -n 3
end '~/src/calc'
