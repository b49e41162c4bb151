# The corpus's desktops, sourced by make-corpus.sh. Places and sizes are in
# 1x pixels (a 2x scene doubles them); every scene keeps its windows clear of
# the panel at the bottom.
#
#   begin ID KIND WxH SCALE OPENBOX-THEME WALLPAPER UI-FONT light|dark
#   browser PATH W H X Y [dark]
#   editor FILE SCHEME FONT W H X Y
#   xterm_ SESSION COLSxROWS FONT POINTS X Y TITLE light|dark
#   xfce_terminal SESSION COLSxROWS FONT X Y TITLE BACKGROUND FOREGROUND
#   dialog X Y TITLE ZENITY-ARGS...
#   finish full | window "$win" | region X Y W H, then the title
#
# Each opener leaves its window's id in $win.

doc_page users-and-groups.html /usr/share/doc/base-passwd/users-and-groups.html
doc_page python-policy.html /usr/share/doc/python3/python-policy.html
doc_page zlib_how.html /usr/share/doc/zlib1g-dev/examples/zlib_how.html
doc_page xterm.faq.html /usr/share/doc/xterm/xterm.faq.html
man_page grep 1
man_page tar 1
man_page git-log 1

calc='dana@orchard: ~/src/calc'

# Browsers.
if scene browser-doc-users; then
    begin browser-doc-users browser 1366x768 1 Clearlooks 'gradient:#dfe6ee-#b9c6d6' 'Cantarell 11' light
    browser doc/users-and-groups.html 1100 660 120 40
    finish full 'Users and Groups in the Debian System'
fi
if scene browser-doc-python-policy-window; then
    begin browser-doc-python-policy-window browser 1920x1080 1 Onyx 'plasma:11:dark' 'Noto Sans 10' light
    browser doc/python-policy.html 1280 860 300 60
    finish window "$win" 'Debian Python Policy'
fi
if scene browser-man-grep; then
    begin browser-man-grep browser 1366x768 1 Natura 'solid:#5d6d7e' 'Cantarell 11' light
    browser man/grep.1.html 1000 680 180 20
    finish full 'GREP'
fi
if scene browser-man-tar-dark-hidpi; then
    begin browser-man-tar-dark-hidpi browser 2560x1440 2 Onyx 'solid:#1b1b1b' 'Noto Sans 10' dark
    browser man/tar.1.html 1100 640 60 30 dark
    finish full 'TAR'
fi
if scene browser-man-git-log-region; then
    begin browser-man-git-log-region browser 1920x1080 1 Clearlooks 'plasma:5:light' 'Cantarell 11' light
    browser man/git-log.1.html 1200 820 260 80
    finish region 260 160 1200 560 'GIT-LOG'
fi
if scene browser-table-inventory; then
    begin browser-table-inventory browser 1920x1080 1 Natura 'plasma:23:light' 'Noto Sans 10' light
    browser inventory.html 1100 640 400 140
    finish full 'Spring Plant Sale Inventory'
fi
if scene browser-form-signup-hidpi; then
    begin browser-form-signup-hidpi browser 2560x1440 2 Clearlooks 'gradient:#e0eafc-#cfdef3' 'Cantarell 11' light
    browser signup.html 760 640 240 40
    finish window "$win" 'Join the Riverside Rowing Club'
fi
if scene browser-status-banners; then
    begin browser-status-banners browser 1366x768 1 Mikachu 'solid:#dadada' 'Liberation Sans 10' light
    browser status.html 1200 680 80 20
    finish full 'Server Status Dashboard'
fi
if scene browser-energy-dark; then
    begin browser-energy-dark browser 1920x1080 1 Onyx 'plasma:29:dark' 'Noto Sans 10' dark
    browser energy.html 1100 560 380 160 dark
    finish full 'Energy Usage This Week'
fi
if scene browser-article-region; then
    begin browser-article-region browser 1920x1080 1 Clearlooks 'solid:#cfd8dc' 'Cantarell 11' light
    browser article.html 1300 900 300 40
    finish region 300 100 1300 560 'How We Cut Our Build Times in Half'
fi
if scene browser-pricing-window; then
    begin browser-pricing-window browser 1366x768 1 Bear2 'gradient:#fdfbfb-#ebedee' 'Liberation Sans 10' light
    browser pricing.html 1000 560 160 60
    finish window "$win" 'Choose a Plan for Your Team'
