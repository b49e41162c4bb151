#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>

// The choices the settings store by raw text, and the menu-bar state.
// Raw texts are matched exactly (case-sensitive); an unknown text gives none.
// The raw text doubles as the identity by which pickers key their rows, and
// the enumerations' own equality and std::hash serve for comparing and hashing.
namespace appcore {

// The global shortcut of the search panel.
enum class HotkeyPreset { optionShiftSpace, controlOptionSpace, optionCommandS, off };

QString toString(HotkeyPreset preset); // the raw value: the case name
std::optional<HotkeyPreset> hotkeyPresetFromString(const QString &raw);
const QList<HotkeyPreset> &allHotkeyPresets(); // declaration order
QString title(HotkeyPreset preset);            // e.g. "Alt+Shift+Space"
// The classic virtual key code (49 Space, 1 the S key) and the modifier mask
// in the classic bits (command 0x0100, shift 0x0200, option 0x0800, control
// 0x1000); none and 0 for off.
std::optional<std::uint32_t> keyCode(HotkeyPreset preset);
std::uint32_t carbonModifiers(HotkeyPreset preset);
// The same shortcut as a Qt key with modifiers (option = Alt, command =
// Super/Meta), from which the X11 grab takes its keysym and modifier mask;
// none for off.
std::optional<QKeyCombination> keyCombination(HotkeyPreset preset);

// The date pattern inside automatic names (TR35 patterns, which Qt's date
// formatting reads the same way for these three).
enum class DateStyle { iso, dayMonthYear, monthYear };

QString toString(DateStyle style); // the raw value: the pattern
std::optional<DateStyle> dateStyleFromString(const QString &raw);
const QList<DateStyle> &allDateStyles();
// The pattern applied to 26 November 2026 00:00:00 UTC in the POSIX English
// locale and `zone` (the system's zone in the pickers).
QString example(DateStyle style, const QTimeZone &zone = QTimeZone::systemTimeZone());

// The application's appearance.
enum class AppearanceMode { system, light, dark };

QString toString(AppearanceMode mode);
std::optional<AppearanceMode> appearanceModeFromString(const QString &raw);
const QList<AppearanceMode> &allAppearanceModes();
QString title(AppearanceMode mode); // e.g. "Match System"

// What the status icon shows; computed, never stored.
enum class MenuBarState { watching, paused, attention, updateAvailable };

} // namespace appcore
