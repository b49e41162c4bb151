/*
 * Renders widgets through the application's style into images, in the light and dark schemes, and
 * compares sampled pixels with the design tokens. Two measures carry the checks: distance() tells
 * whether a pixel matches an expected colour, and contrast(), often by way of textContrast(),
 * tells whether text or an outline stands out from a fill sampled in the same image. Sample points
 * are fixed coordinates tied to the shot sizes, so a changed size, label or margin can move them
 * off the part they are meant to hit. The last test saves a gallery picture.
 */
#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PlimStyle.h"
#include "DesignSystem/Tokens.h"
#include "Support/Contrast.h"
#include "Support/Eventually.h"
#include "Support/WidgetShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace design;
using testsupport::contrast;
using testsupport::luminance;

namespace {

// A colour with alpha laid over an opaque one, as it shows on screen.
QColor over(QColor top, QColor bottom)
{
    // The bottom colour's alpha is ignored and the result is opaque, so this holds just for an
    // opaque bottom. Black at half alpha over white gives 0 * 0.5 + 1 * 0.5 = 0.5 in each channel.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// Sums the differences of the three 8-bit channels, from 0 for equal colours to 765 for black
// against white. Alpha is left out, so a transparent pixel has to be tested separately. A limit of
// 12 lets each channel be off by less than 4 on average.
double distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The strongest contrast any pixel inside `area` has against `fill`: the text's core.
double textContrast(const QImage &image, const QRect &area, QColor fill)
{
    // 1 is the lowest ratio two colours can have, so an area holding nothing but the fill returns
    // 1 and fails the callers' limits. Taking the maximum skips the antialiased edge pixels, which
    // blend text and fill and would understate the contrast.
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), fill));
    return best;
}

// A context menu of three rows and a separator, its second row highlighted.
QAction *fillContextMenu(QMenu &menu)
{
    // The menu owns the actions it creates here, so the returned pointer is good for as long as
    // the menu lives.
    menu.addAction(QStringLiteral("Show in Folder"));
    QAction *copy = menu.addAction(QStringLiteral("Copy Name"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Move to Trash"));
    // Highlights the row without a mouse, so a still picture shows both a selected and a plain
    // row.
    menu.setActiveAction(copy);
    return copy;
}

ColorScheme schemeOf(bool dark)
{
    return dark ? ColorScheme::dark : ColorScheme::light;
}

} // namespace

TEST(ControlStyle, PaletteTextReadsOnItsBackgroundInBothSchemes)
{
    struct Pair {
        QPalette::ColorGroup group;
        QPalette::ColorRole text;
        QPalette::ColorRole background;
        double minimum;
    };
    // Highlighted text is listed for the active and the inactive group because a palette keeps
    // separate colours for them. Disabled text is held to the lower ratio of 3.0.
    const Pair pairs[] = {
        {QPalette::Active, QPalette::WindowText, QPalette::Window, 4.5},
        {QPalette::Active, QPalette::Text, QPalette::Base, 4.5},
        {QPalette::Active, QPalette::ButtonText, QPalette::Button, 4.5},
        {QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase, 4.5},
        {QPalette::Active, QPalette::HighlightedText, QPalette::Highlight, 4.5},
        {QPalette::Inactive, QPalette::HighlightedText, QPalette::Highlight, 4.5},
        {QPalette::Active, QPalette::PlaceholderText, QPalette::Base, 4.5},
        {QPalette::Disabled, QPalette::Text, QPalette::Base, 3.0},
    };
    for (const bool dark : {false, true}) {
        const QPalette palette = plimPalette(schemeOf(dark));
        for (const Pair &pair : pairs) {
            const QColor background = palette.color(pair.group, pair.background);
            // Text colours may be translucent, so they are first laid over their background. The
            // ratio is then that of the colour that shows, not of the raw palette entry.
            EXPECT_GE(contrast(over(palette.color(pair.group, pair.text), background), background),
                      pair.minimum)
                << (dark ? "dark " : "light ") << pair.group << ' ' << pair.text << " on " << pair.background;
        }
    }
}

TEST(ControlStyle, ApplicationPaletteFollowsTheScheme)
{
    // Either test is enough: the cast needs the very same meta-object, while inherits() compares
    // class names. The test stops here on failure, since the colours below are expected from this
    // style.
    ASSERT_TRUE(qobject_cast<PlimStyle *>(QApplication::style()) ||
                QApplication::style()->inherits("design::PlimStyle"));
    for (const bool dark : {true, false}) {
        // Lives for one pass of the loop, so the palettes must be read before the closing brace.
        // Running both schemes in a row catches a palette that stays at its first colours.
        const testsupport::ShotAppearance appearance({.dark = dark});
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
                  SystemColor::windowBackground.resolve(schemeOf(dark)));
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight),
                  PlimColor::accent.resolve(schemeOf(dark)));
        QLabel label(QStringLiteral("plain"));
        EXPECT_EQ(label.palette().color(QPalette::WindowText), PlimColor::ink.resolve(schemeOf(dark)));
        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), PlimColor::ink.resolve(schemeOf(dark)));

        // A tool tip's panel is the scheme's control colour.
        QImage tip(40, 20, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory, so it is cleared before the style paints into
        // it.
        tip.fill(Qt::transparent);
        QPainter painter(&tip);
        QStyleOption option;
        option.rect = tip.rect();
        option.palette = QToolTip::palette();
        QApplication::style()->drawPrimitive(QStyle::PE_PanelTipLabel, &option, &painter);
        painter.end();
        // The point is the middle of the 40 by 20 panel, away from any rim or rounded corner.
        EXPECT_EQ(tip.pixelColor(20, 10), SystemColor::controlBackground.resolve(schemeOf(dark)));
    }
}

