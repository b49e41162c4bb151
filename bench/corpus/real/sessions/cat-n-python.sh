source "$(dirname "$0")/prompt.sh"
run '~/src/bakery' head -n 18 invoice_tool.py \| cat -n
end '~/src/bakery'