fi
if scene browser-zlib-doc-hidpi; then
    begin browser-zlib-doc-hidpi browser 2560x1440 2 Natura 'plasma:31:light' 'Noto Sans 10' light
    browser doc/zlib_how.html 1000 620 120 40
    finish full 'zlib Usage Example'
fi
if scene browser-xterm-faq-dark-window; then
    begin browser-xterm-faq-dark-window browser 1366x768 1 Onyx 'solid:#101010' 'Cantarell 11' dark
    browser doc/xterm.faq.html 1100 660 100 30 dark
    finish window "$win" 'XTerm Frequently Asked Questions'
fi

# Editors.
if scene editor-c-cobalt; then
    begin editor-c-cobalt editor 1920x1080 1 Onyx 'plasma:11:dark' 'Noto Sans 10' dark
    editor src/calc/parser.c cobalt 'Liberation Mono 12' 900 760 300 100
    finish window "$win" 'parser.c'
fi
if scene editor-python-classic; then
    begin editor-python-classic editor 1366x768 1 Clearlooks 'gradient:#dfe6ee-#b9c6d6' 'Cantarell 11' light
    editor src/bakery/invoice_tool.py classic 'Noto Mono 11' 900 680 200 20
    finish full 'invoice_tool.py'
fi
if scene editor-shell-oblivion-hidpi; then
    begin editor-shell-oblivion-hidpi editor 2560x1440 2 Onyx 'plasma:47:dark' 'Cantarell 11' dark
    editor bin/backup-photos.sh oblivion 'DejaVu Sans Mono 11' 820 600 150 40
    finish full 'backup-photos.sh'
fi
if scene editor-rust-solarized-dark-region; then
    begin editor-rust-solarized-dark-region editor 1920x1080 1 Natura 'solid:#2c3e50' 'Noto Sans 10' dark
    editor src/weather-panel/src/station.rs solarized-dark 'Liberation Mono 13' 1000 900 400 60
    finish region 370 20 1060 990 'station.rs'
fi
if scene editor-yaml-kate-window; then
    begin editor-yaml-kate-window editor 1366x768 1 Mikachu 'plasma:53:light' 'Liberation Sans 10' light
    editor src/shop/docker-compose.yml kate 'Noto Mono 11' 820 660 240 30
    finish window "$win" 'docker-compose.yml'
fi
if scene editor-css-solarized-light-hidpi-window; then
    begin editor-css-solarized-light-hidpi-window editor 2560x1440 2 Clearlooks 'solid:#b0bec5' 'Noto Sans 10' light
    editor src/shop/stylesheet.css solarized-light 'Liberation Mono 11' 700 620 200 40
    finish window "$win" 'stylesheet.css'
fi
if scene editor-makefile-tango; then
    begin editor-makefile-tango editor 1920x1080 1 Bear2 'gradient:#f5f7fa-#c3cfe2' 'Cantarell 11' light
    editor src/calc/Makefile tango 'DejaVu Sans Mono 12' 900 640 500 160
    finish full 'Makefile'
fi

# Terminals.
if scene terminal-xterm-ls-la; then
    begin terminal-xterm-ls-la terminal 1366x768 1 Natura 'solid:#3a4750' 'Cantarell 11' light
    xterm_ ls-la.sh 90x24 'DejaVu Sans Mono' 11 150 80 "$calc" dark
    finish full "$calc"
fi
if scene terminal-xfce-git-log-window; then
    begin terminal-xfce-git-log-window terminal 1920x1080 1 Clearlooks 'plasma:17:light' 'Noto Sans 10' light
    xfce_terminal git-log.sh 90x22 'Liberation Mono 12' 260 120 "$calc" '#300a24' '#eeeeec'
    finish window "$win" "$calc"
fi
# The window, a region and the whole screen of one terminal whose lines are
# all in one font: named after its heading, not its tallest-measured line.
quote_scene() {
    begin "$1" terminal 1920x1080 1 Clearlooks 'solid:#d8dde6' 'Cantarell 11' light
    xterm_ quote.sh 48x10 'DejaVu Sans Mono' 20 380 250 'xterm' light
}
if scene terminal-xterm-quote-window; then
    quote_scene terminal-xterm-quote-window
    finish window "$win" 'Kitchen Renovation Quote'
