source "$(dirname "$0")/prompt.sh"
run '~/notes' cat garden.txt
run '~/notes' wc -l garden.txt
end '~/notes'
