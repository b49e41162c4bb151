/*
 * Loads the user's settings from a key-value store, replaces or clamps values that do not fit, and
 * writes each change back at once. Constants describe the settings, and the overloads of read,
 * write and normalized choose the handling by the constant's type. The constructor fills the
 * cached fields through read; the setters of stored settings go through update, which normalizes,
 * stores, syncs and then notifies. Later edits of the store from outside are not seen by those
 * fields, while the list of folder ids is read afresh on each call. The login item's state comes
 * from the item itself, not from the store.
 */
#include "AppCore/PlimSettings.h"

#include "AppCore/Texts.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>

namespace appcore {

namespace {

// Each stored setting once: its key, its default, and whether setting it
// reports a change through onChange.
// `typed` takes a stored value only when it has the setting's type; `lenient`
// reads it as a user-defaults store reads a Boolean or an integer, so a
// missing or unreadable value reads as false or 0.
enum class Reading { typed, lenient };

// `fallback` counts only for a typed reading. A lenient one turns a missing value into false,
// whatever `fallback` says.
struct BoolSetting {
    QStringView key;
    bool fallback;
    bool reportsChange;
    Reading reading = Reading::typed;
};

// Both bounds are inclusive and apply on reading as well as on setting; `min` must not exceed
// `max`, as std::clamp requires. A lenient reading ignores `fallback`.
struct IntSetting {
    QStringView key;
    qint64 fallback;
    qint64 min;
    qint64 max;
    bool reportsChange;
    Reading reading = Reading::typed;
};

// `parse` has to accept the text that toString gives for the same enum, since write stores that
// text; otherwise a saved choice would read back as the fallback.
template <class Enum> struct ChoiceSetting {
    QStringView key;
    Enum fallback;
    std::optional<Enum> (*parse)(const QString &raw);
    bool reportsChange;
};

// There is no fallback, because having no date is itself a valid state.
struct DateSetting {
    QStringView key;
    bool reportsChange;
};

namespace setting {
// The keys are the stored format: renaming one leaves the saved value behind, and the setting
// reads as if it had never been set.
constexpr ChoiceSetting<namer::NameTemplate> nameTemplate{u"naming.template", namer::NameTemplate::name,
                                                          namer::nameTemplateFromString, true};
constexpr ChoiceSetting<DateStyle> dateStyle{u"naming.dateStyle", DateStyle::iso, dateStyleFromString, true};
constexpr BoolSetting showToast{u"general.showToast", true, true};
constexpr ChoiceSetting<HotkeyPreset> hotkey{u"general.hotkey", HotkeyPreset::optionShiftSpace,
                                             hotkeyPresetFromString, true};
constexpr IntSetting maxAgeMinutes{u"naming.maxAgeMinutes", 10, PlimSettings::minMaxAgeMinutes,
                                   PlimSettings::maxMaxAgeMinutes, true};
constexpr BoolSetting showDockIcon{u"general.showDockIcon", false, true};
constexpr BoolSetting onboardingDone{u"general.onboardingDone", false, false, Reading::lenient};
constexpr ChoiceSetting<AppearanceMode> appearance{u"general.appearance", AppearanceMode::system,
                                                   appearanceModeFromString, true};
constexpr BoolSetting excludeFlaggedText{u"privacy.excludeFlaggedText", false, true, Reading::lenient};
constexpr BoolSetting writeFinderTags{u"naming.finderTags", true, true};
constexpr DateSetting cleanupReminderSeen{u"cleanup.reminderSeen", false};
// With the full 64-bit range as bounds, clamping leaves this counter unchanged.
constexpr IntSetting searchHits{
    u"stats.searchHits", 0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), false,
    Reading::lenient};
} // namespace setting

// Booleans are left out on purpose of the numeric types: the lenient readers handle them before
// asking here.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The integer a text starts with, after leading white space: "5" and "5 min"
// give 5, "x5" gives 0; beyond the 64-bit range it saturates.
qint64 leadingInteger(const QString &text)
{
    const QString t = text.trimmed();
    // A sign takes up the first position, so the digit scan starts after it.
    qsizetype end = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    // isDigit also accepts digits of other scripts; the bound keeps the scan to ASCII.
    while (end < t.size() && t.at(end).isDigit() && t.at(end).unicode() < 0x80)
        ++end;
    bool ok = false;
    const qint64 value = QStringView(t).first(end).toLongLong(&ok);
    if (ok)
        return value;
    // The conversion fails both for no digits and for too many, and this tells them apart. A lone
    // "-" has end 1 but no digit and gives 0, while "-99999999999999999999" has digits and
    // saturates to the minimum.
    const bool digits = end > 1 || (end == 1 && t.at(0).isDigit());
    if (!digits)
        return 0;
    return t.startsWith(u'-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// Casting a double outside the 64-bit range is undefined behaviour, so the ends are cut off first.
// The limit of 9.2e18 lies a little inside the true range, so 9.21e18 already gives the maximum.
// In between, the cast drops the fraction: -2.7 gives -2.
qint64 saturated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

// A user-defaults store's Boolean: a number is true when not zero, a text when
// it is "yes" or "true" in any case or starts with an integer other than zero.
bool lenientBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(u"yes", Qt::CaseInsensitive) == 0 ||
               text.compare(u"true", Qt::CaseInsensitive) == 0 || leadingInteger(text) != 0;
    }
    return false;
}

// A user-defaults store's integer: a number is truncated, a Boolean is 0 or 1,
// a text gives the integer it starts with.
qint64 lenientInteger(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Doubles must be caught before the isNumber test, which accepts them too and would bypass the
    // saturation.
    if (value.typeId() == QMetaType::Double)
        return saturated(value.toDouble());
    if (isNumber(value))
        return value.toLongLong();
    if (value.typeId() == QMetaType::QString)
        return leadingInteger(value.toString());
    return 0;
}

// A typed setting reads a stored value of another type as its default.
bool read(const QSettings &store, const BoolSetting &s)
{
    const QVariant value = store.value(s.key);
    if (s.reading == Reading::lenient)
        return lenientBool(value);
    return value.typeId() == QMetaType::Bool ? value.toBool() : s.fallback;
}

// A lenient reading converts first and clamps after. A typed one takes only signed integers, so
// for maxAgeMinutes a stored 0 becomes 1, a stored 20000 becomes 10080, and the text "15" gives
// the default 10.
qint64 read(const QSettings &store, const IntSetting &s)
{
    const QVariant value = store.value(s.key);
    if (s.reading == Reading::lenient)
        return std::clamp(lenientInteger(value), s.min, s.max);
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
        return s.fallback;
    return std::clamp(value.toLongLong(), s.min, s.max);
}

// The fallback covers both a value that is not text and a text that `parse` does not know.
template <class Enum> Enum read(const QSettings &store, const ChoiceSetting<Enum> &s)
{
    const QVariant value = store.value(s.key);
    if (value.typeId() != QMetaType::QString)
        return s.fallback;
    return s.parse(value.toString()).value_or(s.fallback);
}

// A missing key, another type and an invalid date all read as none.
std::optional<QDateTime> read(const QSettings &store, const DateSetting &s)
{
    const QVariant value = store.value(s.key);
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

void write(QSettings &store, const BoolSetting &s, bool value)
{
    store.setValue(s.key, value);
}
void write(QSettings &store, const IntSetting &s, qint64 value)
{
    store.setValue(s.key, value);
}

// Stores the text and not the enumerator's number, so reordering the enumerators leaves saved
// choices intact.
template <class Enum> void write(QSettings &store, const ChoiceSetting<Enum> &s, Enum value)
{
    store.setValue(s.key, toString(value));
}

// Removing the key makes the next read give none, so the empty state survives a restart.
void write(QSettings &store, const DateSetting &s, const std::optional<QDateTime> &value)
{
    if (value)
        store.setValue(s.key, *value);
    else
        store.remove(s.key);
}

// The general case, for settings without a range. For an IntSetting with a qint64 the plain
// overload below is the better match and clamps; a value of another type, such as int, would land
// here unclamped.
template <class Setting, class T> T normalized(const Setting &, T value)
{
    return value;
}

qint64 normalized(const IntSetting &s, qint64 value)
{
    return std::clamp(value, s.min, s.max);
}

// applicationFilePath needs the application object, so the settings have to be created after it.
platform::LoginItem loginItemUnder(const QString &configHome)
{
    return platform::LoginItem(configHome + QStringLiteral("/autostart"),
                               {QStringLiteral("plimvale.desktop"), texts::loginItemName.toString(),
                                texts::loginItemComment.toString(), QCoreApplication::applicationFilePath()});
}

} // namespace

// Members are initialized in the order the class declares them, so m_defaults and m_loginItem must
// stay declared ahead of the fields that read from them. A value corrected by read is corrected
// only in memory: a stored age of 0 is used as 1 but stays 0 in the store until its setter runs.
PlimSettings::PlimSettings(const QString &settingsFile, const QString &configHome, QObject *parent)
    : QObject(parent), m_defaults(platform::openUserDefaults(settingsFile)),
      m_loginItem(loginItemUnder(configHome)), m_now([] { return QDateTime::currentDateTime(); }),
      m_nameTemplate(read(*m_defaults, setting::nameTemplate)),
      m_dateStyle(read(*m_defaults, setting::dateStyle)), m_showToast(read(*m_defaults, setting::showToast)),
      m_hotkey(read(*m_defaults, setting::hotkey)),
      m_maxAgeMinutes(read(*m_defaults, setting::maxAgeMinutes)),
      m_showDockIcon(read(*m_defaults, setting::showDockIcon)),
      m_onboardingDone(read(*m_defaults, setting::onboardingDone)),
      m_appearance(read(*m_defaults, setting::appearance)),
      m_excludeFlaggedText(read(*m_defaults, setting::excludeFlaggedText)),
      m_writeFinderTags(read(*m_defaults, setting::writeFinderTags)),
      m_cleanupReminderSeen(read(*m_defaults, setting::cleanupReminderSeen)),
      m_searchHits(read(*m_defaults, setting::searchHits)),
      m_launchAtLogin(m_loginItem.status() == platform::LoginItem::Status::enabled)
{
}

PlimSettings::PlimSettings(QObject *parent)
    : PlimSettings(platform::paths::settingsFile(), platform::paths::configHome(), parent)
{
}

// Defined here because the header only forward-declares QSettings, and std::unique_ptr needs the
// complete type to delete it.
PlimSettings::~PlimSettings() = default;

// The common path of the setters. The field and the store are both updated before anyone is told,
// so a handler that calls a getter or pipelineSettings sees the new value. A failed save is only
// logged: the field keeps the new value and the notifications still go out.
template <class T, class Setting>
void PlimSettings::update(T &field, T value, const Setting &setting, void (PlimSettings::*changed)())
{
    // Comes before the comparison, so that the value compared and stored is the one kept. With the
    // age at 1, setting 0 is clamped to 1: no signal fires, but the key is written and m_onChange
    // still runs.
    value = normalized(setting, std::move(value));
    const bool differs = field != value;
    field = value;
    write(*m_defaults, setting, field);
    // Writes the change out now instead of when QSettings next would, so that the status checked
    // below covers this write.
    m_defaults->sync();
    // The setter reports nothing to its caller; the log keeps the trace.
    if (m_defaults->status() != QSettings::NoError)
        qCWarning(platform::log::app(), "could not save %s to %s", qUtf8Printable(setting.key.toString()),
                  qUtf8Printable(QFileInfo(m_defaults->fileName()).fileName()));
    if (differs)
        Q_EMIT(this->*changed)();
    // The test of m_onChange matters, since calling an empty std::function throws.
    if (setting.reportsChange && m_onChange)
        m_onChange();
}

void PlimSettings::setNameTemplate(namer::NameTemplate value)
{
    update(m_nameTemplate, value, setting::nameTemplate, &PlimSettings::nameTemplateChanged);
}

void PlimSettings::setDateStyle(DateStyle value)
{
    update(m_dateStyle, value, setting::dateStyle, &PlimSettings::dateStyleChanged);
}

void PlimSettings::setShowToast(bool value)
{
    update(m_showToast, value, setting::showToast, &PlimSettings::showToastChanged);
}

void PlimSettings::setHotkey(HotkeyPreset value)
{
    update(m_hotkey, value, setting::hotkey, &PlimSettings::hotkeyChanged);
}

// A value out of range is accepted and clamped in update: 20000 is kept and stored as 10080.
void PlimSettings::setMaxAgeMinutes(qint64 value)
{
    update(m_maxAgeMinutes, value, setting::maxAgeMinutes, &PlimSettings::maxAgeMinutesChanged);
}

void PlimSettings::setShowDockIcon(bool value)
{
    update(m_showDockIcon, value, setting::showDockIcon, &PlimSettings::showDockIconChanged);
}

void PlimSettings::setOnboardingDone(bool value)
{
    update(m_onboardingDone, value, setting::onboardingDone, &PlimSettings::onboardingDoneChanged);
}

void PlimSettings::setAppearance(AppearanceMode value)
{
    update(m_appearance, value, setting::appearance, &PlimSettings::appearanceChanged);
}

void PlimSettings::setExcludeFlaggedText(bool value)
{
    update(m_excludeFlaggedText, value, setting::excludeFlaggedText,
           &PlimSettings::excludeFlaggedTextChanged);
}

void PlimSettings::setWriteFinderTags(bool value)
{
    update(m_writeFinderTags, value, setting::writeFinderTags, &PlimSettings::writeFinderTagsChanged);
}

void PlimSettings::setCleanupReminderSeen(std::optional<QDateTime> value)
{
    update(m_cleanupReminderSeen, std::move(value), setting::cleanupReminderSeen,
           &PlimSettings::cleanupReminderSeenChanged);
}

void PlimSettings::setSearchHits(qint64 value)
{
    update(m_searchHits, value, setting::searchHits, &PlimSettings::searchHitsChanged);
}

namespace {
// Kept apart from the setting constants, as this value is a list with no cached field, signal or
// change report.
constexpr QStringView kFoldersToldOfEveryImage = u"log.foldersToldOfEveryImage";
}

// A missing key gives an empty set, and repeated entries collapse into one.
QSet<qint64> PlimSettings::foldersToldOfEveryImage() const
{
    QSet<qint64> folders;
    // A hand-edited entry that is no number is passed over.
    for (const QString &entry : m_defaults->value(kFoldersToldOfEveryImage.toString()).toStringList()) {
        bool number = false;
        const qint64 id = entry.toLongLong(&number);
        if (number)
            folders.insert(id);
    }
    return folders;
}

// Rewrites the whole list, so entries that are no number disappear: with "7" and "x" stored,
// noting 3 leaves "3" and "7". An id already present causes no write.
void PlimSettings::noteFolderToldOfEveryImage(qint64 folderId)
{
    QSet<qint64> folders = foldersToldOfEveryImage();
    if (folders.contains(folderId))
        return;
    folders.insert(folderId);
    QList<qint64> sorted(folders.begin(), folders.end());
    // QSet has no defined order; sorting gives the same ids the same stored list each time.
    std::sort(sorted.begin(), sorted.end());
    QStringList entries;
    for (const qint64 id : std::as_const(sorted))
        entries.append(QString::number(id));
    m_defaults->setValue(kFoldersToldOfEveryImage.toString(), entries);
    m_defaults->sync();
}

// Returns an independent copy, which later setters do not touch; a caller has to ask again after a
// change. The longest age, 10080 minutes, becomes 604800 seconds.
pipeline::PipelineSettings PlimSettings::pipelineSettings() const
{
    pipeline::PipelineSettings settings;
    settings.nameTemplate = m_nameTemplate;
    settings.dateFormat = toString(m_dateStyle);
    // The clamped minutes keep the product far from overflowing.
    settings.maxAge = static_cast<double>(m_maxAgeMinutes * 60);
    settings.settleFor = std::chrono::milliseconds(500);
    settings.settleTimeout = std::chrono::seconds(20);
    settings.excludeFlaggedText = m_excludeFlaggedText;
    settings.writeFinderTags = m_writeFinderTags;
    settings.foldersToldOfEveryImage = foldersToldOfEveryImage();
    return settings;
}

// Uses the same template and date format as pipelineSettings, so the sample follows the current
// choices. The clock is called unchecked, so setClock must be given a callable function.
QString PlimSettings::previewName(const QString &title, const std::optional<QString> &app) const
{
    // The extension is appended after compose returns, so its four characters are not part of this
    // limit.
    constexpr int kMaxLength = 60;
    return namer::NameComposer::compose(title, app, m_now(), toString(m_dateStyle), kMaxLength,
                                        m_nameTemplate) +
           QStringLiteral(".png");
}

void PlimSettings::setLaunchAtLogin(bool enabled)
{
    if (enabled)
        m_loginItem.registerItem();
    else
        m_loginItem.unregisterItem();
    // The state read back decides, not the request: if enabling from the off state leaves the item
    // in any status but enabled, launchAtLogin stays false and no signal fires. m_onChange is not
    // called here in either case.
    const bool now = m_loginItem.status() == platform::LoginItem::Status::enabled;
    if (now != m_launchAtLogin) {
        m_launchAtLogin = now;
        Q_EMIT launchAtLoginChanged();
    }
}

} // namespace appcore
