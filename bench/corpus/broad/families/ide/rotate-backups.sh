#!/bin/sh
# Keeps the seven newest nightly backups of the club's database and the
# first backup of every month; deletes the others.
set -eu

BACKUP_DIR=/srv/backups/rowing-club
KEEP_DAYS=7

log() {
    printf '%s %s\n' "$(date +%F)" "$*" >>"$BACKUP_DIR/rotate.log"
}

is_first_of_month() {
    case "$1" in
        *-01.sql.gz) return 0 ;;
        *) return 1 ;;
    esac
}

prune() {
    ls -1t "$BACKUP_DIR"/*.sql.gz | tail -n +$((KEEP_DAYS + 1)) | while read -r file; do
        if is_first_of_month "$file"; then
            log "keeping monthly $file"
        else
            rm -- "$file"
            log "deleted $file"
        fi
    done
}

prune
log "rotation finished"
