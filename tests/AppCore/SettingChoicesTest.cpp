/*
 * Checks the mappings between three setting enums and their raw texts in both directions, along
 * with the titles, key codes and date examples that go with them. Each test walks a table of
 * literals and compares it with the free functions, so a renamed text, a reordered list or a
 * changed key makes a row fail. The tests share no state and can run in any order.
 */
#include "AppCore/SettingChoices.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace appcore;

namespace {

TEST(SettingChoices, RawTextsRoundTripExactlyAndInDeclarationOrder)
{
    const QList<HotkeyPreset> presets{HotkeyPreset::optionShiftSpace, HotkeyPreset::controlOptionSpace,
                                      HotkeyPreset::optionCommandS, HotkeyPreset::off};
    // List equality is ordered, so moving an entry fails here even when the same presets remain.
    EXPECT_EQ(allHotkeyPresets(), presets);
    const QStringList presetTexts{QStringLiteral("optionShiftSpace"), QStringLiteral("controlOptionSpace"),
                                  QStringLiteral("optionCommandS"), QStringLiteral("off")};
    for (qsizetype i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(toString(presets[i]), presetTexts[i]);
        EXPECT_EQ(hotkeyPresetFromString(presetTexts[i]), presets[i]);
    }

    const QList<DateStyle> styles{DateStyle::iso, DateStyle::dayMonthYear, DateStyle::monthYear};
    EXPECT_EQ(allDateStyles(), styles);
    // The raw text of a date style is its format pattern, not its enumerator name: "yyyy-MM-dd"
    // parses to iso, while "iso" parses to nothing.
    const QStringList patterns{QStringLiteral("yyyy-MM-dd"), QStringLiteral("d MMM yyyy"),
                               QStringLiteral("MMMM yyyy")};
    for (qsizetype i = 0; i < styles.size(); ++i) {
        EXPECT_EQ(toString(styles[i]), patterns[i]);
        EXPECT_EQ(dateStyleFromString(patterns[i]), styles[i]);
    }

    const QList<AppearanceMode> modes{AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark};
    EXPECT_EQ(allAppearanceModes(), modes);
    const QStringList modeTexts{QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")};
    const QStringList modeTitles{QStringLiteral("Match System"), QStringLiteral("Light"),
                                 QStringLiteral("Dark")};
    for (qsizetype i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(toString(modes[i]), modeTexts[i]);
        EXPECT_EQ(appearanceModeFromString(modeTexts[i]), modes[i]);
        EXPECT_EQ(title(modes[i]), modeTitles[i]);
    }
}

TEST(SettingChoices, NearMissesAreNoCase)
{
    // Each entry is tried against all three parsers, so a text that is valid for even one of them
    // cannot stand in this list. Parsing is exact: case is not folded, a trailing space is not
    // trimmed, and empty text gives nullopt instead of a default.
    const QString misses[] = {QStringLiteral("OptionShiftSpace"),
                              QStringLiteral("off "),
                              QStringLiteral("Off"),
                              QStringLiteral("yyyy-MM-dd "),
                              QStringLiteral("YYYY-MM-DD"),
                              QStringLiteral("iso"),
                              QStringLiteral("Dark"),
                              QStringLiteral(""),
                              QStringLiteral("System")};
    for (const QString &raw : misses) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(hotkeyPresetFromString(raw), std::nullopt);
        EXPECT_EQ(dateStyleFromString(raw), std::nullopt);
        EXPECT_EQ(appearanceModeFromString(raw), std::nullopt);
    }
}

TEST(SettingChoices, HotkeyPresetsCarryTheirKeys)
{
    struct Case {
        HotkeyPreset preset;
        QString title;
        std::optional<std::uint32_t> keyCode;
        // One bit per modifier key. 0x0800 (option) is in all three real presets, joined by 0x0200
        // for shift, 0x1000 for control or 0x0100 for command, so option and shift make 0x0A00.
        // For off this is a plain 0, while the key code and the combination are absent.
        std::uint32_t carbonModifiers;
        std::optional<QKeyCombination> keys;
    } const cases[] = {
        {HotkeyPreset::optionShiftSpace, QStringLiteral("Alt+Shift+Space"), 49, 0x0A00,
         QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Space)},
        {HotkeyPreset::controlOptionSpace, QStringLiteral("Ctrl+Alt+Space"), 49, 0x1800,
         QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space)},
        {HotkeyPreset::optionCommandS, QStringLiteral("Alt+Super+S"), 1, 0x0900,
         QKeyCombination(Qt::AltModifier | Qt::MetaModifier, Qt::Key_S)},
        {HotkeyPreset::off, QStringLiteral("Off"), std::nullopt, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toString(c.preset).toStdString());
        EXPECT_EQ(title(c.preset), c.title);
        EXPECT_EQ(keyCode(c.preset), c.keyCode);
        EXPECT_EQ(carbonModifiers(c.preset), c.carbonModifiers);
        EXPECT_EQ(keyCombination(c.preset), c.keys);
    }
}

TEST(SettingChoices, DateExamplesFollowTheZoneOfTheMachine)
{
    // All rows describe one instant. New York is five hours behind UTC in late November and still
    // shows the 25th, so the instant falls before 05:00 UTC on the 26th; Tokyo, nine hours ahead,
    // is then still on the 26th.
    struct Case {
        QByteArray zone;
        QString iso, dayMonthYear, monthYear;
    } const cases[] = {
        {"UTC", QStringLiteral("2026-11-26"), QStringLiteral("26 Nov 2026"), QStringLiteral("November 2026")},
        {"Asia/Tokyo", QStringLiteral("2026-11-26"), QStringLiteral("26 Nov 2026"),
         QStringLiteral("November 2026")},
        {"America/New_York", QStringLiteral("2026-11-25"), QStringLiteral("25 Nov 2026"),
         QStringLiteral("November 2026")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone.toStdString());
        const QTimeZone zone(c.zone);
        // An id that the time zone database lacks gives an invalid zone, so the test stops here
        // before comparing dates made from it.
        ASSERT_TRUE(zone.isValid());
        EXPECT_EQ(example(DateStyle::iso, zone), c.iso);
        EXPECT_EQ(example(DateStyle::dayMonthYear, zone), c.dayMonthYear);
        EXPECT_EQ(example(DateStyle::monthYear, zone), c.monthYear);
    }
}

} // namespace
