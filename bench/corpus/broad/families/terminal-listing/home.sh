# The folders the terminals list, in the desktop's home, with fixed dates:
# sourced by the terminal families.
stamp() { # stamp DATE FILES...
    local date=$1
    shift
    touch -h -d "$date" "$@"
}
mkdir -p "$HOME/recipes/drafts" "$HOME/music/Field Recordings" "$HOME/shop" "$HOME/work/invoices-2026" \
    "$HOME/work/site-photos" "$HOME/notes" "$HOME/src/garden"
r=$HOME/recipes
printf 'Sourdough starter\nFeed it twice a day, 50 g flour and 50 g water.\n' >"$r/sourdough-starter.md"
printf 'Lentil soup for six\n%.0s' {1..12} >"$r/lentil-soup.txt"
printf 'x%.0s' {1..5400} >"$r/plum-crumble.pdf"
printf 'x%.0s' {1..184320} >"$r/bread-timings.ods"
printf 'x%.0s' {1..912} >"$r/shopping-list.txt"
printf '#!/bin/sh\necho scaling recipe\n' >"$r/scale-recipe.sh"
chmod +x "$r/scale-recipe.sh"
ln -sf sourdough-starter.md "$r/starter"
stamp '2026-10-03 18:22' "$r"/* "$r/drafts"
m="$HOME/music/Field Recordings"
for f in dawn-chorus-april blackbird-garden river-ellan-weir storm-over-the-bay night-owls-wood; do
    printf 'x%.0s' $(seq 1 $(( ${#f} * 97 ))) >"$m/$f.flac"
done
printf 'x%.0s' {1..300} >"$m/notes.txt"
stamp '2026-09-12 07:45' "$m"/*
cp "$(dirname "${BASH_SOURCE[0]}")/orders.csv" "$HOME/shop/"
for n in 0412 0413 0419 0427 0502; do printf 'x%.0s' $(seq 1 $((10#$n * 3))) >"$HOME/work/invoices-2026/invoice-$n.pdf"; done
for n in 1 2 3 4 5 6 7 8; do printf 'x%.0s' $(seq 1 $((n * 4000))) >"$HOME/work/site-photos/roof-$n.jpg"; done
printf 'x%.0s' {1..20000} >"$HOME/work/quote-extension.odt"
printf 'x%.0s' {1..1500} >"$HOME/work/timesheet-november.csv"
stamp '2026-11-30 17:05' "$HOME/work"/* "$HOME/work"/*/*
