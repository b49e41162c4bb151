/*
 * Tests two timed effects: confetti bursts set off by a changing trigger value, and text that
 * starts scrambled and settles into its final form. A ScopedTimeScale is in place before each
 * animation starts, with 1 for running effects and 0 for stopped time, and reduced motion is set
 * through overrides on a parent widget. Outcomes that need time are awaited by signal or polling,
 * while the piece ranges and the scrambling are checked as plain functions of their inputs.
 */
#include "DesignSystem/ConfettiBurst.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/ScrambleText.h"
#include "Support/WidgetShots.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "Eventually.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace design;

TEST(Confetti, FiresOnlyOnChangesAndLeavesAfterItsLifetime)
{
    const ScopedTimeScale scale(1);
    ConfettiBurst confetti(7, 12);
    confetti.resize(300, 300);
    EXPECT_EQ(confetti.liveBursts(), 0); // the first value fires nothing
    // Setting the value the widget was built with is no change, so no burst starts.
    confetti.setTrigger(7);
    EXPECT_EQ(confetti.liveBursts(), 0);

    // The spy and the clock are set up before the first trigger, so no removal is missed and the
    // measured time covers at least one whole lifetime.
    QSignalSpy removed(&confetti, &ConfettiBurst::burstRemoved);
    QElapsedTimer clock;
    clock.start();
    confetti.setTrigger(8);
    confetti.setTrigger(6); // down counts as a change too
    EXPECT_EQ(confetti.liveBursts(), 2);
    EXPECT_EQ(confetti.burstPieces(0).size(), 12);
    EXPECT_TRUE(confetti.isAnimating());
    ASSERT_TRUE(removed.wait(5000));
    EXPECT_GE(clock.elapsed(), 1550); // 1.6 s, give or take the timer's slack
    // The wait above ends at the first removal. The second burst may still be alive, so the count
    // is polled down to zero.
    ASSERT_TRUE(eventually([&] { return confetti.liveBursts() == 0; }, 5000));
    EXPECT_FALSE(confetti.isAnimating());
}

TEST(Confetti, NothingUnderReduceMotionAndEmptyBurstsStillLeave)
{
    const ScopedTimeScale scale(0);
    QWidget host;
    auto *confetti = new ConfettiBurst(0, 34, &host);
    // The override sits on the parent, so the confetti has to pick it up from there.
    setAppearanceOverrides(&host, {.reduceMotion = true});
    confetti->setTrigger(1);
    EXPECT_EQ(confetti->liveBursts(), 0);
    EXPECT_FALSE(confetti->isAnimating());

    setAppearanceOverrides(&host, {});
    ConfettiBurst empty(0, 0);
    QSignalSpy removed(&empty, &ConfettiBurst::burstRemoved);
    empty.setTrigger(1);
    // Even with no pieces and time stopped, the burst is still counted right after the trigger.
    // Its removal comes later, through the event loop that the wait runs.
    EXPECT_EQ(empty.liveBursts(), 1);
    EXPECT_TRUE(empty.burstPieces(0).isEmpty());
    ASSERT_TRUE(removed.wait(2000));
    EXPECT_EQ(empty.liveBursts(), 0);
}

