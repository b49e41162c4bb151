/*
 * Exercises how a widget's look is resolved from the desktop's settings, the application's own
 * scheme choice and the overrides on the widget or its ancestors. Most tests give the process-wide
 * AppearanceSource a made-up system appearance, then read the result through
 * ResolvedAppearance::of, the palettes or the change events. That source outlives a single test,
 * so the fixture resets it afterwards. The portal test stands apart: it folds desktop values into
 * a plain settings struct and touches neither widgets nor the shared source.
 */
#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Platform/DesktopAppearance.h"

#include <QApplication>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace design;

namespace {

// Puts the application's appearance back after each test.
class Appearance : public ::testing::Test {
protected:
    // Runs even when an assertion ends the test early. Both resets are needed: a dark choice left
    // behind would hide the system scheme from later tests, even with the made-up system gone.
    void TearDown() override
    {
        AppearanceSource::instance().setSystemForTesting(std::nullopt);
        AppearanceSource::instance().setChoice(SchemeChoice::system);
    }
    // Replaces the whole system appearance, not single fields. Members left out take their
    // defaults, so {} means a light desktop with nothing reduced.
    static void setSystem(SystemAppearance system)
    {
        AppearanceSource::instance().setSystemForTesting(system);
    }
};

class CountingWidget : public QWidget {
public:
    using QWidget::QWidget;
    int changes = 0;

protected:
    // Counts and then passes the event on, so QWidget's own handling still takes place.
    bool event(QEvent *e) override
    {
        if (e->type() == appearanceChangeEvent())
            ++changes;
        return QWidget::event(e);
    }
};

} // namespace

TEST_F(Appearance, OverrideWinsOverTheSystemInBothDirections)
{
    const struct {
        bool system;
        // Three states: nullopt follows the system, while false is a real override that switches
        // the setting off even when the system has it on.
        std::optional<bool> override;
        bool expected;
    } cases[] = {{false, std::nullopt, false}, {true, std::nullopt, true}, {true, false, false},
                 {false, true, true},          {true, true, true},         {false, false, false}};
    for (const auto &c : cases) {
        // The same flag goes into all three settings, so each row checks motion, transparency and
        // contrast at once.
        setSystem({ColorScheme::light, c.system, c.system, c.system});
        QWidget widget;
        setAppearanceOverrides(&widget, {c.override, c.override, c.override, std::nullopt});
        const ResolvedAppearance look = ResolvedAppearance::of(&widget);
        EXPECT_EQ(look.reduceMotion(), c.expected);
        EXPECT_EQ(look.reduceTransparency(), c.expected);
        EXPECT_EQ(look.increaseContrast(), c.expected);
    }
    setSystem({});
    // With no widget there are no overrides to find, so this reads the application-wide result.
    EXPECT_EQ(ResolvedAppearance::of(nullptr).systemContrast, Contrast::standard);
    EXPECT_FALSE(ResolvedAppearance::of(nullptr).increaseContrast());
}

TEST_F(Appearance, OverridesReachOnlyTheirSubtreeAndTheNearestWins)
{
    setSystem({});
    // The tree is root > forced > inside > insideAgain, with sibling next to forced. The children
    // belong to root and go with it.
    QWidget root;
    auto *forced = new QWidget(&root);
    auto *inside = new QWidget(forced);
    auto *insideAgain = new QWidget(inside);
    auto *sibling = new QWidget(&root);
    setAppearanceOverrides(forced, {.reduceMotion = true, .scheme = ColorScheme::dark});
    // Overrides merge field by field. This one sets only motion, so insideAgain still takes its
    // dark scheme from forced, two levels up.
    setAppearanceOverrides(insideAgain, {.reduceMotion = false});

    EXPECT_TRUE(ResolvedAppearance::of(inside).reduceMotion());
    EXPECT_TRUE(ResolvedAppearance::of(inside).isDark());
    EXPECT_FALSE(ResolvedAppearance::of(insideAgain).reduceMotion());
    EXPECT_TRUE(ResolvedAppearance::of(insideAgain).isDark());
    EXPECT_FALSE(ResolvedAppearance::of(sibling).reduceMotion());
    EXPECT_FALSE(ResolvedAppearance::of(sibling).isDark());
    EXPECT_FALSE(ResolvedAppearance::of(&root).reduceMotion());
    // Qt's own widgets in the forced subtree get the dark palette too.
    EXPECT_EQ(inside->palette().color(QPalette::Text), PlimColor::ink.dark);

    // Empty overrides undo the earlier ones, and the palette already handed down to the subtree
    // has to go back to light as well.
    setAppearanceOverrides(forced, {});
    EXPECT_FALSE(ResolvedAppearance::of(inside).reduceMotion());
    EXPECT_EQ(inside->palette().color(QPalette::Text), PlimColor::ink.light);
}

TEST_F(Appearance, TheAppsOwnSchemeComesBeforeTheDesktops)
{
    const struct {
        SchemeChoice choice;
        ColorScheme system, expected;
    } cases[] = {
        {SchemeChoice::system, ColorScheme::dark, ColorScheme::dark},
        {SchemeChoice::system, ColorScheme::light, ColorScheme::light},
        {SchemeChoice::light, ColorScheme::dark, ColorScheme::light},
        {SchemeChoice::dark, ColorScheme::light, ColorScheme::dark},
    };
    for (const auto &c : cases) {
        setSystem({.scheme = c.system});
        AppearanceSource::instance().setChoice(c.choice);
        EXPECT_EQ(ResolvedAppearance::of(nullptr).scheme, c.expected);
        // Read straight after setChoice without running the event loop, so the application palette
        // must be updated within the call.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
                  SystemColor::windowBackground.resolve(c.expected));
    }
}