fi
if scene terminal-xterm-quote-region; then
    quote_scene terminal-xterm-quote-region
    finish region 340 200 900 520 'Kitchen Renovation Quote'
fi
if scene terminal-xterm-quote-full; then
    quote_scene terminal-xterm-quote-full
    finish full 'Kitchen Renovation Quote'
fi
if scene terminal-xfce-ls-color-hidpi; then
    begin terminal-xfce-ls-color-hidpi terminal 2560x1440 2 Natura 'plasma:61:light' 'Noto Sans 10' light
    xfce_terminal ls-color.sh 80x16 'Noto Mono 11' 120 60 'dana@orchard: ~/photos' '#ffffff' '#2e3436'
    finish full 'dana@orchard: ~/photos'
fi
if scene terminal-xterm-grep-window; then
    begin terminal-xterm-grep-window terminal 1366x768 1 Mikachu 'gradient:#eef2f3-#8e9eab' 'Cantarell 11' light
    xterm_ grep.sh 84x16 'Liberation Mono' 12 120 60 "$calc" light
    finish window "$win" "$calc"
fi
if scene terminal-xfce-cat-n-region; then
    begin terminal-xfce-cat-n-region terminal 1920x1080 1 Onyx 'plasma:67:dark' 'Cantarell 11' dark
    xfce_terminal cat-n.sh 80x22 'DejaVu Sans Mono 12' 300 100 "$calc" '#002b36' '#93a1a1'
    finish region 280 80 1000 680 "$calc"
fi
if scene terminal-xterm-python-root-hidpi-window; then
    begin terminal-xterm-python-root-hidpi-window terminal 2560x1440 2 Clearlooks 'solid:#37474f' 'Noto Sans 10' light
    PROMPT_STYLE=root xterm_ cat-n-python.sh 78x22 'Noto Mono' 11 100 40 'root@orchard: ~/src/bakery' dark
    finish window "$win" 'root@orchard: ~/src/bakery'
fi
if scene terminal-xfce-git-log-long-fancy; then
    begin terminal-xfce-git-log-long-fancy terminal 1366x768 1 Bear2 'plasma:71:dark' 'Cantarell 11' dark
    PROMPT_STYLE=fancy xfce_terminal git-log-long.sh 86x20 'Liberation Mono 11' 140 50 "$calc" '#1d1f21' '#c5c8c6'
    finish full "$calc"
fi
if scene terminal-xterm-notes-large; then
    begin terminal-xterm-notes-large terminal 1920x1080 1 Natura 'gradient:#141e30-#243b55' 'Noto Sans 10' dark
    xterm_ notes.sh 70x12 'DejaVu Sans Mono' 16 300 200 'dana@orchard: ~/notes' dark
    finish full 'dana@orchard: ~/notes'
fi

# Dialogs over other windows: named by the dialog's own text.
if scene dialog-question-over-page; then
    begin dialog-question-over-page dialog 1920x1080 1 Clearlooks 'solid:#d8dde6' 'Cantarell 11' light
    browser status.html 1200 800 200 60
    dialog 700 380 'Restart Service' --question --width=420 --text='Restart the payment gateway service now?'
    finish full 'Restart the payment gateway service now?'
fi
if scene dialog-warning-over-editor; then
    begin dialog-warning-over-editor dialog 1366x768 1 Natura 'plasma:13:light' 'Noto Sans 10' light
    editor src/bakery/invoice_tool.py tango 'Liberation Mono 11' 900 660 200 30
    dialog 460 300 'Unsaved Changes' --warning --width=380 --text='Close the file without saving your changes?'
    finish full 'Close the file without saving your changes?'
fi
if scene dialog-error-over-terminal-hidpi; then
    begin dialog-error-over-terminal-hidpi dialog 2560x1440 2 Onyx 'solid:#202020' 'Cantarell 11' dark
    xterm_ ls-la.sh 90x24 'DejaVu Sans Mono' 11 80 40 "$calc" dark
    dialog 380 220 'Backup Failed' --error --width=380 --text='Could not mount the backup disk.'
    finish full 'Could not mount the backup disk.'
fi
if scene dialog-entry-window; then
    begin dialog-entry-window dialog 1920x1080 1 Clearlooks 'plasma:19:light' 'Noto Sans 10' light
    browser inventory.html 1100 640 300 100
    dialog 700 360 'New Folder' --entry --width=400 --text='Enter a name for the new folder' --entry-text='Invoices 2026'
    finish window "$win" 'Enter a name for the new folder'
