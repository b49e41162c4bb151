source "$(dirname "$0")/prompt.sh"
run '~/src/calc' git log --oneline --decorate
run '~/src/calc' git status --short
end '~/src/calc'