TEST(ControlStyle, ButtonsAreRoundedGlassWithReadableText)
{
    QPushButton button(QStringLiteral("Rename Again"));
    const QSize size(160, 32);
    for (const bool dark : {false, true}) {
        const QColor window = SystemColor::windowBackground.resolve(schemeOf(dark));
        const QImage shot = testsupport::shootWidget(button, size, {.dark = dark});
        // Rounded: the corner shows the window, not a square bezel.
        EXPECT_LT(distance(shot.pixelColor(4, 4), window), 12) << dark;
        // At x 8 the sample lies left of the text area, which starts at x 30, so it is plain fill.
        // The text is then measured against the colour really drawn under it.
        const QColor fill = shot.pixelColor(8, size.height() / 2);
        // Comparing with the flag checks both directions at once: the fill must be below 0.2 in
        // dark and at or above it in light.
        EXPECT_EQ(luminance(fill) < 0.2, dark) << fill.name().toStdString();
        EXPECT_GE(textContrast(shot, QRect(30, 6, 100, 20), fill), 4.5) << dark;
    }

    // Reduce transparency: the flat control colour, opaque.
    const QImage solid = testsupport::shootWidget(button, size, {.dark = true, .reduceTransparency = true});
    EXPECT_LT(distance(solid.pixelColor(size.width() / 2, 6), SystemColor::controlBackground.dark), 12);

    // The default button is the accent's, with its own text colour.
    button.setDefault(true);
    // Transparency stays reduced here, so the fill is opaque and can be compared directly with the
    // accent token.
    for (const bool dark : {false, true}) {
        const QImage shot =
            testsupport::shootWidget(button, size, {.dark = dark, .reduceTransparency = true});
        const QColor fill = shot.pixelColor(8, size.height() / 2);
        EXPECT_LT(distance(fill, PlimColor::accent.resolve(schemeOf(dark))), 12) << fill.name().toStdString();
        EXPECT_GE(textContrast(shot, QRect(30, 6, 100, 20), fill), 4.5) << dark;
    }
}