TEST_F(Appearance, EveryOpenWidgetHearsOfAChangeOnce)
{
    // Sets a known start before the spy exists, so a change caused by this line is not counted.
    setSystem({});
    CountingWidget window;
    auto *child = new CountingWidget(&window);
    QSignalSpy changed(&AppearanceSource::instance(), &AppearanceSource::changed);

    setSystem({.scheme = ColorScheme::dark});
    // No events are processed in between, so the signal and both widgets' events must arrive
    // before setSystem returns.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(window.changes, 1);
    EXPECT_EQ(child->changes, 1);
    EXPECT_TRUE(ResolvedAppearance::of(child).isDark());

    setSystem({.scheme = ColorScheme::dark}); // nothing changed: no repaint storm
    // The choice moves from system to dark, but the scheme was dark already. What counts is
    // whether the resolved look differs, not whether a setter was called.
    AppearanceSource::instance().setChoice(SchemeChoice::dark);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(child->changes, 1);

    // The counts are running totals: one for the switch to dark and one for reduced motion make 2.
    setSystem({.scheme = ColorScheme::dark, .reduceMotion = true});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(child->changes, 2);
}

TEST_F(Appearance, EnvironmentStandsInForTheDesktop)
{
    // The shared source may already exist by now, so the variables have to take effect when
    // system() is called, not only when the source is created.
    qputenv("PLIMVALE_COLOR_SCHEME", "dark");
    qputenv("PLIMVALE_REDUCE_MOTION", "1");
    qputenv("PLIMVALE_REDUCE_TRANSPARENCY", "true");
    qputenv("PLIMVALE_INCREASE_CONTRAST", "0");
    // Kept as a value so the variables can be removed before the check; left in place, they would
    // leak into later tests.
    const SystemAppearance system = AppearanceSource::instance().system();
    for (const char *name : {"PLIMVALE_COLOR_SCHEME", "PLIMVALE_REDUCE_MOTION",
                             "PLIMVALE_REDUCE_TRANSPARENCY", "PLIMVALE_INCREASE_CONTRAST"})
        qunsetenv(name);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(system, (SystemAppearance{ColorScheme::dark, true, true, false}));
}

TEST(DesktopAppearance, PortalValuesFoldIntoTheSettings)
{
    using platform::DesktopSettings;
    const auto wrapped = [](const QVariant &value) {
        // Read() answers a variant inside a variant.
        return QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))));
    };
    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    const QString gnome = QStringLiteral("org.gnome.desktop.interface");
    const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");
    const QString speed = QStringLiteral("AnimationDurationFactor");
    // reduceMotion is the combined result, while the other flag records which desktop asked for
    // it.
    const DesktopSettings gnomeOff{.reduceMotion = true, .gnomeAnimationsOff = true};
    const DesktopSettings kdeInstant{.reduceMotion = true, .kdeAnimationsInstant = true};
    const struct {
        QString group, key;
        // Types matter per key: color-scheme ignores text and enable-animations ignores a number,
        // but the KDE speed is accepted both as text and as a double. A value that is not
        // understood leaves the settings at their defaults.
        QVariant value;
        DesktopSettings expected;
    } cases[] = {
        {appearance,
         QStringLiteral("color-scheme"),
         wrapped(1u),
         {DesktopSettings::Scheme::dark, false, false}},
        {appearance,
         QStringLiteral("color-scheme"),
         wrapped(2u),
         {DesktopSettings::Scheme::light, false, false}},
        {appearance, QStringLiteral("color-scheme"), wrapped(0u), {}},
        {appearance, QStringLiteral("color-scheme"), wrapped(QStringLiteral("dark")), {}},
        {appearance,
         QStringLiteral("contrast"),
         wrapped(1u),
         {DesktopSettings::Scheme::noPreference, true, false}},
        {gnome, QStringLiteral("enable-animations"), wrapped(false), gnomeOff},
        {gnome, QStringLiteral("enable-animations"), wrapped(true), {}},
        {gnome, QStringLiteral("enable-animations"), wrapped(0u), {}}, // wrong type: ignored
        {gnome, QStringLiteral("cursor-size"), wrapped(48u), {}},
        // KDE's portal passes kdeglobals' text on; 0 is its "instant" speed.
        {kde, speed, wrapped(QStringLiteral("0")), kdeInstant},
        {kde, speed, wrapped(0.0), kdeInstant},
        {kde, speed, wrapped(QStringLiteral("0.5")), {}}, // faster, still animated
        {kde, speed, wrapped(QStringLiteral("4")), {}},   // slower
        {kde, speed, wrapped(QStringLiteral("instant")), {}}, // not a number: ignored
        {kde, QStringLiteral("SingleClick"), wrapped(QStringLiteral("0")), {}},
        {QStringLiteral("org.freedesktop.other"), QStringLiteral("contrast"), wrapped(1u), {}},
    };
    for (const auto &c : cases) {
        DesktopSettings settings;
        platform::DesktopAppearance::apply(settings, c.group, c.key, c.value);
        EXPECT_EQ(settings, c.expected) << qPrintable(c.key);
    }

    // Motion turned down on one desktop is not turned back up by the other's.
    DesktopSettings both;
    // Sets GNOME's flag, and with it reduceMotion. The KDE speed of 1 that follows clears only
    // KDE's own flag, so motion stays reduced until GNOME turns its animations on again.
    platform::DesktopAppearance::apply(both, gnome, QStringLiteral("enable-animations"), wrapped(false));
    platform::DesktopAppearance::apply(both, kde, speed, wrapped(QStringLiteral("1")));
    EXPECT_TRUE(both.reduceMotion);
    platform::DesktopAppearance::apply(both, gnome, QStringLiteral("enable-animations"), wrapped(true));
    EXPECT_FALSE(both.reduceMotion);
}
