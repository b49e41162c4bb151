#!/bin/sh
# Copies new photos to the external disk every night.
set -eu

SOURCE="$HOME/Pictures/camera"
TARGET="/media/backup/photos"
LOG="$HOME/.local/state/backup-photos.log"

if ! mountpoint -q /media/backup; then
    echo "backup disk not mounted, skipping" >>"$LOG"
    exit 0
fi

rsync --archive --ignore-existing \
    --exclude '*.tmp' \
    "$SOURCE/" "$TARGET/"

count=$(find "$TARGET" -type f -newer "$LOG" | wc -l)
echo "$(date -I) copied $count photos" >>"$LOG"
