# Shows a page of known text in a real Tk window: a document, a web page, a
# spreadsheet or a dialog, in a light or dark theme.
#
#   wish window.tcl <page file> <light|dark> <scale> <WxH+X+Y> <window title>
#
# A page file holds one element a line, "tag text":
#   menu  File Edit View      a menu bar of plain words
#   url   https://...         an address bar
#   nav   Home · Docs · Blog  a row of small links
#   h1 / h2                   headings
#   p / li                    wrapped paragraphs and list items
#   code                      a line in a monospaced font
#   row   a | b | c           a spreadsheet row (the first one is the header)
#   btn   Cancel | Save       dialog buttons, right-aligned
#   note  text                small grey text
lassign $argv pageFile theme scale geometry windowTitle

set palettes {
    light {bg #ffffff fg #1f2328 muted #59636e chrome #eef1f4 line #d0d7de accent #0969da head #f6f8fa}
    dark  {bg #1e1f22 fg #dfe1e5 muted #9aa0a6 chrome #2b2d30 line #43454a accent #6cb6ff head #26282c}
}
array set c [dict get $palettes $theme]

# Xft may already scale pixel sizes by its dpi setting on a HiDPI desktop;
# DejaVu Sans spans 1.17 times its pixel size from ascent to descent.
font create probe -family "DejaVu Sans" -size -100
set xftScale [expr {[font metrics probe -linespace] / 117.0}]
proc px {n} { global scale xftScale; return [expr {-round($n * $scale / $xftScale)}] }
proc pad {n} { global scale; return [expr {round($n * $scale)}] }

font create fH1 -family "DejaVu Sans" -size [px 30] -weight bold
font create fH2 -family "DejaVu Sans" -size [px 20] -weight bold
font create fBody -family "DejaVu Sans" -size [px 15]
font create fSmall -family "DejaVu Sans" -size [px 13]
font create fMono -family "DejaVu Sans Mono" -size [px 14]
font create fCell -family "DejaVu Sans" -size [px 14]
font create fCellHead -family "DejaVu Sans" -size [px 14] -weight bold
font create fSheetTitle -family "DejaVu Sans" -size [px 24] -weight bold

wm title . $windowTitle
wm geometry . $geometry
. configure -background $c(bg)

regexp {^(\d+)x} $geometry -> width
set wrap [expr {$width - 2 * [pad 32]}]

set f [open $pageFile]
set lines [split [read $f] "\n"]
close $f

set n 0
set sheet ""
set sheetRow 0
foreach line $lines {
    if {![regexp {^(\S+)\s+(.*)$} $line -> tag text]} continue
    set w .e[incr n]
    switch -- $tag {
        menu {
            frame $w -background $c(chrome)
            foreach word [split $text " "] {
                label $w.[incr n] -text $word -font fSmall -background $c(chrome) -foreground $c(fg)
                pack $w.$n -side left -padx [pad 8] -pady [pad 4]
            }
            pack $w -fill x
        }
        url {
            frame $w -background $c(chrome)
            label $w.u -text $text -font fSmall -anchor w -background $c(bg) -foreground $c(fg) \
                -relief solid -borderwidth 1 -padx [pad 10] -pady [pad 4]
            pack $w.u -fill x -padx [pad 12] -pady [pad 8]
            pack $w -fill x
        }
        nav {
            label $w -text $text -font fSmall -anchor w -background $c(bg) -foreground $c(accent)
            pack $w -fill x -padx [pad 32] -pady [list [pad 10] 0]
        }
        h1 {
            label $w -text $text -font fH1 -anchor w -justify left -background $c(bg) -foreground $c(fg) \
                -wraplength $wrap
            pack $w -fill x -padx [pad 32] -pady [list [pad 18] [pad 8]]
        }
        h2 {
            label $w -text $text -font fH2 -anchor w -justify left -background $c(bg) -foreground $c(fg) \
                -wraplength $wrap
            pack $w -fill x -padx [pad 32] -pady [list [pad 14] [pad 4]]
        }
        p - li {
            if {$tag eq "li"} { set text "\u2022 $text" }
            label $w -text $text -font fBody -anchor w -justify left -background $c(bg) -foreground $c(fg) \
                -wraplength $wrap
            pack $w -fill x -padx [pad [expr {$tag eq "li" ? 48 : 32}]] -pady [pad 4]
        }
        code {
            label $w -text $text -font fMono -anchor w -justify left -background $c(head) -foreground $c(fg)
            pack $w -fill x -padx [pad 32] -pady 0
        }
        note {
            label $w -text $text -font fSmall -anchor w -justify left -background $c(bg) -foreground $c(muted) \
                -wraplength $wrap
            pack $w -fill x -padx [pad 32] -pady [pad 4]
        }
        sheettitle {
            label $w -text $text -font fSheetTitle -anchor w -background $c(bg) -foreground $c(fg)
            pack $w -fill x -padx [pad 16] -pady [list [pad 12] [pad 8]]
        }
        row {
            if {$sheet eq ""} {
                set sheet $w
                frame $sheet -background $c(line)
                pack $sheet -anchor nw -padx [pad 16] -pady [pad 4]
                # The row-number gutter's header cell.
                label $sheet.corner -text "" -background $c(chrome) -font fCellHead
                grid $sheet.corner -row 0 -column 0 -sticky nsew -padx {0 1} -pady {0 1}
            }
            set col 0
            set header [expr {$sheetRow == 0}]
            if {!$header} {
                label $sheet.r$sheetRow -text $sheetRow -font fCell -background $c(chrome) \
                    -foreground $c(muted) -padx [pad 6]
                grid $sheet.r$sheetRow -row $sheetRow -column 0 -sticky nsew -padx {0 1} -pady {0 1}
            }
            foreach cell [split $text "|"] {
                incr col
                set cell [string trim $cell]
                set numeric [regexp {^[-+$€0-9.,% ]+$} $cell]
                label $sheet.c${sheetRow}_$col -text $cell \
                    -font [expr {$header ? "fCellHead" : "fCell"}] \
                    -background [expr {$header ? $c(chrome) : $c(bg)}] -foreground $c(fg) \
                    -anchor [expr {$numeric ? "e" : "w"}] -padx [pad 8] -pady [pad 3]
                grid $sheet.c${sheetRow}_$col -row $sheetRow -column $col -sticky nsew -padx {0 1} -pady {0 1}
            }
            incr sheetRow
        }
        btn {
            frame $w -background $c(bg)
            foreach b [lreverse [split $text "|"]] {
                button $w.[incr n] -text [string trim $b] -font fBody -background $c(chrome) \
                    -foreground $c(fg) -highlightthickness 0 -padx [pad 14] -pady [pad 4]
                pack $w.$n -side right -padx [pad 6]
            }
            pack $w -side bottom -fill x -padx [pad 24] -pady [pad 18]
        }
    }
}
