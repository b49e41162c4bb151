/*
 * Checks PlimSettings against real files in a temporary folder: what it reads from a JSON store,
 * what it writes there, and whom it tells about a change. The fixture opens instances over one
 * fixed pair of paths, so a second instance on the same files stands in for a restart of the
 * program. Helpers read and write the JSON directly, which lets a test compare the file itself
 * with what the getters return. Launch at login takes another path: it lives in a desktop entry in
 * the autostart folder, not in the JSON. The last test leaves the injected paths and goes through
 * XDG_CONFIG_HOME.
 */
#include "AppCore/PlimSettings.h"
#include "Platform/LoginItem.h"
#include "Support/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using appcore::AppearanceMode;
using appcore::DateStyle;
using appcore::HotkeyPreset;
using appcore::PlimSettings;
using namer::NameTemplate;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own empty folder and
// cannot see settings or autostart entries left by another.
class PlimSettingsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to write to a
    // path under an unusable folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // This subfolder is not created here. The first test relies on that: it checks that merely
    // reading settings does not bring the folder into being.
    QString configHome() const { return m_dir.filePath(QStringLiteral("config")); }
    QString settingsFile() const { return configHome() + QStringLiteral("/Plimrook/Plimvale.json"); }
    QString autostartFile() const { return configHome() + QStringLiteral("/autostart/plimvale.desktop"); }

    // The caller owns the instance and can end its life with a scope. Two calls in one test give
    // two independent instances over the same files, which is how persistence is checked.
    std::unique_ptr<PlimSettings> open() const
    {
        return std::make_unique<PlimSettings>(settingsFile(), configHome());
    }

    // Replaces the whole store with the given bytes, bypassing PlimSettings, so a test can plant
    // values that the setters would not produce. The file is flushed and closed when the helper
    // returns. A failed ASSERT here leaves only this helper; the calling test continues with its
    // next statement.
    void writeStore(const QByteArray &json) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile()).path()));
        QFile out(settingsFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(json);
    }

    // A missing file reads as empty bytes, not as a failure. Tests can therefore ask what is
    // stored right after they have removed the file.
    QByteArray storeText() const
    {
        QFile in(settingsFile());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Empty or unparsable text gives an empty object, so contains() is simply false when nothing
    // has been written yet.
    QJsonObject stored() const { return QJsonDocument::fromJson(storeText()).object(); }

    // Removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// Uses EXPECT throughout, so one run reports every default that is off instead of stopping at the
// first. The last check depends on the autostart folder rather than on the JSON, so a caller must
// not have enabled launch at login before.
void expectDefaults(const PlimSettings &s)
{
    EXPECT_EQ(s.nameTemplate(), NameTemplate::name);
    EXPECT_EQ(s.dateStyle(), DateStyle::iso);
    EXPECT_TRUE(s.showToast());
    EXPECT_EQ(s.hotkey(), HotkeyPreset::optionShiftSpace);
    EXPECT_EQ(s.maxAgeMinutes(), 10);
    EXPECT_FALSE(s.showDockIcon());
    EXPECT_FALSE(s.onboardingDone());
    EXPECT_EQ(s.appearance(), AppearanceMode::system);
    EXPECT_FALSE(s.excludeFlaggedText());
    EXPECT_TRUE(s.writeFinderTags());
    EXPECT_EQ(s.cleanupReminderSeen(), std::nullopt);
    EXPECT_EQ(s.searchHits(), 0);
    EXPECT_FALSE(s.launchAtLogin());
}

TEST_F(PlimSettingsTest, EmptyStoreReadsEveryDefaultAndWritesNothing)
{
    {
        // The inner scope destroys the instance before the files are looked for. A write put off
        // until destruction would thus be caught as well.
        auto settings = open();
        expectDefaults(*settings);
    }
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_FALSE(QFile::exists(configHome()));
}

TEST_F(PlimSettingsTest, ChangedValuesSurviveAReopenInTheirStoredForms)
{
    // The odd 250 milliseconds are deliberate: they show up as .250Z in the stored text, so a
    // store that rounded to whole seconds would fail both the file comparison and the comparison
    // after reopening.
    const QDateTime seen = QDateTime::fromMSecsSinceEpoch(1795651200250, Qt::UTC);
    {
        // Every setter here gets a value other than its default. If one were left at its default,
        // the reopened instance would return the right answer even when nothing had been saved.
        auto s = open();
        s->setNameTemplate(NameTemplate::appName);
        s->setDateStyle(DateStyle::monthYear);
        s->setShowToast(false);
        s->setHotkey(HotkeyPreset::off);
        s->setMaxAgeMinutes(30);
        s->setShowDockIcon(true);
        s->setOnboardingDone(true);
        s->setAppearance(AppearanceMode::dark);
        s->setExcludeFlaggedText(true);
        s->setWriteFinderTags(false);
        s->setCleanupReminderSeen(seen);
        s->setSearchHits(5);
    }
    // These keys and texts are the format on disk, and they do not follow the C++ names:
    // writeFinderTags is stored as naming.finderTags, for example. Changing one means that values
    // saved earlier are no longer found. A date is wrapped in an object with a $date member, which
    // sets it apart from an ordinary string.
    const QJsonObject expected{
        {QStringLiteral("naming.template"), QStringLiteral("{app} {name}")},
        {QStringLiteral("naming.dateStyle"), QStringLiteral("MMMM yyyy")},
        {QStringLiteral("general.showToast"), false},
        {QStringLiteral("general.hotkey"), QStringLiteral("off")},
        {QStringLiteral("naming.maxAgeMinutes"), 30},
        {QStringLiteral("general.showDockIcon"), true},
        {QStringLiteral("general.onboardingDone"), true},
        {QStringLiteral("general.appearance"), QStringLiteral("dark")},
        {QStringLiteral("privacy.excludeFlaggedText"), true},
        {QStringLiteral("naming.finderTags"), false},
        {QStringLiteral("cleanup.reminderSeen"),
         QJsonObject{{QStringLiteral("$date"), QStringLiteral("2026-11-26T00:00:00.250Z")}}},
        {QStringLiteral("stats.searchHits"), 5},
    };
    // Comparing whole objects also fails on an additional key, and it distinguishes a JSON Boolean
    // from a number or a string. The raw text is printed on failure.
    EXPECT_EQ(stored(), expected) << storeText().toStdString();

    // The first instance is gone by now, so these values can come only from the file.
    auto s = open();
    EXPECT_EQ(s->nameTemplate(), NameTemplate::appName);
    EXPECT_EQ(s->dateStyle(), DateStyle::monthYear);
    EXPECT_FALSE(s->showToast());
    EXPECT_EQ(s->hotkey(), HotkeyPreset::off);
    EXPECT_EQ(s->maxAgeMinutes(), 30);
    EXPECT_TRUE(s->showDockIcon());
    EXPECT_TRUE(s->onboardingDone());
    EXPECT_EQ(s->appearance(), AppearanceMode::dark);
    EXPECT_TRUE(s->excludeFlaggedText());
    EXPECT_FALSE(s->writeFinderTags());
    EXPECT_EQ(s->cleanupReminderSeen(), seen);
    EXPECT_EQ(s->searchHits(), 5);
}

TEST_F(PlimSettingsTest, WrongTypesAndUnknownTextsReadAsDefaultsAndAreNotRewritten)
{
    // Each value would give something other than the default if its type or
    // text were taken loosely.
    const QByteArray json = R"({
        "naming.template": "{date}",
        "naming.dateStyle": "yyyy-MM-dd ",
        "general.showToast": "false",
        "general.hotkey": "OptionShiftSpace",
        "naming.maxAgeMinutes": "30",
        "general.showDockIcon": 1,
        "general.appearance": "Dark",
        "naming.finderTags": 0,
        "cleanup.reminderSeen": "2026-11-26T00:00:00.000Z"
    })";
    // The onboarding flag, the privacy switch and the search counter are absent on purpose,
    // because they are read leniently and have a test of their own. The other stored settings are
    // strict: "30" is a string and so gives 10 minutes, and the number 1 does not turn the Dock
    // icon on.
    writeStore(json);
    expectDefaults(*open());
    // A byte comparison, so even a rewrite that only changed the spacing or the key order would be
    // noticed. A value that is not understood stays in the file as it was.
    EXPECT_EQ(storeText(), json);

    const QByteArray others =
        R"({"naming.template": "{App} {Name}", "naming.maxAgeMinutes": 30.5, "general.hotkey": "off ",
        "naming.dateStyle": ["MMMM yyyy"], "general.appearance": true})";
    // These near misses cover letter case, a trailing space, an array around a valid text and a
    // fraction. The age 30.5 is not cut to 30 but gives the default 10, whereas the search counter
    // does cut 5.7 to 5.
    writeStore(others);
    expectDefaults(*open());
}