TEST(ControlStyle, FocusedControlsShowTheAccentRing)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Check Now"));
    auto *field = new QLineEdit;
    layout->addWidget(button);
    layout->addWidget(field);
    // A widget gets keyboard focus only in an active window, so the window is shown and activated
    // before any setFocus().
    window.show();
    window.activateWindow();
    const QColor accent = PlimColor::accent.light;
    // Compares the top edge's middle pixel with a shot taken before focus, so it measures a change
    // and not an absolute colour. The pixel must come more than 60 closer to the accent: from a
    // distance of 300 it has to drop below 240.
    const auto ringed = [&](QWidget &control, const QImage &unfocused) {
        const QPoint edge(control.width() / 2, 1);
        return distance(testsupport::shootWidget(control).pixelColor(edge), accent) <
               distance(unfocused.pixelColor(edge), accent) - 60;
    };
    // A field shows its focus however it came; a clicked button does not.
    const QImage fieldBefore = testsupport::shootWidget(*field);
    field->setFocus();
    // Focus can arrive through window system events, so the test waits for it before taking the
    // picture.
    EVENTUALLY_TRUE(field->hasFocus());
    EXPECT_TRUE(ringed(*field, fieldBefore));
    // Taken while the field still has the focus, which makes it the button's unfocused reference
    // for both checks below.
    const QImage buttonBefore = testsupport::shootWidget(*button);
    button->setFocus(Qt::MouseFocusReason);
    EVENTUALLY_TRUE(button->hasFocus());
    EXPECT_FALSE(ringed(*button, buttonBefore));
    window.setAttribute(Qt::WA_KeyboardFocusChange); // as a Tab press sets it
    // The button has kept its focus since the click; just the window's attribute changed, so the
    // ring must depend on that attribute as well as on focus.
    EXPECT_TRUE(ringed(*button, buttonBefore));
}

TEST(ControlStyle, ScrollBarsAreSlimWithoutArrowsOrGroove)
{
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.setPageStep(20);
    bar.setValue(100);
    EXPECT_EQ(bar.sizeHint().width(), int(Spacing::md));

    QStyleOptionSlider option;
    // Copies the bar's state and palette. The geometry and slider values are then set by hand,
    // because the bar has not been laid out at this size.
    option.initFrom(&bar);
    option.rect = QRect(0, 0, int(Spacing::md), 200);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 100;
    option.pageStep = 20;
    option.sliderPosition = option.sliderValue = 100;
    // An empty rectangle means the arrow takes no space and cannot be hit by a click.
    for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, &bar).isEmpty());
    const QRect handle =
        bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    // A QRect that starts at 0 and is 200 high ends at row 199. A handle ending earlier would
    // leave a gap at the maximum value.
    EXPECT_EQ(handle.bottom(), 199) << "at the end of the range the handle reaches the end of the bar";

    for (const bool dark : {false, true}) {
        const QColor window = SystemColor::windowBackground.resolve(schemeOf(dark));
        const QImage shot = testsupport::shootWidget(bar, QSize(int(Spacing::md), 200), {.dark = dark});
        // Nothing at the top (no arrow, no groove), the handle at the bottom, rounded.
        for (const int y : {2, 8, 60, 120})
            EXPECT_LT(distance(shot.pixelColor(6, y), window), 6) << dark << " y " << y;
        EXPECT_GT(distance(shot.pixelColor(6, 190), window), 30) << dark;
        // Near the corner of the last row, the pixel must be less than half as far from the window
        // colour as the handle's body is. If the body differs by 100, the corner has to stay under
        // 50; a square end would show the full 100.
        EXPECT_LT(distance(shot.pixelColor(2, 199), window), distance(shot.pixelColor(6, 190), window) / 2)
            << "rounded end";
    }
}

