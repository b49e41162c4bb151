source "$(dirname "$0")/prompt.sh"
run '~/photos' ls --color=auto
run '~/photos' ls --color=auto ../src/calc
end '~/photos'