fi
if scene dialog-forms-over-page; then
    begin dialog-forms-over-page dialog 1920x1080 1 Mikachu 'gradient:#e0eafc-#cfdef3' 'Cantarell 11' light
    browser article.html 1300 860 200 40
    dialog 640 260 'Address Book' --forms --width=420 --text='Add a new contact to the address book' \
        --add-entry='Full name' --add-entry='Phone number' --add-entry='Email address' --add-entry='Street and house number'
    finish full 'Add a new contact to the address book'
fi
if scene dialog-list-region; then
    begin dialog-list-region dialog 1920x1080 1 Natura 'solid:#c9d1d9' 'Liberation Sans 10' light
    editor src/calc/Makefile classic 'DejaVu Sans Mono 12' 900 700 300 80
    dialog 620 300 'Print' --list --width=520 --height=320 --text='Choose the printer to use' \
        --column=Printer --column=Location --column=Status \
        'Office Laser' 'Second floor' 'Ready' 'Photo Inkjet' 'Studio' 'Low on cyan ink' 'Label Printer' 'Warehouse' 'Offline'
    finish region 560 240 660 460 'Choose the printer to use'
fi
if scene dialog-info-dark; then
    begin dialog-info-dark dialog 1920x1080 1 Onyx 'plasma:37:dark' 'Noto Sans 10' dark
    xfce_terminal notes.sh 90x24 'Liberation Mono 12' 200 100 'dana@orchard: ~/notes' '#1e1e1e' '#d0d0d0'
    dialog 760 400 'Backup' --info --width=420 --text='All 1204 photos were copied to the backup disk.'
    finish full 'All 1204 photos were copied to the backup disk.'
fi

# Several programs side by side or overlapping: named after the largest.
if scene mixed-browser-and-terminal; then
    begin mixed-browser-and-terminal mixed 1920x1080 1 Clearlooks 'plasma:41:light' 'Cantarell 11' light
    browser article.html 1100 900 40 40
    xterm_ git-log.sh 70x14 'DejaVu Sans Mono' 10 1180 520 "$calc" dark
    finish full 'How We Cut Our Build Times in Half'
fi
if scene mixed-editor-and-terminal; then
    begin mixed-editor-and-terminal mixed 1920x1080 1 Natura 'solid:#3c4043' 'Noto Sans 10' dark
    editor src/calc/parser.c oblivion 'Liberation Mono 12' 940 900 30 40
    xfce_terminal grep.sh 80x18 'Liberation Mono 11' 1010 380 "$calc" '#1e1e1e' '#d0d0d0'
    finish full 'parser.c'
fi
if scene mixed-pricing-over-editor-hidpi; then
    begin mixed-pricing-over-editor-hidpi mixed 2560x1440 2 Bear2 'gradient:#fdfcfb-#e2d1c3' 'Cantarell 11' light
    editor src/shop/stylesheet.css kate 'Noto Mono 11' 600 560 20 20
    browser pricing.html 820 560 420 100
    finish full 'Choose a Plan for Your Team'
fi
if scene mixed-three-windows; then
    begin mixed-three-windows mixed 1366x768 1 Mikachu 'plasma:43:light' 'Liberation Sans 10' light
    xterm_ ls-color.sh 64x12 'DejaVu Sans Mono' 10 20 20 'dana@orchard: ~/photos' light
    editor notes/garden.txt classic 'Noto Mono 11' 460 300 20 400
    browser energy.html 820 600 520 40
    finish full 'Energy Usage This Week'
fi
if scene mixed-terminal-over-page-region; then
    begin mixed-terminal-over-page-region mixed 1920x1080 1 Onyx 'solid:#263238' 'Noto Sans 10' dark
    browser man/grep.1.html 1100 800 100 60
    xterm_ cat-n.sh 72x20 'Liberation Mono' 12 700 380 "$calc" dark
    finish region 80 40 1500 900 "$calc"
fi
if scene mixed-dark-page-and-editor; then
    begin mixed-dark-page-and-editor mixed 1920x1080 1 Onyx 'plasma:59:dark' 'Cantarell 11' dark
    browser status.html 1000 700 20 30 dark
    editor src/weather-panel/src/station.rs cobalt 'DejaVu Sans Mono 11' 860 820 1040 60
    finish full 'Server Status Dashboard'
fi