TEST(ControlStyle, FieldsAndCombosTakeTheSchemeAndContrastBorders)
{
    QLineEdit field;
    field.setPlaceholderText(QStringLiteral("Names and text on screen"));
    QComboBox combo;
    combo.addItems({QStringLiteral("Alt+Shift+Space"), QStringLiteral("Ctrl+Shift+F")});
    const QSize size(240, 32);
    for (const bool dark : {false, true}) {
        const QImage shot = testsupport::shootWidget(field, size, {.dark = dark});
        // x is 228, well right of the placeholder area, which ends at x 157, so the sample is bare
        // field.
        const QColor fill = shot.pixelColor(size.width() - 12, size.height() / 2);
        EXPECT_LT(distance(fill, SystemColor::controlBackground.resolve(schemeOf(dark))), 6) << dark;
        EXPECT_GE(textContrast(shot, QRect(8, 8, 150, 16), fill), 4.5) << "placeholder, " << dark;

        const QImage comboShot = testsupport::shootWidget(combo, size, {.dark = dark});
        // x is 160, between the text area, which ends at 107, and the chevron area, which starts
        // at 216.
        const QColor comboFill = comboShot.pixelColor(size.width() / 2 + 40, size.height() / 2);
        EXPECT_EQ(luminance(comboFill) < 0.2, dark) << comboFill.name().toStdString();
        EXPECT_GE(textContrast(comboShot, QRect(8, 8, 100, 16), comboFill), 4.5) << dark;
        // The area covers x 216 to 235. An arrow is asked for less contrast than text, 2.5 instead
        // of 4.5.
        EXPECT_GT(textContrast(comboShot, QRect(size.width() - 24, 8, 20, 16), comboFill), 2.5)
            << "the chevron";
    }

    // A view handed the dark palette inside a light application draws its
    // fields dark, to match the light text on them.
    field.setPalette(plimPalette(ColorScheme::dark));
    // The shot asks for light, so a dark fill can come only from the palette set on the field
    // itself.
    const QImage handed = testsupport::shootWidget(field, size, {.dark = false});
    EXPECT_LT(distance(handed.pixelColor(size.width() - 12, size.height() / 2),
                       SystemColor::controlBackground.dark),
              6);
    // An empty palette drops the field's own colours and lets it inherit again. Without this the
    // outline check below would measure a dark field against a light window.
    field.setPalette(QPalette());

    // Increase contrast strengthens the field's outline.
    const auto edgeContrast = [&](bool increase) {
        const QImage shot = testsupport::shootWidget(field, size, {.increaseContrast = increase});
        return contrast(shot.pixelColor(size.width() / 2, 2), SystemColor::windowBackground.light);
    };
    // Both shots show the same field, so the difference comes from the option alone. An outline at
    // a ratio of 1.5 would have to rise above 2.0.
    EXPECT_GT(edgeContrast(true), edgeContrast(false) + 0.5);
}

TEST(ControlStyle, MenusAreRoundedAndHighlightWithTheAccent)
{
    QMenu menu;
    QAction *copy = fillContextMenu(menu);
    // A widget is normally polished when first shown. Forcing it here lets the attribute be
    // checked before any picture is taken.
    menu.ensurePolished();
    ASSERT_TRUE(menu.testAttribute(Qt::WA_TranslucentBackground));
    for (const bool dark : {false, true}) {
        const QImage shot = testsupport::shootWidget(menu, menu.sizeHint(), {.dark = dark});
        EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0) << "rounded corner";
        // Row rectangles are in menu coordinates, and the shot has the menu's own size, so they
        // serve as image coordinates too.
        const QRect row = menu.actionGeometry(copy);
        EXPECT_LT(distance(shot.pixelColor(row.left() + 4, row.center().y()),
                           PlimColor::accent.resolve(schemeOf(dark))),
                  12);
        // The first action is not the active one. Near its right end, past the label, the menu's
        // plain background shows.
        const QRect plain = menu.actionGeometry(menu.actions().first());
        EXPECT_LT(distance(shot.pixelColor(plain.right() - 4, plain.center().y()),
                           SystemColor::controlBackground.resolve(schemeOf(dark))),
                  6);
    }
}