TEST(Confetti, PiecesStayInTheirRanges)
{
    // The fixed seed gives the same 2000 pieces on every run, so the check that both shapes occur
    // cannot fail by chance.
    QRandomGenerator random(42);
    bool sawRound = false, sawSquare = false;
    for (int i = 0; i < 2000; ++i) {
        const ConfettiBurst::Piece p = ConfettiBurst::makePiece(random);
        EXPECT_GE(p.colorIndex, 0);
        EXPECT_LT(p.colorIndex, 6);
        // Screen y grows downwards, so angles from -150 to -30 degrees point upwards. The tiny
        // margin absorbs rounding in the conversion to radians.
        EXPECT_GE(p.angle, -150 * std::numbers::pi / 180 - 1e-12);
        EXPECT_LE(p.angle, -30 * std::numbers::pi / 180 + 1e-12);
        EXPECT_GE(p.distance, 90);
        EXPECT_LE(p.distance, 220);
        EXPECT_GE(std::abs(p.spin), 0);
        EXPECT_LE(std::abs(p.spin), 540);
        EXPECT_GE(p.size.width(), 5);
        EXPECT_LE(p.size.width(), 9);
        EXPECT_GE(p.size.height(), 8);
        EXPECT_LE(p.size.height(), 14);
        sawRound = sawRound || p.round;
        sawSquare = sawSquare || !p.round;
        // End points lie between 80 above and 95 below the centre.
        const double endY = ConfettiBurst::offset(p, 1).y();
        // The bounds agree with the ranges above plus a drop of 140: straight up at 220 gives -220
        // + 140 = -80, and 30 degrees at 90 gives -45 + 140 = 95.
        EXPECT_GE(endY, -80 - 1e-9);
        EXPECT_LE(endY, 95 + 1e-9);
        EXPECT_EQ(ConfettiBurst::offset(p, 0), QPointF(0, 0));
    }
    EXPECT_TRUE(sawRound && sawSquare);
    // In dark mode the accent and the second colour are the same.
    EXPECT_EQ(ConfettiBurst::palette(ColorScheme::dark)[0], ConfettiBurst::palette(ColorScheme::dark)[1]);
    EXPECT_NE(ConfettiBurst::palette(ColorScheme::light)[0], ConfettiBurst::palette(ColorScheme::light)[1]);
}

TEST(Confetti, ClicksReachTheButtonBelow)
{
    QWidget window;
    window.resize(200, 200);
    auto *button = new QPushButton(QStringLiteral("Try it"), &window);
    button->setGeometry(50, 80, 100, 40);
    auto *confetti = new ConfettiBurst(0, 34, &window);
    confetti->setGeometry(window.rect());
    // Puts the confetti above the button, so the click has to pass through it.
    confetti->raise();
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    const ScopedTimeScale scale(1);
    confetti->setTrigger(1);
    QSignalSpy clicked(button, &QPushButton::clicked);
    // childAt() skips widgets that are transparent to the mouse. mouseClick() sends its event
    // straight to the widget it is given, so this lookup is what proves that the confetti lets
    // clicks through.
    QWidget *target = window.childAt(100, 100);
    EXPECT_EQ(target, button);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, QPoint(100, 100)));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(Confetti, Picture)
{
    // Pieces in flight, spread around the centre.
    const ScopedTimeScale scale(1);
    ConfettiBurst confetti(0, 34);
    confetti.resize(360, 300);
    const auto shoot = [&confetti] {
        QImage shot(confetti.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        // With DrawChildren alone the window background is not painted, so any visible alpha comes
        // from the pieces.
        confetti.render(&shot, {}, {}, QWidget::DrawChildren);
        return shot;
    };
    // How far the farthest visible piece is from the centre.
    const auto spread = [](const QImage &shot) {
        double farthest = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qAlpha(shot.pixel(x, y)) > 40)
                    farthest = std::max(farthest, std::hypot(x - 180.0, y - 150.0));
        return farthest;
    };
    confetti.setTrigger(1);
    QImage shot;
    // The assignment keeps the latest picture, so the one written below is the one that passed the
    // check.
    ASSERT_TRUE(eventually([&] { return spread(shot = shoot()) > 60; }, 3000));
    testsupport::writeArtifact(shot, QStringLiteral("confetti.png"));
}