// The welcome flag, the privacy switch and the search counter are read the way
// a user-defaults store reads a Boolean and an integer.
TEST_F(PlimSettingsTest, FlagsAndTheCounterReadStoredValuesAsBooleansAndIntegers)
{
    // The text in stored is pasted into the JSON as it stands, so a row that means a string brings
    // its own quotation marks. Each row is read both as a flag and as a count, and the two can
    // disagree.
    struct Case {
        const char *stored;
        bool flag;
        qint64 count;
    };
    // A number is true unless it is 0, and its fraction is dropped for the count, so 5.7 gives
    // true and 5. A string counts by its leading digits after spaces: " 12 min" gives 12, while
    // "x5" gives 0. Words such as "true" and "YES" set the flag yet count as 0. Null, arrays and
    // objects read as false and 0.
    const Case cases[] = {
        {"true", true, 1},         {"false", false, 0},   {"1", true, 1},         {"0", false, 0},
        {"5.7", true, 5},          {"-2", true, -2},      {R"("true")", true, 0}, {R"("YES")", true, 0},
        {R"("no")", false, 0},     {R"("1")", true, 1},   {R"("5")", true, 5},    {R"(" 12 min")", true, 12},
        {R"("0")", false, 0},      {R"("x5")", false, 0}, {"null", false, 0},     {"[1]", false, 0},
        {R"({"a": 1})", false, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const QByteArray v(c.stored);
        // A file of its own per case: the settings store caches a file it has
        // read and may not notice a rewrite of the same size within a second.
        const QString file = m_dir.filePath(QStringLiteral("case-%1/Plimvale.json").arg(n++));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The same value goes under all three keys, so one file checks both flags and the counter.
        out.write(R"({"general.onboardingDone": )" + v + R"(, "privacy.excludeFlaggedText": )" + v +
                  R"(, "stats.searchHits": )" + v + "}");
        // Closing flushes the buffered bytes; without it the instance created next could find an
        // empty or partial file.
        out.close();
        const auto s = std::make_unique<PlimSettings>(file, configHome());
        EXPECT_EQ(s->onboardingDone(), c.flag);
        EXPECT_EQ(s->excludeFlaggedText(), c.flag);
        EXPECT_EQ(s->searchHits(), c.count);
    }
}

// One row per stored setting: setting it to its current value, then to
// another value.
struct SetterCase {
    // Serves as the trace label and also as the Qt property name that the test looks up in the
    // meta-object, so it has to match the property exactly.
    const char *name;
    // The key in the JSON file, which the test uses to see whether a write has happened.
    QString key;
    // Sets the value that is already in force, normally the default. It shows that a write happens
    // even when nothing changes.
    std::function<void(PlimSettings &)> setCurrent;
    // Must set something different from setCurrent, since exactly one change signal is expected
    // from it.
    std::function<void(PlimSettings &)> setOther;
    // The change signal as a member pointer, which lets one loop attach a QSignalSpy to a
    // different signal for each row.
    void (PlimSettings::*changed)();
    // Tells whether the setOnChange callback runs for this setting. The Qt signal does not depend
    // on it.
    bool reportsChange;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// A new stored setting needs a row here to be covered by the setter test. Three rows do not report
// to the callback: onboardingDone, cleanupReminderSeen and searchHits.
const std::vector<SetterCase> &setterCases()
{
    static const std::vector<SetterCase> cases = {
        {"nameTemplate", QStringLiteral("naming.template"),
         [](PlimSettings &s) { s.setNameTemplate(NameTemplate::name); },
         [](PlimSettings &s) { s.setNameTemplate(NameTemplate::dateName); },
         &PlimSettings::nameTemplateChanged, true},
        {"dateStyle", QStringLiteral("naming.dateStyle"),
         [](PlimSettings &s) { s.setDateStyle(DateStyle::iso); },
         [](PlimSettings &s) { s.setDateStyle(DateStyle::dayMonthYear); }, &PlimSettings::dateStyleChanged,
         true},
        {"showToast", QStringLiteral("general.showToast"), [](PlimSettings &s) { s.setShowToast(true); },
         [](PlimSettings &s) { s.setShowToast(false); }, &PlimSettings::showToastChanged, true},
        {"hotkey", QStringLiteral("general.hotkey"),
         [](PlimSettings &s) { s.setHotkey(HotkeyPreset::optionShiftSpace); },
         [](PlimSettings &s) { s.setHotkey(HotkeyPreset::optionCommandS); }, &PlimSettings::hotkeyChanged,
         true},
        {"maxAgeMinutes", QStringLiteral("naming.maxAgeMinutes"),
         [](PlimSettings &s) { s.setMaxAgeMinutes(10); }, [](PlimSettings &s) { s.setMaxAgeMinutes(5); },
         &PlimSettings::maxAgeMinutesChanged, true},
        {"showDockIcon", QStringLiteral("general.showDockIcon"),
         [](PlimSettings &s) { s.setShowDockIcon(false); }, [](PlimSettings &s) { s.setShowDockIcon(true); },
         &PlimSettings::showDockIconChanged, true},
        {"onboardingDone", QStringLiteral("general.onboardingDone"),
         [](PlimSettings &s) { s.setOnboardingDone(false); },
         [](PlimSettings &s) { s.setOnboardingDone(true); }, &PlimSettings::onboardingDoneChanged, false},
        {"appearance", QStringLiteral("general.appearance"),
         [](PlimSettings &s) { s.setAppearance(AppearanceMode::system); },
         [](PlimSettings &s) { s.setAppearance(AppearanceMode::light); }, &PlimSettings::appearanceChanged,
         true},
        {"excludeFlaggedText", QStringLiteral("privacy.excludeFlaggedText"),
         [](PlimSettings &s) { s.setExcludeFlaggedText(false); },
         [](PlimSettings &s) { s.setExcludeFlaggedText(true); }, &PlimSettings::excludeFlaggedTextChanged,
         true},
        {"writeFinderTags", QStringLiteral("naming.finderTags"),
         [](PlimSettings &s) { s.setWriteFinderTags(true); },
         [](PlimSettings &s) { s.setWriteFinderTags(false); }, &PlimSettings::writeFinderTagsChanged, true},
        {"cleanupReminderSeen", QStringLiteral("cleanup.reminderSeen"),
         [](PlimSettings &s) {
             // Midnight UTC on 26 November 2026. The test calls this once before it starts
             // counting, so that the later call is a set without a change.
             s.setCleanupReminderSeen(QDateTime::fromSecsSinceEpoch(1795651200, Qt::UTC));
         },
         [](PlimSettings &s) {
             // Sixty seconds after the other date, enough to count as a change.
             s.setCleanupReminderSeen(QDateTime::fromSecsSinceEpoch(1795651260, Qt::UTC));
         },
         &PlimSettings::cleanupReminderSeenChanged, false},
        {"searchHits", QStringLiteral("stats.searchHits"), [](PlimSettings &s) { s.setSearchHits(0); },
         [](PlimSettings &s) { s.setSearchHits(s.searchHits() + 1); }, &PlimSettings::searchHitsChanged,
         false},
    };
    return cases;
}

TEST_F(PlimSettingsTest, EverySetterWritesAtOnceAndReportsAsItShould)
{
    for (const SetterCase &c : setterCases()) {
        SCOPED_TRACE(c.name);
        // Removes what the previous row stored, so the new instance starts from the defaults that
        // setCurrent assumes.
        QFile::remove(settingsFile());
        auto s = open();
        if (c.key == QStringLiteral("cleanup.reminderSeen"))
            c.setCurrent(*s); // its default is none; start from a date
        // The reminder row has just written its key. Removing the file again means that a key
        // found after the next call can come only from that call.
        QFile::remove(settingsFile());
        int onChangeCalls = 0;
        bool storedBeforeOnChange = true;
        // The callback looks into the file while the setter is still running. As the file was
        // removed just before, the key can be there on the first call only if the setter writes
        // before it reports.
        s->setOnChange([&] {
            ++onChangeCalls;
            storedBeforeOnChange = storedBeforeOnChange && stored().contains(c.key);
        });
        QSignalSpy notified(s.get(), c.changed);

        c.setCurrent(*s);
        EXPECT_TRUE(stored().contains(c.key)) << "an unchanged value is written too";
        EXPECT_EQ(notified.count(), 0) << "no notification without a change";
        // The callback and the signal follow different rules. For a reporting setting the callback
        // runs on every set, giving 1 and then 2 calls, while the signal needs a real change and
        // gives 0 and then 1.
        EXPECT_EQ(onChangeCalls, c.reportsChange ? 1 : 0);

        c.setOther(*s);
        EXPECT_EQ(notified.count(), 1);
        EXPECT_EQ(onChangeCalls, c.reportsChange ? 2 : 0);
        // Stays true for rows whose callback never runs, so it says something only about the
        // reporting settings.
        EXPECT_TRUE(storedBeforeOnChange);

        // What was written is what a new instance reads.
        const QByteArray afterOther = storeText();
        auto reopened = open();
        // Reading through the meta-object compares values of any type, enum, date or number,
        // without a getter in each row.
        const QMetaProperty property = s->metaObject()->property(s->metaObject()->indexOfProperty(c.name));
        EXPECT_EQ(property.read(reopened.get()), property.read(s.get()));
        // Opening and reading a store that holds valid values must leave its bytes alone too.
        EXPECT_EQ(storeText(), afterOther);
    }
}

TEST_F(PlimSettingsTest, OnChangeSeesTheNewValue)
{
    auto s = open();
    // Starts empty, so the final comparison also fails if the callback is never called.
    std::optional<bool> seen;
    s->setOnChange([&] { seen = s->showDockIcon(); });
    s->setShowDockIcon(true);
    EXPECT_EQ(seen, true);
}

TEST_F(PlimSettingsTest, ClearingTheReminderRemovesItsKey)
{
    auto s = open();
    s->setCleanupReminderSeen(QDateTime::fromSecsSinceEpoch(1795651200, Qt::UTC));
    // Without this check the test could pass on a key that had never been written.
    ASSERT_TRUE(stored().contains(QStringLiteral("cleanup.reminderSeen")));
    QSignalSpy notified(s.get(), &PlimSettings::cleanupReminderSeenChanged);
    // An empty optional deletes the key rather than storing a null, and it counts as a change, so
    // the signal fires.
    s->setCleanupReminderSeen(std::nullopt);
    EXPECT_FALSE(stored().contains(QStringLiteral("cleanup.reminderSeen")));
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(open()->cleanupReminderSeen(), std::nullopt);
}

// The limit applies in two places, in the setter and again when the file is read. Each case goes
// through both, so removing either one fails the test.
TEST_F(PlimSettingsTest, MaxAgeIsKeptWithinItsBounds)
{
    constexpr qint64 lowest = PlimSettings::minMaxAgeMinutes;
    constexpr qint64 highest = PlimSettings::maxMaxAgeMinutes;
    // With an age of 0 or -30 the result is the lowest allowed value, and with highest + 1 it is
    // the highest. The two extremes of qint64 make sure that bounding itself does not overflow.
    struct Case {
        qint64 value;
        qint64 expected;
    } const cases[] = {
        {5, 5},
        {lowest, lowest},
        {highest, highest},
        {0, lowest},
        {-30, lowest},
        {std::numeric_limits<qint64>::min(), lowest},
        {highest + 1, highest},
        {std::numeric_limits<qint64>::max(), highest},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        {
            // The scope ends this instance before the file is replaced by hand below.
            auto s = open();
            s->setMaxAgeMinutes(c.value);
            EXPECT_EQ(s->maxAgeMinutes(), c.expected);
            // The file holds the bounded number, not the one passed in.
            EXPECT_EQ(stored().value(QStringLiteral("naming.maxAgeMinutes")).toInteger(), c.expected);
        }
        // A value written by hand is bounded the same way when read.
        writeStore(QJsonDocument(QJsonObject{{QStringLiteral("naming.maxAgeMinutes"), c.value}}).toJson());
        // Here the file still contains the raw value, so the bound has to come from the reading
        // side.
        EXPECT_EQ(open()->maxAgeMinutes(), c.expected);
    }
}

TEST_F(PlimSettingsTest, PipelineSettingsFollowEverySetting)
{
    using std::chrono::milliseconds;
    // The last two fields are what the settings should turn into: the date style becomes a format
    // string and the age in minutes becomes seconds. Ten minutes give 600, and -5 is first raised
    // to the minimum and then multiplied by 60.
    struct Case {
        const char *name;
        NameTemplate nameTemplate;
        DateStyle dateStyle;
        qint64 maxAgeMinutes;
        bool excludeFlaggedText;
        bool writeFinderTags;
        QString dateFormat;
        double maxAge;
    } const cases[] = {
        {"defaults", NameTemplate::name, DateStyle::iso, 10, false, true, QStringLiteral("yyyy-MM-dd"), 600},
        {"dated after", NameTemplate::nameDate, DateStyle::dayMonthYear, 30, true, false,
         QStringLiteral("d MMM yyyy"), 1800},
        {"dated before", NameTemplate::dateName, DateStyle::monthYear, 5, true, true,
         QStringLiteral("MMMM yyyy"), 300},
        {"app first, longest age", NameTemplate::appName, DateStyle::iso, PlimSettings::maxMaxAgeMinutes,
         false, false, QStringLiteral("yyyy-MM-dd"), double(PlimSettings::maxMaxAgeMinutes) * 60},
        {"negative age clamped", NameTemplate::name, DateStyle::iso, -5, false, true,
         QStringLiteral("yyyy-MM-dd"), double(PlimSettings::minMaxAgeMinutes) * 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, so no value carries over from the previous one.
        QFile::remove(settingsFile());
        auto s = open();
        s->setNameTemplate(c.nameTemplate);
        s->setDateStyle(c.dateStyle);
        s->setMaxAgeMinutes(c.maxAgeMinutes);
        s->setExcludeFlaggedText(c.excludeFlaggedText);
        s->setWriteFinderTags(c.writeFinderTags);
        // Settings that do not reach the pipeline must not disturb it.
        s->setShowToast(false);
        s->setHotkey(HotkeyPreset::off);

        const pipeline::PipelineSettings p = s->pipelineSettings();
        EXPECT_EQ(p.nameTemplate, c.nameTemplate);
        EXPECT_EQ(p.dateFormat, c.dateFormat);
        // Exact comparison of doubles works here because the values are whole numbers of seconds.
        EXPECT_EQ(p.maxAge, c.maxAge);
        // Both settling times are the same in every case: 500 milliseconds and 20 seconds,
        // whatever the user has chosen.
        EXPECT_EQ(p.settleFor, milliseconds(500));
        EXPECT_EQ(p.settleTimeout, milliseconds(20000));
        EXPECT_EQ(p.excludeFlaggedText, c.excludeFlaggedText);
        EXPECT_EQ(p.writeFinderTags, c.writeFinderTags);
        EXPECT_EQ(open()->pipelineSettings(), p) << "a reopened store gives the same settings";
    }
}

TEST_F(PlimSettingsTest, PreviewNameFollowsTemplateAndDateStyle)
{
    // Noon UTC is the same calendar day in nearly every zone; the expected
    // dates are still written in the zone the composer uses.
    const QDateTime fixed = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    // Deriving the day from local time keeps the test independent of the machine's zone. Where the
    // local day is 14 March, the three texts are "2026-03-14", "14 Mar 2026" and "March 2026".
    const QDate localDay = fixed.toLocalTime().date();
    const QString iso = localDay.toString(u"yyyy-MM-dd");
    // The C locale gives English month names, so the expected text does not change with the
    // language of the system.
    const QString dayMonthYear = QLocale::c().toString(localDay, u"d MMM yyyy");
    const QString monthYear = QLocale::c().toString(localDay, u"MMMM yyyy");
    const QString title = QStringLiteral("Quarterly report");
    const QString app = QStringLiteral("Safari");

    struct Case {
        NameTemplate nameTemplate;
        DateStyle dateStyle;
        // Empty when the source app is unknown. The appName template then yields the bare title,
        // with no space left in front of it.
        std::optional<QString> app;
        QString expected;
    } const cases[] = {
        {NameTemplate::name, DateStyle::iso, app, title + QStringLiteral(".png")},
        {NameTemplate::nameDate, DateStyle::iso, std::nullopt, title + u' ' + iso + QStringLiteral(".png")},
        {NameTemplate::nameDate, DateStyle::monthYear, app,
         title + u' ' + monthYear + QStringLiteral(".png")},
        {NameTemplate::dateName, DateStyle::dayMonthYear, app,
         dayMonthYear + u' ' + title + QStringLiteral(".png")},
        {NameTemplate::appName, DateStyle::iso, app, app + u' ' + title + QStringLiteral(".png")},
        {NameTemplate::appName, DateStyle::iso, std::nullopt, title + QStringLiteral(".png")},
    };
    auto s = open();
    // Fixes the current time; otherwise the preview would carry the day on which the test runs.
    // The lambda keeps its own copy of the date.
    s->setClock([fixed] { return fixed; });
    for (const Case &c : cases) {
        SCOPED_TRACE(namer::toString(c.nameTemplate).toStdString() + " " +
                     appcore::toString(c.dateStyle).toStdString());
        s->setNameTemplate(c.nameTemplate);
        s->setDateStyle(c.dateStyle);
        EXPECT_EQ(s->previewName(title, c.app), c.expected);
    }
}

TEST_F(PlimSettingsTest, LaunchAtLoginWritesValidatesAndRemovesTheAutostartEntry)
{
    auto s = open();
    ASSERT_FALSE(s->launchAtLogin());
    QSignalSpy notified(s.get(), &PlimSettings::launchAtLoginChanged);

    s->setLaunchAtLogin(true);
    EXPECT_TRUE(s->launchAtLogin());
    EXPECT_EQ(notified.count(), 1);
    ASSERT_TRUE(QFile::exists(autostartFile()));
    // The expected text comes from the same function that knows the quoting rules, so a build path
    // with spaces does not break the comparison.
    EXPECT_EQ(testing_support::desktopEntryValue(autostartFile(), QStringLiteral("Exec")),
              platform::LoginItem::execValue(QCoreApplication::applicationFilePath()));
    // The state is read from the entry on disk, so another instance sees it without anything in
    // the JSON.
    EXPECT_TRUE(open()->launchAtLogin()) << "a new instance reads the entry as enabled";
    EXPECT_FALSE(QFile::exists(settingsFile())) << "the login item is not a stored setting";

    s->setLaunchAtLogin(true);
    EXPECT_EQ(notified.count(), 1) << "no notification without a change";

    // Disabling deletes the entry instead of marking it as off, as the file check below confirms.
    s->setLaunchAtLogin(false);
    EXPECT_FALSE(s->launchAtLogin());
    EXPECT_EQ(notified.count(), 2);
    EXPECT_FALSE(QFile::exists(autostartFile()));
    EXPECT_FALSE(open()->launchAtLogin());

    // Enabled once more because the step before removed the file that the validator needs.
    s->setLaunchAtLogin(true);
    // An empty optional means that the validator could not be run, and an empty string means that
    // it ran and had no complaints. The skip comes last, so the checks above have been made in
    // either case.
    const auto problems = testing_support::validateDesktopEntry(autostartFile());
    if (!problems)
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils): "
                        "the autostart entry was written but not validated";
    EXPECT_EQ(*problems, QString());
}

TEST_F(PlimSettingsTest, LaunchAtLoginFailureThrowsAndKeepsTheState)
{
    // A plain file where the autostart folder belongs.
    ASSERT_TRUE(QDir().mkpath(configHome()));
    // The folder cannot be created while a file has its name, so writing the entry must fail,
    // whatever rights the user running the test has.
    QFile blocker(configHome() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto s = open();
    QSignalSpy notified(s.get(), &PlimSettings::launchAtLoginChanged);
    // The error reaches the caller as an exception. The state stays off and no signal is sent, so
    // observers do not hear of a change that did not happen.
    EXPECT_THROW(s->setLaunchAtLogin(true), platform::LoginItemError);
    EXPECT_FALSE(s->launchAtLogin());
    EXPECT_EQ(notified.count(), 0);
}

TEST_F(PlimSettingsTest, HiddenAutostartEntryReadsAsDisabled)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(autostartFile()).path()));
    QFile entry(autostartFile());
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The entry is otherwise complete, so only Hidden=true can make it read as off. In a desktop
    // entry that key means the file is to be treated as deleted, so its mere existence is not
    // enough.
    entry.write("[Desktop Entry]\nType=Application\nName=Plimvale\nExec=plimvale\nHidden=true\n");
    entry.close();
    EXPECT_FALSE(open()->launchAtLogin());
}

} // namespace

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value and whether there was one are saved before the body overwrites the variable.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // A variable that was unset is removed again instead of being left as an empty string, which
    // programs may treat differently.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    const char *m_name;
    QByteArray m_old;
    // Needed because qgetenv returns an empty array both for an unset variable and for an empty
    // one.
    bool m_had;
};

TEST(PlimSettingsLocations, StandardInstanceLivesUnderXdgConfigHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Must come before the settings, which work out their paths from the environment. Destruction
    // runs in reverse: the settings go first, then the variable is restored, and the folder is
    // removed last.
    const ScopedEnv config("XDG_CONFIG_HOME", home.path().toUtf8());
    PlimSettings settings;
    settings.setShowToast(false);
    settings.setLaunchAtLogin(true);
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Plimrook/Plimvale.json"))));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("autostart/plimvale.desktop"))));
    // Includes hidden files, so a leftover whose name starts with a dot would also appear in the
    // list and fail the comparison.
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("Plimrook"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Plimvale.json")})
        << "no lock or temporary file is left behind";
}

} // namespace