TEST(ControlStyle, RoundedMenusAreOutlinedAroundTheirCornersWithIncreasedContrast)
{
    QMenu menu;
    fillContextMenu(menu);
    menu.ensurePolished();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage shot =
            testsupport::shootWidget(menu, menu.sizeHint(), {.dark = dark, .increaseContrast = true});
        const QRect plain = menu.actionGeometry(menu.actions().first());
        const QColor fill = shot.pixelColor(plain.right() - 4, plain.center().y());
        const double edge = contrast(shot.pixelColor(0, shot.height() / 2), fill);
        // The corner checks rely on there being an outline at all, so the test ends here if the
        // straight edge has none.
        ASSERT_GT(edge, 1.5) << "the straight edge is outlined";
        // Along each corner's diagonal the outline crosses the arc.
        const int last = shot.width() - 1;
        const int bottom = shot.height() - 1;
        // Each entry holds a corner and the step that leads inwards from it. For a menu 200 wide
        // the top right corner is (199, 0) with step (-1, 1), so i = 3 looks at (196, 3).
        for (const auto &[x0, y0, dx, dy] :
             {std::tuple{0, 0, 1, 1}, std::tuple{last, 0, -1, 1}, std::tuple{0, bottom, 1, -1},
              std::tuple{last, bottom, -1, -1}}) {
            double strongest = 1;
            for (int i = 1; i < 8; ++i) {
                const QColor pixel = shot.pixelColor(x0 + dx * i, y0 + dy * i);
                // Partly transparent pixels outside the arc are skipped, because their colour
                // without the alpha could pass for an outline. If no opaque pixel differs from the
                // fill, strongest stays at 1 and the check fails.
                if (pixel.alpha() == 255)
                    strongest = std::max(strongest, contrast(pixel, fill));
            }
            // Antialiased along the curve, so fainter than the straight edge,
            // but there; where the corner is left out it is the fill itself.
            EXPECT_GT(strongest, 1.25) << "corner at " << x0 << "," << y0;
        }
    }
}

TEST(ControlStyle, CheckMarksAreAccentFilled)
{
    QCheckBox check(QStringLiteral("Launch at login"));
    QRadioButton radio(QStringLiteral("Dark"));
    // The casts give both entries one type, which the braced list needs for the loop.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(&check), static_cast<QAbstractButton *>(&radio)}) {
        button->setChecked(true);
        for (const bool dark : {false, true}) {
            const QImage shot = testsupport::shootWidget(*button, QSize(160, 24), {.dark = dark});
            const QColor accent = PlimColor::accent.resolve(schemeOf(dark));
            int accentPixels = 0;
            // Counts near-accent pixels over the full height of the leftmost columns, where the
            // indicator sits. Each match adds 1, so a filled block of 8 by 8, 64 pixels, passes,
            // while a bare outline or a small dot can fall short.
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < int(Spacing::lg); ++x)
                    accentPixels += distance(shot.pixelColor(x, y), accent) < 30;
            EXPECT_GT(accentPixels, 60) << button->metaObject()->className() << ' ' << dark;
        }
    }
}

TEST(ControlStyle, ProgressBarsFillTheirShareWithTheAccent)
{
    QProgressBar bar;
    // The text would otherwise put its own pixels near the middle of the bar, where the unfilled
    // track is sampled.
    bar.setTextVisible(false);
    bar.setRange(0, 4);
    bar.setValue(1);
    const QSize size(200, 24);
    for (const bool dark : {false, true}) {
        const QColor accent = PlimColor::accent.resolve(schemeOf(dark));
        // One step of four fills about 200 / 4 = 50 pixels, so x 30 lies inside the filled share
        // and x 100 beyond it.
        const QImage shot = testsupport::shootWidget(bar, size, {.dark = dark});
        const int middle = size.height() / 2;
        EXPECT_LT(distance(shot.pixelColor(30, middle), accent), 12) << dark;
        EXPECT_GT(distance(shot.pixelColor(size.width() / 2, middle), accent), 60) << dark;
        // Row 1 lies near the bar's upper edge. A difference from the middle row shows that the
        // unfilled part is drawn and not left blank.
        EXPECT_GT(distance(shot.pixelColor(size.width() / 2, middle), shot.pixelColor(size.width() / 2, 1)),
                  3)
            << "the rest of the track shows";
    }
    bar.setValue(0);
    // At zero even x 4 must be free of accent, which rules out a rounded stub of minimum width.
    const QImage empty = testsupport::shootWidget(bar, size, {.dark = true});
    EXPECT_GT(distance(empty.pixelColor(4, size.height() / 2), PlimColor::accent.dark), 60) << "nothing done";
}

