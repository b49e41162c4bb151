#pragma once

#include <QImage>
#include <QRect>

#include <array>

// What counts as ink and what as background, for every step that looks at a
// capture's grey levels: how far a pixel must lie from its background's
// level, by what it is judged, and how a background's level is taken.
namespace namer {

// The layout's black-and-white images show ink below this level.
constexpr int kLayoutInkBelow = 128;

// A column of a line's cut holds text where a pixel lies further from its
// row's background than faint text, a disabled label or a low-contrast
// separator do.
constexpr int kFaintInk = 24;

// A window's border and its title bar's lower edge differ from what lies
// beside them by at least this many grey levels; text and photos rarely
// keep such a step over a long straight run.
constexpr int kFrameEdgeStep = 18;

// A title bar's text against the bar's level: a theme's bar text is set
// with less contrast than a page's.
constexpr int kTitleBarInk = 40;

// How far a pixel's grey level lies from the background's for it to be text:
// anti-aliased edges lie between the two and do not count. On a near-black
// background (a dark theme) it is what the layout takes for ink.
constexpr int kStandsOut = 48;

// Coloured backgrounds (banners, buttons, headers) lie this far from black
// and white; a page, a terminal or a desktop of near black or near white
// keeps the threshold's verdict.
constexpr int kColouredLow = 56;

// A letter lost beside a line's box stands this far from the line's
// background: the anti-aliased edge of a neighbour's letter does not.
constexpr int kLostLetterInk = 60;

// How far a pixel lies from a coloured background's level to be ink in the
// layout's image: about half the contrast of white text on a banner or a
// button, so that the anti-aliased edges of its letters stay apart.
constexpr int kInkContrast = 80;

// The grey levels of `area` of an 8-bit grey image, and the background's:
// the level that most of the area shows (its median).
struct GreyLevels {
    std::array<int, 256> histogram{};
    int background = 0;
};

GreyLevels greyLevels(const QImage &grey, QRect area);

// The background's level of `area`: greyLevels(grey, area).background.
int backgroundLevel(const QImage &grey, QRect area);

// Whether `level` stands further than `contrast` from `background`.
constexpr bool isInk(int level, int background, int contrast)
{
    return (level > background ? level - background : background - level) > contrast;
}

} // namespace namer
