# The corpus's desktops, sourced by make-corpus.sh. Places and sizes are in
# 1x pixels (a HiDPI scene doubles them); terminal fonts in points.
#
#   begin ID KIND WxH SCALE DESKTOP WALLPAPER
#   term FILE THEME POINTS COLSxROWS X Y TITLE shown|covered
#   page FILE THEME WxH X Y TITLE shown|covered
#   message X Y TEXT
#   finish "the line a person would name it by"
#
# A terminal alone is named by its window's title, as an editor by its
# file's: its lines are of one size and none says what the window is.

# Light windows on light desktops.
begin light-term-gcc light 1600x1000 1 light 'gradient:#dfe6ee-#b9c6d6'
term term-gcc.txt light 11 90x14 220 160 'dana@orchard: ~/src/calc' shown
finish 'dana@orchard: ~/src/calc'

begin light-doc-report light 1600x1000 1 light 'solid:#d8dde6'
term term-git.txt light 11 70x12 80 60 'dana@orchard: ~/src/budget' covered
page doc-report.page light 1000x720 300 110 'report.odt - Writer' shown
finish 'Quarterly Report for the Harbour Cafe'

begin light-web-docs light 1366x768 1 light 'plasma:11:light'
page web-docs.page light 1000x600 180 60 'Getting Started - Browser' shown
finish 'Getting Started with Streamline'

begin light-sheet-budget light 1600x1000 1 light 'gradient:#f5f7fa-#c3cfe2'
page sheet-budget.page light 900x520 350 200 'budget.ods - Calc' shown
finish 'Household Budget 2026'

begin light-dialog-save light 1600x1000 1 light 'solid:#e4e8ec'
page doc-letter.page light 1000x700 300 120 'letter.odt - Writer' covered
page dlg-save.page light 640x210 300 150 'Save Document' shown
finish 'Save changes to the document before closing?'

begin light-term-shell-small light 1366x768 1 light 'solid:#eceff1'
term term-shell.txt light 9 90x14 100 80 'dana@orchard: ~/photos' shown
finish 'dana@orchard: ~/photos'

begin light-web-wiki-hidpi light 2560x1440 2 light 'gradient:#fdfbfb-#dfe9f3'
page web-wiki.page light 1000x560 140 40 'Lighthouse of Alexandria - Browser' shown
finish 'Lighthouse of Alexandria'

begin light-doc-manual-hidpi light 2560x1440 2 light 'plasma:17:light'
page doc-manual.page light 900x600 200 40 'manual.pdf - Document Viewer' shown
finish 'Installing the Weather Station'

begin light-message light 1600x1000 1 light 'solid:#cfd8dc'
message 560 380 'Backup finished without errors.
All 1204 files were copied to the external disk.'
finish 'Backup finished without errors.'

begin light-term-log-large light 1600x1000 1 light 'gradient:#eef2f3-#8e9eab'
term term-log.txt light 14 90x10 120 200 'journalctl -f' shown
finish 'journalctl -f'

# Dark windows on dark desktops.
begin dark-term-gcc dark 1600x1000 1 dark 'solid:#101010'
term term-gcc.txt dark 11 90x14 220 160 'dana@orchard: ~/src/calc' shown
finish 'dana@orchard: ~/src/calc'

begin dark-web-news dark 1600x1000 1 dark 'gradient:#0f2027-#2c5364'
page sheet-inventory.page dark 800x400 60 60 'inventory.ods - Calc' covered
page web-news.page dark 1000x640 300 120 'Bright Comet Returns - Browser' shown
finish 'Bright Comet Returns After Seventy Years'

begin dark-sheet-inventory dark 1600x1000 1 dark 'solid:#15171a'
page sheet-inventory.page dark 900x480 320 180 'inventory.ods - Calc' shown
finish 'Warehouse Inventory December'

begin dark-doc-editor dark 1600x1000 1 dark 'plasma:23:dark'
page doc-editor.page dark 1000x560 280 140 'migration-plan.md - Editor' shown
finish 'Migration Plan for Payment Service'

begin dark-term-log-small dark 1366x768 1 dark 'solid:#0d1117'
term term-log.txt dark 9 90x10 120 120 'journalctl -f' shown
finish 'journalctl -f'

begin dark-dialog-delete dark 1600x1000 1 dark 'gradient:#232526-#414345'
term term-git.txt dark 11 80x14 260 140 'dana@orchard: ~/src/budget' covered
page dlg-delete.page dark 620x200 420 150 'Delete Files' shown
finish 'Permanently delete three selected files?'

begin dark-term-rust-hidpi dark 2560x1440 2 dark 'gradient:#000000-#434343'
term term-rust.txt dark 11 80x10 120 80 'dana@orchard: ~/src/weather-panel' shown
finish 'dana@orchard: ~/src/weather-panel'

