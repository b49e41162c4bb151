#include "Plimvale/MainWindowController.h"

#include "AppCore/AppState.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "Plimvale/ShellTexts.h"

#include <QCloseEvent>
#include <QSettings>

#include <algorithm>
#include <utility>

namespace shell {

namespace {

class LibraryWindow : public QMainWindow {
public:
    std::function<void()> onClose;

protected:
    // The owner hears of the close once the window is hidden, so that what it
    // decides from the visible windows no longer counts this one.
    void closeEvent(QCloseEvent *event) override
    {
        QMainWindow::closeEvent(event);
        m_closing = event->isAccepted();
    }
    void hideEvent(QHideEvent *event) override
    {
        QMainWindow::hideEvent(event);
        if (std::exchange(m_closing, false) && onClose)
            onClose();
    }

private:
    bool m_closing = false;
};

std::optional<QRect> readFrame(const QString &file)
{
    if (file.isEmpty())
        return std::nullopt;
    const auto settings = platform::openUserDefaults(file);
    const QVariantList parts = settings->value(MainWindowController::frameName).toList();
    if (parts.size() != 4)
        return std::nullopt;
    const QRect frame(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    return frame.isValid() ? std::optional(frame) : std::nullopt;
}

} // namespace

MainWindowController::MainWindowController(appcore::AppState &state, ShellViews::MainWindowFactory view,
                                           std::function<void()> onClose, Environment environment)
    : m_state(state), m_view(std::move(view)), m_onClose(std::move(onClose)), m_env(std::move(environment))
{
    // A view holds the library model it was made with; when start-up replaces
    // the model, the window gets a view over the new one.
    QObject::connect(&m_state, &appcore::AppState::libraryChanged, &m_state, [this] {
        if (m_window)
            m_window->setCentralWidget(m_view(m_state, m_window.get()));
    });
}

MainWindowController::~MainWindowController() = default;

QRect MainWindowController::restoredFrame(const std::optional<QRect> &saved, const QList<ScreenArea> &screens,
                                          int barHeight)
{
    const QSize bar(0, barHeight);
    const QSize minimum = minimumSize + bar;
    QSize size = saved ? saved->size().expandedTo(minimum) : contentSize + bar;
    const std::optional<ScreenArea> screen =
        placement::screenFor(screens, saved, saved ? saved->center() : QPoint());
    if (!screen)
        return QRect(saved ? saved->topLeft() : QPoint(), size);
    const QRect area = screen->available;
    size = size.boundedTo(area.size()).expandedTo(minimum);
    if (!saved)
        return QRect(QPoint(area.x() + (area.width() - size.width()) / 2,
                            area.y() + (area.height() - size.height()) / 2),
                     size);
    return placement::clampInto(QRect(saved->topLeft(), size), area, 0);
}

void MainWindowController::create()
{
    auto window = std::make_unique<LibraryWindow>();
    window->setObjectName(frameName);
    window->setWindowTitle(texts::libraryWindowTitle.toString());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->onClose = [this] {
        saveFrame();
        if (m_onClose)
            m_onClose();
    };
    window->setCentralWidget(m_view(m_state, window.get()));
    if (m_env.installMenus)
        m_env.installMenus(*window);
    // The menu bar sits inside the window here, above the content: the sizes
    // are the content's, so the window is taller by the bar.
    const int barHeight = window->menuWidget() ? window->menuWidget()->sizeHint().height() : 0;
    window->setMinimumSize(minimumSize + QSize(0, barHeight));
    window->setGeometry(restoredFrame(readFrame(m_env.framesFile), m_env.screens(), barHeight));
    m_window = std::move(window);
}

void MainWindowController::saveFrame()
{
    if (m_env.framesFile.isEmpty() || !m_window)
        return;
    const QRect frame = m_window->geometry();
    auto settings = platform::openUserDefaults(m_env.framesFile);
    settings->setValue(frameName, QVariantList{frame.x(), frame.y(), frame.width(), frame.height()});
    settings->sync();
}

void MainWindowController::show()
{
    if (m_env.onShow)
        m_env.onShow();
    if (!m_window)
        create();
    m_state.refreshRecent();
    qCInfo(platform::log::ui(), "library window shown");
    // Shown from the menus or the tray, a minimised window comes back up.
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace shell
