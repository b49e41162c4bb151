/*
 * Checks the small widgets of the design system by their state and by the pixels they draw. Most
 * tests build a widget, then render it through the testsupport helpers in the light and dark
 * schemes and sample chosen points of the images. Widgets that are shown get WA_DontShowOnScreen,
 * so they are laid out and count as visible without a window appearing. ArtFolder replaces the
 * folder the pictures are looked up in while it lives, so tests that need certain pictures create
 * it before the view.
 */
#include "DesignSystem/Assets.h"
#include "DesignSystem/Badges.h"
#include "DesignSystem/BannerView.h"
#include "DesignSystem/CapsuleSearchField.h"
#include "DesignSystem/EmptyStateView.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/KeyCap.h"
#include "DesignSystem/MascotView.h"
#include "DesignSystem/Palette.h"
#include "Support/Contrast.h"
#include "Support/WidgetShots.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace design;

namespace {

// Which of our pictures exist, for one test.
class ArtFolder {
public:
    // Copies only the named pictures from the built-in resources into a temporary folder and makes
    // that the image folder. A picture that is not named is missing for as long as this object
    // lives.
    explicit ArtFolder(const QStringList &names)
    {
        for (const QString &name : names)
            QFile::copy(QStringLiteral(":/assets/") + name + QStringLiteral(".svg"),
                        m_dir.filePath(name + QStringLiteral(".svg")));
        setImageFolderForTesting(m_dir.path());
    }
    // The override is lifted in the destructor body, which runs before m_dir is destroyed and its
    // folder deleted, so lookups never point at a removed folder.
    ~ArtFolder() { setImageFolderForTesting({}); }

private:
    QTemporaryDir m_dir;
};

// Compares channel by channel, since blending and rounding can shift a painted colour by a step or
// two. Alpha is ignored.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(SearchField, ClearButtonOnlyWhileThereIsText)
{
    CapsuleSearchField field(QStringLiteral("Search"), 36, design::font(TextStyle::body));
    // isVisible is true only for a widget whose parents are shown, so without show() below the
    // checks on the clear button could not succeed.
    field.setAttribute(Qt::WA_DontShowOnScreen);
    field.resize(300, 36);
    field.show();
    QSignalSpy changes(&field, &CapsuleSearchField::textChanged);
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_EQ(field.lineEdit()->accessibleName(), QStringLiteral("Search screenshots"));
    EXPECT_EQ(field.clearButton()->accessibleName(), QStringLiteral("Clear search"));
    EXPECT_EQ(field.height(), 36);

    QTest::keyClicks(field.lineEdit(), QStringLiteral("r"));
    EXPECT_TRUE(field.clearButton()->isVisible());
    EXPECT_EQ(field.text(), QStringLiteral("r"));
    const auto [light, dark] =
        testsupport::writeLightAndDark(field, {300, 36}, QStringLiteral("search-field"));
    // Glass capsule: the corners stay outside it.
    EXPECT_EQ(light.pixelColor(0, 0), SystemColor::windowBackground.light);
    EXPECT_EQ(dark.pixelColor(0, 0), SystemColor::windowBackground.dark);
    // The point (150, 18) is the middle of the 300 by 36 field, where the capsule's fill must
    // differ from the bare window.
    EXPECT_NE(dark.pixelColor(150, 18), SystemColor::windowBackground.dark);
    // The typed text is drawn in the ink of each scheme: dark on light, light on dark.
    const QRect typed = field.lineEdit()->geometry();
    // Each value starts at the opposite extreme, so the first pixel replaces it. Extremes are used
    // because the smoothed edges of a glyph mix ink with background, and only the core of a stroke
    // comes near the full ink.
    int darkest = 255, lightest = 0;
    for (int x = typed.left(); x < typed.left() + 24; ++x) {
        for (int y = typed.top(); y < typed.bottom(); ++y) {
            darkest = std::min(darkest, qGray(light.pixel(x, y)));
            lightest = std::max(lightest, qGray(dark.pixel(x, y)));
        }
    }
    // The light scheme's ink has a gray value of about 45 and the dark scheme's about 234. The
    // limits of 100 and 170 leave room for thin, smoothed strokes.
    EXPECT_LT(darkest, 100);
    EXPECT_GT(lightest, 170);

    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_FALSE(field.clearButton()->isVisible());
    // One change for the typed letter and one for clearing. The assertion stops the test here if
    // the count is wrong, before last() could be called on an empty list.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.last().first().toString(), QString());

    // Text set from code must also bring the clear button back, and markup stays as typed.
    field.setText(QStringLiteral("<b>receipt</b>"));
    EXPECT_TRUE(field.clearButton()->isVisible());
    EXPECT_EQ(field.lineEdit()->text(), QStringLiteral("<b>receipt</b>"));
}

TEST(EmptyState, PictureFallsBackFromMascotToArtToSymbol)
{
    using Picture = EmptyStateView::Picture;
    const QStringList everything{QStringLiteral("MascotIdle"), QStringLiteral("MascotSearching"),
                                 QStringLiteral("MascotOops"), QStringLiteral("EmptyCloud")};
    // Here given is the pose the caller asks for, and pose is what the view must report. The
    // reported pose follows from the symbol or the request, not from what could be drawn: with
    // only EmptyCloud present, magnifyingglass still reports searching although it shows the plain
    // symbol.
    const struct {
        QStringList art;
        const char *symbol;
        std::optional<MascotPose> given;
        Picture expected;
        std::optional<MascotPose> pose;
    } cases[] = {
        {everything, "cloud", std::nullopt, Picture::mascot, MascotPose::idle},
        {{QStringLiteral("EmptyCloud")}, "cloud", std::nullopt, Picture::emptyCloud, MascotPose::idle},
        {{}, "cloud", std::nullopt, Picture::symbol, MascotPose::idle},
        {everything, "magnifyingglass", std::nullopt, Picture::mascot, MascotPose::searching},
        {everything, "trash", std::nullopt, Picture::symbol, std::nullopt},
        {everything, "cloud", MascotPose::oops, Picture::mascot, MascotPose::oops},
        {everything, "magnifyingglass", MascotPose::oops, Picture::mascot, MascotPose::oops},
        {{QStringLiteral("EmptyCloud")},
         "magnifyingglass",
         std::nullopt,
         Picture::symbol,
         MascotPose::searching},
    };
    for (const auto &c : cases) {
        // Made before the view so that the folder is in place when the view picks its picture, and
        // destroyed after it.
        const ArtFolder art(c.art);
        const EmptyStateView view(QLatin1String(c.symbol), QStringLiteral("Nothing here"),
                                  QStringLiteral("Yet."), c.given);
        EXPECT_EQ(view.picture(), c.expected) << c.symbol << ' ' << c.art.size();
        EXPECT_EQ(view.mascot(), c.pose) << c.symbol;
        // The size gives a second sign of which picture was really built: 84 by 84 for the mascot,
        // 88 by 60 for the cloud art, 28 by 28 for a symbol.
        const QSize expectedSize = c.expected == Picture::mascot       ? QSize(84, 84)
                                   : c.expected == Picture::emptyCloud ? QSize(88, 60)
                                                                       : QSize(28, 28);
        EXPECT_EQ(view.pictureWidget()->size(), expectedSize) << c.symbol;
    }
}

TEST(EmptyState, ShowsItsTextsVerbatimAsOneElement)
{
    EmptyStateView view(QStringLiteral("cloud"), QStringLiteral("No <i>screenshots</i>"),
                        QStringLiteral("Take one with Print Screen and Plimvale names it."));
    EXPECT_EQ(view.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.messageLabel()->textFormat(), Qt::PlainText);
    // A screen reader gets a single string: the description of the picture, then title and
    // message, joined by commas. The tags stay in it because the title is plain text.
    EXPECT_EQ(view.accessibleName(),
              QStringLiteral("Plim, the Plimvale cloud, waving, No <i>screenshots</i>, "
                             "Take one with Print Screen and Plimvale names it."));
    const auto [light, dark] =
        testsupport::writeLightAndDark(view, {320, 260}, QStringLiteral("empty-state"));
    // Dark text on the light window, light text on the dark one.
    const QRect title = view.titleLabel()->geometry();
    // Only the row through the middle of the title is scanned, which crosses the strokes of its
    // letters. The darkest and lightest pixels found there stand for the text colour.
    int darkest = 255, lightest = 0;
    for (int x = title.left(); x < title.right(); ++x) {
        darkest = std::min(darkest, qGray(light.pixel(x, title.center().y())));
        lightest = std::max(lightest, qGray(dark.pixel(x, title.center().y())));
    }
    EXPECT_LT(darkest, 90);
    EXPECT_GT(lightest, 180);
}

TEST(Banner, LongTextWrapsAndTheActionStaysAtTheEnd)
{
    auto *action = new QPushButton(QStringLiteral("Open Settings"));
    BannerView banner(QStringLiteral("exclamationmark.triangle"),
                      QStringLiteral("The local model is not available, so names come from the text on each "
                                     "screenshot. Start the model server to get better names."),
                      action);
    // A single word without an action gives the height of a one-line banner, to compare the
    // wrapped one with.
    BannerView shortBanner(QStringLiteral("exclamationmark.triangle"), QStringLiteral("Paused"), nullptr);
    const int width = 360;
    for (QWidget *shown : {static_cast<QWidget *>(&banner), static_cast<QWidget *>(&shortBanner)}) {
        shown->setAttribute(Qt::WA_DontShowOnScreen);
        shown->show();
    }
    // Without height-for-width a widget answers -1, and the measurements below would mean nothing,
    // so the test stops here.
    ASSERT_TRUE(banner.hasHeightForWidth());
    const int height = banner.heightForWidth(width);
    EXPECT_GT(height, shortBanner.heightForWidth(width) + 10); // several lines, none cut
    const auto [light, dark] =
        testsupport::writeLightAndDark(banner, {width, height}, QStringLiteral("banner"));
    const QRect text = banner.textLabel()->geometry();
    const QRect button = action->geometry();
    EXPECT_GE(button.left() - text.right(), 4);
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a banner 360
    // wide, a button whose right() is 347 leaves 360 - 347 - 1 = 12 pixels.
    EXPECT_EQ(banner.width() - button.right() - 1, 12);
    // The label must be at least as tall as its text needs at the width it was really given, or
    // the last line would be clipped.
    EXPECT_GE(text.height(), banner.textLabel()->heightForWidth(text.width()));
    EXPECT_EQ(banner.textLabel()->textFormat(), Qt::PlainText);
    // Control glass with 12 px corners: the window shows at the corner, glass in the middle.
    EXPECT_EQ(dark.pixelColor(0, 0), SystemColor::windowBackground.dark);
    EXPECT_GT(qGray(dark.pixel(width / 2, height / 2)), qGray(SystemColor::windowBackground.dark.rgb()) + 8);
}

TEST(KeyCap, AtLeast22By20AndWiderForLongLabels)
{
    const struct {
        const char *key;
        bool wider;
    } cases[] = {{"K", false}, {"A", false}, {"Space", true}, {"Alt+Shift+Space", true}};
    for (const auto &c : cases) {
        const KeyCap cap(QString::fromUtf8(c.key));
        const QSize size = cap.sizeHint();
        EXPECT_GE(size.width(), 22) << c.key;
        EXPECT_GE(size.height(), 20) << c.key;
        // Together with the lower bound above, this pins single letters to exactly 22 wide; only
        // longer labels may grow past it.
        EXPECT_EQ(size.width() > 22, c.wider) << c.key;
    }
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    for (const char *key : {"Alt", "Shift", "Space", "K"})
        layout->addWidget(new KeyCap(QLatin1String(key)));
    layout->addStretch();
    // Nothing in the pictures is compared; this shows that caps of different widths render side by
    // side in both schemes.
    const auto [light, dark] = testsupport::writeLightAndDark(row, {220, 44}, QStringLiteral("key-caps"));
    EXPECT_FALSE(light.isNull() || dark.isNull());
}

TEST(Badges, CategoryIsCapitalizedWordByWord)
{
    // The rest of each word is lowered, so RECEIPT becomes Receipt. A hyphen starts a new word
    // just as a space does, and empty text stays empty.
    const std::pair<const char *, const char *> cases[] = {
        {"other", "Other"}, {"receipt", "Receipt"},       {"RECEIPT", "Receipt"}, {"two words", "Two Words"},
        {"", ""},           {"mIxEd-case", "Mixed-Case"},
    };
    for (const auto &[raw, shown] : cases)
        EXPECT_EQ(CategoryBadge::capitalized(QLatin1String(raw)), QLatin1String(shown)) << raw;
}

TEST(Badges, SizesColoursAndLabels)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *category = new CategoryBadge(QStringLiteral("receipt"));
    auto *sensitive = new SensitiveBadge;
    layout->addWidget(category);
    layout->addWidget(sensitive);
    layout->addStretch();
    EXPECT_EQ(category->height(), 20);
    EXPECT_EQ(sensitive->height(), 20);
    EXPECT_EQ(category->shownText(), QStringLiteral("Receipt"));
    EXPECT_EQ(sensitive->accessibleName(), QStringLiteral("Contains sensitive information"));

