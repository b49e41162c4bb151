# The home folder the terminals and the editor show, sourced by
# make-corpus.sh: the same names, contents, dates and commits on every run.

stamp_all() { # stamp_all DATE FILES...: a fixed modification time
    local date=$1
    shift
    touch -h -d "$date" "$@"
}

mkdir -p "$HOME/src/calc" "$HOME/src/bakery" "$HOME/src/weather-panel/src" "$HOME/src/shop" \
    "$HOME/bin" "$HOME/photos/2026-11 Lisbon" "$HOME/photos/raw" "$HOME/notes"

# A small C project with a history.
calc=$HOME/src/calc
cp "$here/code/parser.c" "$here/code/Makefile" "$calc/"
cat >"$calc/calc.h" <<'H'
#ifndef CALC_H
#define CALC_H
double parse_number(void);
double evaluate(const char *expression);
#endif
H
cat >"$calc/main.c" <<'C'
#include <stdio.h>
#include "calc.h"

int main(int argc, char **argv)
{
    /* TODO: read expressions from standard input too */
    for (int i = 1; i < argc; i++)
        printf("%g\n", evaluate(argv[i]));
    return 0;
}
C
cat >"$calc/lexer.c" <<'C'
#include "calc.h"

/* TODO: accept numbers written with a comma */
static int is_operator(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/';
}
C
cat >"$calc/README.md" <<'M'
# calc

A small calculator for the command line.
M
printf '#!/bin/sh\n# Runs every test expression and compares the results.\nfor t in tests/*.txt; do ./calc "$(cat "$t")"; done\n' >"$calc/run-tests.sh"
chmod +x "$calc/run-tests.sh"
(
    cd "$calc"
    export GIT_AUTHOR_NAME='Dana Whitfield' GIT_AUTHOR_EMAIL='dana@orchard.example'
    export GIT_COMMITTER_NAME='Dana Whitfield' GIT_COMMITTER_EMAIL='dana@orchard.example'
    git init -q -b main
    git config color.ui always
    day=0
    commit() {
        day=$((day + 1))
        export GIT_AUTHOR_DATE="2026-11-$(printf %02d $((day + 2))) 10:$(printf %02d $((day * 7 % 60))):00 +0100"
        export GIT_COMMITTER_DATE=$GIT_AUTHOR_DATE
        echo "$1" >>CHANGES
        git add -A
        git commit -q -m "$1"
    }
    commit 'Start the calculator with a number parser'
    commit 'Add the lexer for operators and parentheses'
    commit 'Read expressions from the command line'
    commit 'Report a clear error for a missing number'
    commit 'Build with warnings enabled'
    commit 'Add run-tests.sh and the first test expressions'
    commit 'Skip blanks before every token'
    commit 'Explain the project in the README'
    commit 'Fix division by zero crashing the evaluator'
    commit 'Accept numbers in scientific notation'
    echo '/* work in progress: variables */' >>main.c
    git tag -a v0.3 -m 'Version 0.3' HEAD~2 2>/dev/null || git tag v0.3 HEAD~2
)
# The index refreshed after the dates are set, so that git status has
# nothing to write and the folder's listing keeps its dates.
stamp_all '2026-11-28 16:04' "$calc"/*
git -C "$calc" update-index -q --refresh || true
stamp_all '2026-11-28 16:04' "$calc" "$calc/.git" "$HOME/src"

# The bakery's invoice tool.
cp "$here/code/invoice_tool.py" "$HOME/src/bakery/"
printf 'customer,amount\nHarbour Cafe,120.50\nMill Street Deli,86.00\nHarbour Cafe,42.25\n' >"$HOME/src/bakery/orders-march.csv"
stamp_all '2026-12-02 08:15' "$HOME/src/bakery"/*

cp "$here/code/backup-photos.sh" "$HOME/bin/"
cp "$here/code/weather_panel.rs" "$HOME/src/weather-panel/src/station.rs"
cp "$here/code/docker-compose.yml" "$here/code/stylesheet.css" "$HOME/src/shop/"

# Photos, folders, an archive, a link and a script, for ls's colours.
photos=$HOME/photos
for n in 4102 4103 4107 4118 4121 4135; do : >"$photos/IMG_$n.jpg"; done
: >"$photos/lighthouse-panorama.png"
: >"$photos/garden-timelapse.mp4"
printf 'x%.0s' {1..2048} >"$photos/holiday-2025.tar.gz"
ln -sf "2026-11 Lisbon" "$photos/latest"
cp "$here/code/backup-photos.sh" "$photos/sync-to-disk.sh"
chmod +x "$photos/sync-to-disk.sh"
stamp_all '2026-11-14 19:32' "$photos"/* "$photos/raw" "$photos/2026-11 Lisbon"

printf 'Garden project\n- order compost for the raised beds\n- ask about the greenhouse permit\n' >"$HOME/notes/garden.txt"