begin dark-web-forum-hidpi dark 2560x1440 2 dark 'plasma:29:dark'
page web-forum.page dark 1000x560 140 40 'Printer Shows Offline - Browser' shown
finish 'Printer Shows Offline After Update'

begin dark-term-python-large dark 1600x1000 1 dark 'solid:#1a1a1a'
term term-python.txt dark 14 80x10 160 180 'dana@orchard: ~/tools' shown
finish 'dana@orchard: ~/tools'

begin dark-web-mail dark 1366x768 1 dark 'gradient:#141e30-#243b55'
page web-mail.page dark 960x560 200 60 'Inbox - Mail' shown
finish 'Your Train Tickets for Saturday'

# Mixed: light windows on dark desktops, dark windows on light ones, both
# side by side, and windows in front of busy thumbnails.
begin mixed-doc-report-on-black mixed 1600x1000 1 dark 'solid:#101010'
page doc-report.page light 1000x720 300 110 'report.odt - Writer' shown
finish 'Quarterly Report for the Harbour Cafe'

begin mixed-term-gcc-dark-on-light mixed 1600x1000 1 light 'solid:#d8dde6'
term term-gcc.txt dark 11 90x14 220 160 'dana@orchard: ~/src/calc' shown
finish 'dana@orchard: ~/src/calc'

begin mixed-term-gcc-on-thumbs mixed 1600x1000 1 dark 'thumbs:5'
term term-gcc.txt light 11 90x12 420 300 'dana@orchard: ~/src/calc' shown
finish 'dana@orchard: ~/src/calc'

begin mixed-web-shop-on-dark mixed 1600x1000 1 dark 'gradient:#141e30-#243b55'
page web-shop.page light 1000x600 300 120 'Cast Iron Skillet - Browser' shown
finish 'Cast Iron Skillet with Wooden Handle'

begin mixed-web-docs-dark-on-light mixed 1600x1000 1 light 'gradient:#e0eafc-#cfdef3'
page web-docs.page dark 1000x600 300 120 'Getting Started - Browser' shown
finish 'Getting Started with Streamline'

begin mixed-sheet-grades-on-dark-plasma mixed 1600x1000 1 dark 'plasma:31:dark'
page sheet-grades.page light 900x420 340 200 'grades.ods - Calc' shown
finish 'Class Results Spring Term'

begin mixed-sheet-travel-dark-on-light mixed 1366x768 1 light 'solid:#e6e6e6'
page sheet-travel.page dark 860x400 200 100 'expenses.ods - Calc' shown
finish 'Travel Expenses Lisbon Conference'

begin mixed-dialog-update-over-dark-term mixed 1600x1000 1 dark 'solid:#121212'
term term-apt.txt dark 11 80x14 260 140 'dana@orchard: ~' covered
page dlg-update.page light 620x200 420 150 'Software Updater' shown
finish 'Software updates are ready to install'

begin mixed-dialog-network-dark-over-light-doc mixed 1600x1000 1 light 'gradient:#fdfcfb-#e2d1c3'
page doc-notes.page light 1000x700 300 120 'notes.odt - Writer' covered
page dlg-network.page dark 640x210 300 150 'Network' shown
finish 'Connection to the office network failed'

begin mixed-side-by-side mixed 1600x1000 1 light 'solid:#808890'
page doc-recipe.page light 760x720 40 60 'recipe.odt - Writer' shown
term term-shell.txt dark 10 74x14 830 200 'dana@orchard: ~/photos' shown
finish 'Lemon Ricotta Pancakes'

begin mixed-doc-letter-hidpi-on-black mixed 2560x1440 2 dark 'solid:#101010'
page doc-letter.page light 900x600 180 40 'letter.odt - Writer' shown
finish 'Letter to the Building Committee'

begin mixed-term-tests-dark-hidpi-on-light mixed 2560x1440 2 light 'gradient:#e0eafc-#cfdef3'
term term-tests.txt dark 11 80x10 120 80 'dana@orchard: ~/shop' shown
finish 'dana@orchard: ~/shop'

begin mixed-term-apt-light-on-plasma mixed 1366x768 1 dark 'plasma:47:dark'
term term-apt.txt light 10 80x12 160 100 'dana@orchard: ~' shown
finish 'dana@orchard: ~'

begin mixed-doc-notes-dark-on-plasma mixed 1600x1000 1 light 'plasma:53:light'
page doc-notes.page dark 1000x620 300 140 'notes.odt - Writer' shown
finish 'Meeting Notes: Garden Project'

begin mixed-web-news-on-thumbs mixed 1366x768 1 dark 'thumbs:9'
page web-news.page light 900x520 230 60 'Bright Comet Returns - Browser' shown
finish 'Bright Comet Returns After Seventy Years'
