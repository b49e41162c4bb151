#pragma once

#include "Plimvale/CapsulePhase.h"
#include "Plimvale/PanelPlacement.h"
#include "Plimvale/ShellTimer.h"
#include "Plimvale/ShellViews.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace shell {

// The naming capsule: a small panel by the tray icon that shows, without
// taking focus, that a screenshot is being named and then its new name with
// Undo. One timer at a time decides when it hides and when its window goes.
class CapsuleController {
public:
    static constexpr QSize size{460, 92};
    static constexpr std::chrono::milliseconds hold{4000};
    static constexpr std::chrono::milliseconds hoverExtension{1000};
    static constexpr std::chrono::milliseconds afterNaming{700};
    static constexpr std::chrono::milliseconds orderOutDelay{400};

    struct Environment {
        // The tray icon's rectangle on screen, when known.
        std::function<std::optional<QRect>()> anchor;
        std::function<QList<ScreenArea>()> screens;
        std::function<QPoint()> pointer;
        std::unique_ptr<ShellTimer> timer;
    };

    CapsuleController(std::function<void(const store::Screenshot &)> undo, ShellViews::CapsuleFactory view,
                      Environment environment);
    ~CapsuleController();

    // Makes sure the panel exists, places it by the tray icon and shows it
    // without activating anything.
    void show();
    // Replaces any pending timer with one that hides the capsule after `delay`.
    void scheduleHide(std::chrono::milliseconds delay);
    // Hides now; the window goes 0.4 s later unless shown again meanwhile.
    void dismiss();

    // An automatic rename: shows the new name, held 4 s.
    void showRenamed(const store::Screenshot &screenshot);
    // Naming started: shows the naming phase until naming ends.
    void showNaming();
    // Naming ended: a capsule still in the naming phase hides 0.7 s later.
    void namingEnded();

    // A quiet app lets a hidden panel go with all its window holds (the
    // surface it is drawn into, its views and their pictures); the next show
    // makes it again.
    void forgetHiddenPanel();

    CapsulePhase &phase() { return m_phase; }
    QWidget *panel() const { return m_panel.get(); }

private:
    void timerFired();

    std::function<void(const store::Screenshot &)> m_undo;
    ShellViews::CapsuleFactory m_view;
    Environment m_env;
    CapsulePhase m_phase;
    std::unique_ptr<QWidget> m_panel;
};

} // namespace shell
