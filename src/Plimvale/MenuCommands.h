#pragma once

#include "Plimvale/ShellTexts.h"

#include <QKeyCombination>
#include <QStringView>

#include <array>
#include <optional>

namespace shell {

// Every command of the library window's menu bar and the tray's menu.
enum class Command {
    about,
    checkForUpdates,
    settings,
    welcomeGuide,
    hide,
    quit,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    library,
    search,
    minimize,
    close,
};

enum class BarMenu { application, edit, window };

// One command and where it shows. In the bar it goes into `menu` in table
// order, a separator between its groups. In the tray's menu it shows in
// the order of `trayPlace`, the tens being groups with a separator between
// them; 0 keeps it out of the tray (edit and window commands need a window).
struct CommandEntry {
    Command command;
    QStringView title;
    std::optional<QKeyCombination> shortcut;
    BarMenu menu;
    int barGroup;
    int trayPlace;
};

inline constexpr std::array<CommandEntry, 16> commandTable{{
    {Command::about, texts::about, std::nullopt, BarMenu::application, 1, 34},
    {Command::checkForUpdates, texts::checkForUpdates, std::nullopt, BarMenu::application, 1, 31},
    {Command::settings, texts::settings, Qt::CTRL | Qt::Key_Comma, BarMenu::application, 2, 32},
    {Command::welcomeGuide, texts::welcomeGuide, std::nullopt, BarMenu::application, 2, 33},
    {Command::hide, texts::hide, Qt::CTRL | Qt::Key_H, BarMenu::application, 3, 0},
    {Command::quit, texts::quit, Qt::CTRL | Qt::Key_Q, BarMenu::application, 3, 41},
    {Command::undo, texts::undo, Qt::CTRL | Qt::Key_Z, BarMenu::edit, 1, 21},
    {Command::redo, texts::redo, Qt::CTRL | Qt::SHIFT | Qt::Key_Z, BarMenu::edit, 1, 0},
    {Command::cut, texts::cut, Qt::CTRL | Qt::Key_X, BarMenu::edit, 2, 0},
    {Command::copy, texts::copy, Qt::CTRL | Qt::Key_C, BarMenu::edit, 2, 0},
    {Command::paste, texts::paste, Qt::CTRL | Qt::Key_V, BarMenu::edit, 2, 0},
    {Command::selectAll, texts::selectAll, Qt::CTRL | Qt::Key_A, BarMenu::edit, 2, 0},
    {Command::library, texts::library, Qt::CTRL | Qt::Key_L, BarMenu::window, 1, 11},
    {Command::search, texts::search, Qt::CTRL | Qt::Key_F, BarMenu::window, 1, 12},
    {Command::minimize, texts::minimize, Qt::CTRL | Qt::Key_M, BarMenu::window, 2, 0},
    {Command::close, texts::close, Qt::CTRL | Qt::Key_W, BarMenu::window, 2, 0},
}};

} // namespace shell
