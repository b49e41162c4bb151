/*
 * Maps the three settings enumerations to raw text, titles and key data by using each enumerator's
 * value as an index into a constant table. Saving reads the raw column at that index, and parsing
 * scans the same column and casts the matching index back, so both directions rest on one table.
 * Row order and row count must therefore match the enumerations in the header. A new enumerator
 * needs a row here, and the literal counts in the table, the parser and the case list must grow
 * with it.
 */
#include "AppCore/SettingChoices.h"

#include "AppCore/Texts.h"

#include <QDateTime>
#include <QLocale>

#include <array>

namespace appcore {

namespace {

// One row per case, in declaration order, so a case's data sit together.
struct HotkeyRow {
    const char16_t *raw;
    QStringView title;
    std::optional<std::uint32_t> keyCode;
    std::uint32_t carbonModifiers;
    std::optional<QKeyCombination> keys;
};

const std::array<HotkeyRow, 4> &hotkeyRows()
{
    // The masks are sums of the bits listed in the header: 0x0A00 is option 0x0800 plus shift
    // 0x0200, and 0x1800 is control 0x1000 plus option 0x0800. The Qt combination beside each must
    // name the same keys.
    static const std::array<HotkeyRow, 4> rows = {{
        {u"optionShiftSpace", texts::hotkeyAltShiftSpace, 49, 0x0A00,
         QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Space)},
        {u"controlOptionSpace", texts::hotkeyCtrlAltSpace, 49, 0x1800,
         QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space)},
        {u"optionCommandS", texts::hotkeyAltSuperS, 1, 0x0900,
         QKeyCombination(Qt::AltModifier | Qt::MetaModifier, Qt::Key_S)},
        {u"off", texts::hotkeyOff, std::nullopt, 0, std::nullopt},
    }};
    return rows;
}

const HotkeyRow &row(HotkeyPreset preset)
{
    // The index is not range-checked, so `preset` must be a declared enumerator; numbers from
    // outside go through the parser first.
    return hotkeyRows()[static_cast<std::size_t>(preset)];
}

// Each pattern is both the stored raw value and the format used by example(), so editing one makes
// settings saved with the old text parse as none.
constexpr std::array<const char16_t *, 3> kDatePatterns = {u"yyyy-MM-dd", u"d MMM yyyy", u"MMMM yyyy"};

struct AppearanceRow {
    const char16_t *raw;
    QStringView title;
};
constexpr std::array<AppearanceRow, 3> kAppearanceRows = {{
    {u"system", texts::appearanceSystem},
    {u"light", texts::appearanceLight},
    {u"dark", texts::appearanceDark},
}};

// 26 November 2026, 00:00:00 UTC.
constexpr qint64 kExampleInstant = 1795651200;

template <class Enum, std::size_t N, class RawOf>
std::optional<Enum> matchRaw(const QString &raw, RawOf rawOf)
{
    // For "light" among the appearance rows, index 0 ("system") differs and index 1 matches, which
    // casts to AppearanceMode::light.
    for (std::size_t i = 0; i < N; ++i)
        if (raw == QStringView(rawOf(i)))
            return static_cast<Enum>(i);
    return std::nullopt;
}

template <class Enum, std::size_t N> QList<Enum> casesUpTo()
{
    QList<Enum> all;
    for (std::size_t i = 0; i < N; ++i)
        all.append(static_cast<Enum>(i));
    return all;
}

} // namespace

QString toString(HotkeyPreset preset)
{
    return QString::fromUtf16(row(preset).raw);
}

std::optional<HotkeyPreset> hotkeyPresetFromString(const QString &raw)
{
    return matchRaw<HotkeyPreset, 4>(raw, [](std::size_t i) { return hotkeyRows()[i].raw; });
}

const QList<HotkeyPreset> &allHotkeyPresets()
{
    static const QList<HotkeyPreset> all = casesUpTo<HotkeyPreset, 4>();
    return all;
}

QString title(HotkeyPreset preset)
{
    return row(preset).title.toString();
}
std::optional<std::uint32_t> keyCode(HotkeyPreset preset)
{
    return row(preset).keyCode;
}
std::uint32_t carbonModifiers(HotkeyPreset preset)
{
    return row(preset).carbonModifiers;
}
std::optional<QKeyCombination> keyCombination(HotkeyPreset preset)
{
    return row(preset).keys;
}

QString toString(DateStyle style)
{
    return QString::fromUtf16(kDatePatterns[static_cast<std::size_t>(style)]);
}

std::optional<DateStyle> dateStyleFromString(const QString &raw)
{
    return matchRaw<DateStyle, 3>(raw, [](std::size_t i) { return kDatePatterns[i]; });
}

const QList<DateStyle> &allDateStyles()
{
    static const QList<DateStyle> all = casesUpTo<DateStyle, 3>();
    return all;
}

QString example(DateStyle style, const QTimeZone &zone)
{
    // The instant is midnight UTC, so the zone decides the day shown: five hours behind UTC, the
    // iso style gives 2026-11-25.
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(kExampleInstant, zone);
    // The C locale writes English month names whatever the user's locale.
    return QLocale::c().toString(instant, toString(style));
}

QString toString(AppearanceMode mode)
{
    return QString::fromUtf16(kAppearanceRows[static_cast<std::size_t>(mode)].raw);
}

std::optional<AppearanceMode> appearanceModeFromString(const QString &raw)
{
    return matchRaw<AppearanceMode, 3>(raw, [](std::size_t i) { return kAppearanceRows[i].raw; });
}

const QList<AppearanceMode> &allAppearanceModes()
{
    static const QList<AppearanceMode> all = casesUpTo<AppearanceMode, 3>();
    return all;
}

QString title(AppearanceMode mode)
{
    return kAppearanceRows[static_cast<std::size_t>(mode)].title.toString();
}

} // namespace appcore
