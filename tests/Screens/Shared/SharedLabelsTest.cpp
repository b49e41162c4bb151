/*
 * Feeds fixed times, names and probe results to the label functions and compares the whole strings
 * they return, then paints one tinted button and measures its contrast. The functions that depend
 * on time take now as an argument and get testsupport::referenceNow(), so the results don't hang
 * on the clock. The wait test ties two functions together: it moves now on by the wait that one
 * returns and rereads the text from the other. Table rows stream their input into the failure
 * message where the expected text alone wouldn't identify them.
 */
#include "Screens/Shared/ScreenshotLabels.h"

#include "DesignSystem/Palette.h"
#include "Screens/Shared/GlassButton.h"
#include "Screens/Shared/LocalModelLine.h"

#include "Screens/Shared/ScreenTestSupport.h"
#include "Support/Contrast.h"
#include "Support/QtPrinters.h"
#include "Support/WidgetShots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using screens::ageText;
using screens::nameStem;
using screens::screenshotAccessibilityLabel;

namespace {

// Ages round down to whole units: 3599 s holds 59 whole minutes and reads "59 min", and one second
// more gives "1 hr". Days are the largest unit, so 400 days stay "400 d". A date ahead of now, as
// with -3600, reads "now" instead of a negative age.
TEST(SharedLabels, AgeTextFollowsItsUnitBoundaries)
{
    const QDateTime now = testsupport::referenceNow();
    const struct {
        qint64 secondsAgo;
        const char *expected;
    } cases[] = {
        {0, "now"},     {59, "now"},      {-3600, "now"}, {60, "1 min"},        {3599, "59 min"},
        {3600, "1 hr"}, {86399, "23 hr"}, {86400, "1 d"}, {30 * 86400, "30 d"}, {400 * 86400, "400 d"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ageText(now.addSecs(-c.secondsAgo), now), QString::fromLatin1(c.expected))
            << c.secondsAgo << " s";
    // No date and an invalid date differ: nullopt gives empty text, a null QDateTime gives "now".
    EXPECT_EQ(ageText(std::nullopt, now), QString());
    EXPECT_EQ(ageText(QDateTime(), now), QStringLiteral("now"));
}

TEST(SharedLabels, StemDropsOnlyTheLastExtension)
{
    // The cut is at the last dot, so the inner dot stays. A name whose only dot comes first is
    // kept whole, since cutting there would leave nothing.
    EXPECT_EQ(nameStem(QStringLiteral("a.b.png")), QStringLiteral("a.b"));
    EXPECT_EQ(nameStem(QStringLiteral("Invoice March")), QStringLiteral("Invoice March"));
    EXPECT_EQ(nameStem(QStringLiteral(".hidden")), QStringLiteral(".hidden"));
    EXPECT_EQ(nameStem(QStringLiteral("")), QStringLiteral(""));
}

TEST(SharedLabels, AccessibilityLabelSpeaksRenamedPartsOnlyForRenamedScreenshots)
{
    const QDateTime now = testsupport::referenceNow();
    store::Screenshot shot =
        testsupport::renamedShot(1, QStringLiteral("Screenshot 2026.png"), QStringLiteral("a.b.png"), 300);
    EXPECT_EQ(screenshotAccessibilityLabel(shot, now),
              QStringLiteral("a.b, renamed 5 minutes ago, was Screenshot 2026"));

    // A fallbackNamed screenshot still speaks the renamed parts, and their age follows
    // processedAt. A non-empty sensitiveKinds adds the closing words without naming the kind.
    shot.sensitiveKinds = QStringLiteral("card");
    shot.status = store::ScreenshotStatus::fallbackNamed;
    shot.processedAt = now.addSecs(-3600);
    EXPECT_EQ(screenshotAccessibilityLabel(shot, now),
              QStringLiteral("a.b, renamed 1 hour ago, was Screenshot 2026, contains sensitive information"));

    shot.processedAt.reset();
    EXPECT_EQ(screenshotAccessibilityLabel(shot, now),
              QStringLiteral("a.b, renamed , was Screenshot 2026, contains sensitive information"));

    // These statuses drop the age and the old name although the record still holds them. Each pass
    // clears sensitiveKinds first, because the pass before left it filled.
    for (auto status : {store::ScreenshotStatus::pending, store::ScreenshotStatus::failed,
                        store::ScreenshotStatus::reverted}) {
        shot.status = status;
        shot.sensitiveKinds.clear();
        EXPECT_EQ(screenshotAccessibilityLabel(shot, now), QStringLiteral("a.b"));
        shot.sensitiveKinds = QStringLiteral("otp");
        EXPECT_EQ(screenshotAccessibilityLabel(shot, now),
                  QStringLiteral("a.b, contains sensitive information"));
    }
}

TEST(SharedLabels, RelativeTimeUsesTheLargestWholeUnit)
{
    const QDateTime now = testsupport::referenceNow();
    // Positive seconds lie in the past, negative ones ahead. 15 days are two whole weeks and a day
    // over, so the text says two weeks, not 15 days.
    const struct {
        qint64 secondsAgo;
        const char *expected;
    } cases[] = {
        {1, "1 second ago"},  {45, "45 seconds ago"},      {60, "1 minute ago"},   {7200, "2 hours ago"},
        {86400, "1 day ago"}, {15 * 86400, "2 weeks ago"}, {-120, "in 2 minutes"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(screens::relativeTimeText(now.addSecs(-c.secondsAgo), now),
                  QString::fromLatin1(c.expected));
}

// The wait ends exactly when the text first reads otherwise, across a unit's
// end, a year that is no whole count of months, and counting down to a date
// ahead.
TEST(SharedLabels, RelativeTimeChangesWhenTheWaitEnds)
{
    const QDateTime now = testsupport::referenceNow();
    // Waits are in milliseconds. At 59500 the minute is full after 500. Ahead of now, the count
    // drops only when less than the whole unit remains: 120500 needs 501 to reach 119999. From
    // -500 the text holds through zero until a full second has passed, 500 + 1000. 31104000000 is
    // 360 days, and five more make 365; nine days also wait five, to reach two weeks.
    const struct {
        qint64 msecsAgo;
        qint64 wait;
    } cases[] = {
        {0, 1000},           {59500, 500},          {61000, 59000},      {3599000, 1000},
        {-500, 1500},        {-120500, 501},        {-1500, 501},        {31104000000, 432000000},
        {86400000 * 9, 432000000},
    };
    for (const auto &c : cases) {
        const QDateTime date = now.addMSecs(-c.msecsAgo);
        const std::optional<qint64> wait = screens::msecsUntilRelativeTimeChanges(date, now);
        ASSERT_TRUE(wait.has_value()) << c.msecsAgo;
        EXPECT_EQ(*wait, c.wait) << c.msecsAgo;
        // Checking both the last millisecond of the wait and its end makes a wait that is too
        // short fail as well as one that is too long.
        const QString before = screens::relativeTimeText(date, now.addMSecs(*wait - 1));
        EXPECT_EQ(before, screens::relativeTimeText(date, now)) << c.msecsAgo;
        EXPECT_NE(screens::relativeTimeText(date, now.addMSecs(*wait)), before) << c.msecsAgo;
    }
    EXPECT_EQ(screens::msecsUntilRelativeTimeChanges(QDateTime(), now), std::nullopt);
}

// The local model's line names the model and server, says whether it
// answers, and how to start one when it does not.
TEST(SharedLabels, LocalModelLineTellsWhatTheProbeFound)
{
    platform::ModelConfig config;
    config.host = QUrl(QStringLiteral("http://127.0.0.1:11500"));
    config.model = QStringLiteral("moondream");
    // The optional around the result lets the table also hold nullopt, for a probe that has not
    // reported yet. When available is false, the reason picks the wording.
    const auto status = [](bool available, std::optional<QString> reason) {
        namer::ModelStatus s;
        s.available = available;
        s.unavailableReason = std::move(reason);
        return std::optional(s);
    };
    const struct {
        std::optional<namer::ModelStatus> status;
        const char16_t *line;
    } cases[] = {
        {std::nullopt, u"Local model moondream at 127.0.0.1:11500: asking whether it answers\u2026"},
        {status(true, std::nullopt),
         u"Local model moondream at 127.0.0.1:11500 answers and names your screenshots."},
        {status(false, QStringLiteral("appleIntelligenceNotEnabled")),
         u"Nothing answers at 127.0.0.1:11500, so moondream isn\u2019t used. "
         u"Start one: ollama serve & ollama pull moondream"},
        {status(false, QStringLiteral("modelNotReady")),
         u"127.0.0.1:11500 answers, but moondream isn\u2019t ready yet. "
         u"Start one: ollama serve & ollama pull moondream"},
        {status(false, QStringLiteral("deviceNotEligible")),
         u"127.0.0.1:11500 isn\u2019t on this computer, so moondream is never asked; names come from the "
         u"text on screen."},
    };
    // The expected lines hold curly apostrophes and an ellipsis, which Latin-1 lacks, so they are
    // UTF-16 literals.
    for (const auto &c : cases)
        EXPECT_EQ(screens::localModelLine(config, c.status), QString::fromUtf16(c.line));
}

} // namespace

// A prominent button tinted with a colour of its own (the cleanup's red
// "Move N to Trash") draws a white label on it in both schemes: about 3.8:1 on
// the red glass in each, where a dark label falls under that in the dark one.
TEST(TintedProminentButton, LabelReadsOnItsFillInBothSchemes)
{
    screens::GlassButton button(QStringLiteral("Move 12 to Trash"), screens::GlassButton::Style::prominent);
    button.setSymbol(QStringLiteral("trash"));
    button.setTint(design::PlimColor::red);
    const QSize size(220, 36);
    const auto [light, dark] = testsupport::writeLightAndDark(button, size, QStringLiteral("trash-button"));
    for (const auto &[scheme, shot] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
        SCOPED_TRACE(scheme);
        // The fill beside the symbol, clear of the edge and the label.
        const QColor fill = shot.pixelColor(14, size.height() / 2);
        // Antialiased glyph edges blend into the fill, so the strongest contrast found stands for
        // the label's own colour. At 220 by 36 the scan covers x from 110 to 199 and y from 8 to
        // 27, inside the button's edge.
        double strongest = 0;
        for (int y = 8; y < size.height() - 8; ++y)
            for (int x = size.width() / 2; x < size.width() - 20; ++x)
                strongest = std::max(strongest, testsupport::contrast(shot.pixelColor(x, y), fill));
        EXPECT_GE(strongest, 3.7);
    }
}