TEST(Scramble, TableOfTimes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The rows fit 30 ticks a second and a revealed count rounded down. At 0.5 of 1 second that is
    // tick 15 and 4 * 0.5 = 2 characters; at 0.99 it is 3.96, so 3, and the last one still
    // flickers.
    const struct {
        const char *text;
        double duration, seconds;
        const char *expected;
    } cases[] = {
        {"ab c", 1, 0, "a5 v"},   // nothing revealed, tick 0
        {"ab c", 1, 0.5, "ab y"}, // half: two revealed, tick 15
        {"ab c", 1, 1, "ab c"},   // the end
        {"ab c", 1, 7, "ab c"},   // after the end
        {"ab c", 1, nan, "ab c"}, // not a number
        {"ab c", 0, 0, "ab c"},   // no duration: 0 / 0
        {"ab c", 0, 0.3, "ab c"},  {"", 1, 0.2, ""},
        {"ab c", 1, 0.99, "ab k"}, // the last character flickers until the very end
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScrambleText::scrambled(QString::fromUtf8(c.text), c.duration, c.seconds),
                  QString::fromUtf8(c.expected))
            << c.text << " at " << c.seconds;

    // Times before the start, or unbounded: every place still a character of
    // the alphabet (or the space), never out of range.
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    // Includes values far beyond the integer range, where an unchecked conversion to a tick or an
    // index would go wrong.
    for (const double t : {-0.01, -1.0, -1e9, -1e300, -inf, 1e-300}) {
        const QString shown = ScrambleText::scrambled(QStringLiteral("hello world"), 1, t);
        // The loop indexes by position and expects the space at 5, so a wrong length ends the
        // test.
        ASSERT_EQ(shown.size(), 11) << t;
        for (qsizetype i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(i == 5 ? shown[i] == QLatin1Char(' ') : alphabet.contains(shown[i])) << t << ' ' << i;
    }
    // Other white space flickers; graphemes count once.
    EXPECT_NE(ScrambleText::scrambled(QStringLiteral("a\tb"), 1, 0)[1], QLatin1Char('\t'));
    // The e and its combining accent are two code units but one grapheme, so three units come out
    // as two characters.
    EXPECT_EQ(ScrambleText::scrambled(QStringLiteral("e\u0301x"), 1, 0).size(), 2);
}

TEST(Scramble, RevealsWhenActiveAndAlwaysSaysTheFinalText)
{
    const ScopedTimeScale scale(1);
    ScrambleText inactive(QStringLiteral("Receipt 2026-12-16"), false, 0.7);
    inactive.setAttribute(Qt::WA_DontShowOnScreen);
    inactive.show();
    EXPECT_EQ(inactive.shownText(), QStringLiteral("Receipt 2026-12-16"));
    EXPECT_FALSE(inactive.isRevealing());

    ScrambleText text(QStringLiteral("Receipt 2026-12-16"), true, 0.7);
    text.setAttribute(Qt::WA_DontShowOnScreen);
    text.show();
    EXPECT_TRUE(text.isRevealing());
    EXPECT_NE(text.shownText(), text.text());
    // Assistive technology reads the final text even while the scrambled one is on screen.
    EXPECT_EQ(text.accessibleName(), text.text());
    ASSERT_TRUE(eventually([&] { return !text.isRevealing(); }, 3000));
    EXPECT_EQ(text.shownText(), text.text());

    // Under reduce motion the plain text shows throughout.
    QWidget host;
    setAppearanceOverrides(&host, {.reduceMotion = true});
    // The long duration of 5 seconds would leave the text visibly scrambled right after activation
    // if reduced motion were ignored.
    auto *still = new ScrambleText(QStringLiteral("Invoice"), false, 5, &host);
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    still->setActive(true);
    EXPECT_EQ(still->shownText(), QStringLiteral("Invoice"));
}

TEST(Scramble, WithTimeStoppedTheTextShowsAtOnce)
{
    const ScopedTimeScale scale(0);
    ScrambleText text(QStringLiteral("Quarterly budget review"), true, 0.7);
    text.setAttribute(Qt::WA_DontShowOnScreen);
    text.show(); // no event is handled before the look
    EXPECT_FALSE(text.isRevealing());
    EXPECT_EQ(text.shownText(), text.text());
}
