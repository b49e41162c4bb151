# A dialog of Tk's own widgets, as a small program of this toolkit asks a
# question: its icon, the question in bold, a line of detail, optional
# fields, and a row of buttons.
#
#   wish dialog.tcl TITLE ICON QUESTION DETAIL BUTTONS [FIELD=VALUE...]
#
# ICON is question, warning, error or info; BUTTONS is a list separated by
# "|", the first the default. Each FIELD=VALUE adds a labelled entry, and a
# FIELD ending in "?" a check box (VALUE 1 or 0). The environment's
# CORPUS_SCALE (1 or 2), CORPUS_THEME (light or dark) and CORPUS_FONT
# ("Family Size") set its size, colours and font family.
lassign $argv title icon question detail buttons
set fields [lrange $argv 5 end]
set scale [expr {[info exists env(CORPUS_SCALE)] ? $env(CORPUS_SCALE) : 1}]
set family "DejaVu Sans"
if {[info exists env(CORPUS_FONT)]} {
    regsub { [0-9.]+$} $env(CORPUS_FONT) {} family
}
tk scaling [expr {$scale * 96 / 72.0}]
if {[info exists env(CORPUS_THEME)] && $env(CORPUS_THEME) eq "dark"} {
    tk_setPalette background #2e3033 foreground #e6e6e6 activeBackground #45484c \
        selectBackground #3d6fa8 insertBackground #e6e6e6 fieldBackground #1e1f21
}
font create body -family $family -size 10
font create strong -family $family -size 11 -weight bold
option add *font body
wm title . $title
wm resizable . 0 0

set colour [dict get {question #2d6cdf warning #d08a00 error #c0392b info #2d8f4e} $icon]
set sign [dict get {question ? warning ! error x info i} $icon]
canvas .icon -width [expr {40 * $scale}] -height [expr {40 * $scale}] -highlightthickness 0
.icon create oval [expr {2 * $scale}] [expr {2 * $scale}] [expr {38 * $scale}] [expr {38 * $scale}] -fill $colour -outline $colour
.icon create text [expr {20 * $scale}] [expr {20 * $scale}] -text $sign -fill white \
    -font [list $family [expr {18}] bold]
label .question -text $question -font strong -wraplength [expr {320 * $scale}] -justify left
label .detail -text $detail -wraplength [expr {320 * $scale}] -justify left
grid .icon -row 0 -column 0 -rowspan 2 -padx [expr {14 * $scale}] -pady [expr {14 * $scale}] -sticky n
grid .question -row 0 -column 1 -sticky w -padx [list 0 [expr {16 * $scale}]] -pady [list [expr {14 * $scale}] [expr {4 * $scale}]]
grid .detail -row 1 -column 1 -sticky w -padx [list 0 [expr {16 * $scale}]]

set row 2
foreach field $fields {
    set name [string range $field 0 [expr {[string first = $field] - 1}]]
    set value [string range $field [expr {[string first = $field] + 1}] end]
    if {[string index $name end] eq "?"} {
        set ::check$row $value
        checkbutton .f$row -text [string range $name 0 end-1] -variable ::check$row
        grid .f$row -row $row -column 1 -sticky w -pady [expr {2 * $scale}]
    } else {
        frame .f$row
        label .f$row.l -text $name -width 12 -anchor w
        entry .f$row.e -width 26
        .f$row.e insert 0 $value
        pack .f$row.l -side left
        pack .f$row.e -side left -fill x -expand 1
        grid .f$row -row $row -column 1 -sticky we -padx [list 0 [expr {16 * $scale}]] -pady [expr {3 * $scale}]
    }
    incr row
}

frame .buttons
foreach text [lreverse [split $buttons |]] {
    set b .buttons.b[incr n]
    button $b -text $text -width [expr {max(8, [string length $text])}] -command exit
    pack $b -side right -padx [expr {4 * $scale}]
}
[lindex [winfo children .buttons] end] configure -default active
grid .buttons -row $row -column 0 -columnspan 2 -sticky e -padx [expr {10 * $scale}] -pady [expr {12 * $scale}]
