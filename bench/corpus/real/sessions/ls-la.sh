source "$(dirname "$0")/prompt.sh"
run '~/src/calc' ls -la --color=auto
end '~/src/calc'