    for (const bool dark : {false, true}) {
        // The same mid-blue backdrop serves both schemes, so the glass can be compared with a
        // known gray value of about 110.
        const QImage shot = testsupport::writeWidgetShot(
            row, {240, 40}, {.dark = dark, .background = QColor(90, 110, 160)}, QStringLiteral("badges"));
        // Four pixels in from the right edge and halfway down the 20 pixel badge, to meet the fill
        // and not the label.
        const QPoint inside = sensitive->geometry().topLeft() + QPoint(sensitive->width() - 4, 10);
        EXPECT_TRUE(near(shot.pixelColor(inside),
                         PlimColor::orange.resolve(dark ? ColorScheme::dark : ColorScheme::light)));
        // Clear glass darkens what lies below it.
        const QPoint onGlass = category->geometry().topLeft() + QPoint(4, 10);
        EXPECT_LT(qGray(shot.pixel(onGlass)), qGray(QColor(90, 110, 160).rgb()));
    }
}

// Over a light thumbnail the clear glass's shade leaves white text faint: the
// badge then fills solid, and its text reads at 4.5:1 or better over any backdrop.
TEST(Badges, CategoryReadsOverLightAndDarkThumbnails)
{
    const QString text = QStringLiteral("Receipt");
    const QSize size = CategoryBadge::sizeFor(text);
    for (const QColor &under : {QColor(Qt::white), QColor(0xF2, 0xE8, 0xC8), QColor(0x9A, 0xB4, 0xD8),
                                QColor(0x30, 0x36, 0x48), QColor(Qt::black)}) {
        SCOPED_TRACE(under.name().toStdString());
        // Twice the pixels at a ratio of 2 cover the same logical size as the badge, like a
        // thumbnail on a high-density screen.
        QImage backdrop(size * 2, QImage::Format_ARGB32_Premultiplied);
        backdrop.setDevicePixelRatio(2);
        backdrop.fill(under);
        ResolvedAppearance look;
        look.translucencyAvailable = true;
        // The decision is made first and handed to paint through the appearance. Paint alone is
        // not told what lies below, so a caller that skips this step gets clear glass on white
        // too.
        if (CategoryBadge::needsSolidFill(backdrop, QRect(QPoint(0, 0), size)))
            look.reduceTransparencyOverride = true;
        // This image has a ratio of 1, so the sample point below can be given directly in badge
        // coordinates.
        QImage shot(size, QImage::Format_ARGB32_Premultiplied);
        shot.fill(under);
        QPainter painter(&shot);
        CategoryBadge::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), text, look);
        // Painting must be over before the pixels are read.
        painter.end();
        // The fill beside the text, at the badge's left padding.
        const QColor fill = shot.pixelColor(3, size.height() / 2);
        EXPECT_GE(testsupport::contrast(Qt::white, fill), 4.5) << fill.name().toStdString();
    }
    // With no picture there is nothing to measure, and the badge keeps its glass.
    EXPECT_FALSE(CategoryBadge::needsSolidFill(QImage(), QRect(0, 0, 40, 20)));
}