// Every styled control in one picture, for people to look at.
TEST(ControlStyle, WritesTheControlsPicture)
{
    QWidget gallery;
    // The layout belongs to the gallery and hands it every widget added below, so none of them is
    // deleted by hand.
    auto *grid = new QGridLayout(&gallery);
    grid->setContentsMargins(int(Spacing::lg), int(Spacing::lg), int(Spacing::lg), int(Spacing::lg));
    grid->setSpacing(int(Spacing::md));
    auto *normal = new QPushButton(QStringLiteral("Rename Again"));
    auto *prominent = new QPushButton(QStringLiteral("Open Settings"));
    prominent->setDefault(true);
    auto *disabled = new QPushButton(QStringLiteral("Undo"));
    disabled->setEnabled(false);
    grid->addWidget(normal, 0, 0);
    grid->addWidget(prominent, 0, 1);
    grid->addWidget(disabled, 0, 2);
    auto *search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Names and text on screen"));
    auto *name = new QLineEdit(QStringLiteral("Quarterly Budget Review"));
    grid->addWidget(search, 1, 0, 1, 2);
    grid->addWidget(name, 2, 0, 1, 2);
    auto *combo = new QComboBox;
    combo->addItem(QStringLiteral("Alt+Shift+Space"));
    grid->addWidget(combo, 1, 2);
    auto *check = new QCheckBox(QStringLiteral("Launch at login"));
    check->setChecked(true);
    grid->addWidget(check, 3, 0);
    grid->addWidget(new QCheckBox(QStringLiteral("Play sounds")), 3, 1);
    auto *radio = new QRadioButton(QStringLiteral("Dark"));
    radio->setChecked(true);
    grid->addWidget(radio, 3, 2);
    auto *horizontal = new QScrollBar(Qt::Horizontal);
    horizontal->setRange(0, 100);
    horizontal->setPageStep(30);
    grid->addWidget(horizontal, 4, 0, 1, 3);
    auto *vertical = new QScrollBar(Qt::Vertical);
    vertical->setRange(0, 100);
    vertical->setPageStep(40);
    vertical->setValue(40);
    // Spans all six rows in a column of its own, so the vertical bar is as tall as the rest of the
    // grid.
    grid->addWidget(vertical, 0, 3, 6, 1);
    auto *progress = new QProgressBar;
    progress->setTextVisible(false);
    progress->setRange(0, 4);
    progress->setValue(3);
    grid->addWidget(progress, 5, 2);
    auto *select = new QToolButton;
    select->setText(QStringLiteral("Select"));
    select->setPopupMode(QToolButton::InstantPopup);
    select->setMenu(new QMenu(select));
    grid->addWidget(select, 2, 2);
    // A menu is a window of its own and cannot sit in the grid, so this label shows a picture of
    // it.
    auto *menuPicture = new QLabel;
    grid->addWidget(menuPicture, 5, 0, 1, 2);

    QMenu menu;
    fillContextMenu(menu);

    // The loop variable hides the contrast() function inside this block.
    for (const bool contrast : {false, true}) {
        for (const bool dark : {false, true}) {
            const testsupport::ShotOptions options{.dark = dark, .increaseContrast = contrast};
            // The menu is shot again with the same options before each gallery picture, so both
            // show the same scheme and contrast.
            menuPicture->setPixmap(
                QPixmap::fromImage(testsupport::shootWidget(menu, menu.sizeHint(), options)));
            testsupport::writeWidgetShot(gallery, QSize(560, 360), options, QStringLiteral("style-controls"));
        }
    }
    EXPECT_TRUE(QFile::exists(testsupport::artifactPath(QStringLiteral("style-controls-dark.png"))));
}
