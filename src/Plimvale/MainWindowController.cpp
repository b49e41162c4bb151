#include "Plimvale/MainWindowController.h"

#include "AppCore/AppState.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "Plimvale/ShellTexts.h"

#include <QCloseEvent>
#include <QSettings>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace shell {

namespace {

class LibraryWindow : public QMainWindow {
public:
    std::function<void()> onClose;
    // Once, at the first showing, when the window manager has framed the
    // window and its decoration is known.
    std::function<void()> onFramed;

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
    void showEvent(QShowEvent *event) override
    {
        QMainWindow::showEvent(event);
        if (windowHandle() && onFramed)
            windowHandle()->installEventFilter(this);
    }
    // A managed window is reparented into its frame before it is mapped, so
    // by its first exposure the decoration is known.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
            windowHandle()->removeEventFilter(this);
            if (const auto framed = std::exchange(onFramed, nullptr))
                framed();
        }
        return QMainWindow::eventFilter(watched, event);
    }

private:
    bool m_closing = false;
};

// The window's content frame as saved, with the decoration it had then.
struct SavedFrame {
    QRect content;
    QMargins decoration;
};

std::optional<SavedFrame> readFrame(const QString &file)
{
    if (file.isEmpty())
        return std::nullopt;
    const auto settings = platform::openUserDefaults(file);
    const QVariantList parts = settings->value(MainWindowController::frameName).toList();
    if (parts.size() != 4 && parts.size() != 8)
        return std::nullopt;
    const QRect frame(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    if (!frame.isValid())
        return std::nullopt;
    QMargins decoration;
    if (parts.size() == 8)
        decoration = QMargins(parts[4].toInt(), parts[5].toInt(), parts[6].toInt(), parts[7].toInt());
    // A decoration larger than any window manager draws is not one to trust.
    const auto plausible = [](int side) { return side >= 0 && side <= 200; };
    if (!plausible(decoration.left()) || !plausible(decoration.top()) || !plausible(decoration.right()) ||
        !plausible(decoration.bottom()))
        decoration = QMargins();
    return SavedFrame{frame, decoration};
}

// The content frame moved and shrunk so that, with its decoration, it lies
// inside the area; no smaller than `minimum`.
QRect fitInto(const QRect &content, const QRect &area, const QMargins &decoration, const QSize &minimum)
{
    const QRect room = area.marginsRemoved(decoration);
    const QSize size = content.size().expandedTo(minimum).boundedTo(room.size());
    return placement::clampInto(QRect(content.topLeft(), size), room, 0);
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

QSize MainWindowController::minimumFor(const QRect &available, int barHeight, const QMargins &decoration)
{
    return (minimumSize + QSize(0, barHeight)).boundedTo(available.marginsRemoved(decoration).size());
}

QRect MainWindowController::restoredFrame(const std::optional<QRect> &saved, const QList<ScreenArea> &screens,
                                          int barHeight, const QMargins &decoration)
{
    const QSize bar(0, barHeight);
    QSize size = saved ? saved->size().expandedTo(minimumSize + bar) : contentSize + bar;
    const std::optional<ScreenArea> screen =
        placement::screenFor(screens, saved, saved ? saved->center() : QPoint());
    if (!screen)
        return QRect(saved ? saved->topLeft() : QPoint(), size);
    const QRect area = screen->available;
    const QSize minimum = minimumFor(area, barHeight, decoration);
    if (saved)
        return fitInto(QRect(saved->topLeft(), size), area, decoration, minimum);
    const QRect room = area.marginsRemoved(decoration);
    size = size.boundedTo(room.size()).expandedTo(minimum);
    return QRect(
        QPoint(room.x() + (room.width() - size.width()) / 2, room.y() + (room.height() - size.height()) / 2),
        size);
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
    window->onFramed = [this] { fitOnScreen(); };
    window->setCentralWidget(m_view(m_state, window.get()));
    if (m_env.installMenus)
        m_env.installMenus(*window);
    // The menu bar sits inside the window here, above the content: the sizes
    // are the content's, so the window is taller by the bar.
    m_barHeight = window->menuWidget() ? window->menuWidget()->sizeHint().height() : 0;
    const std::optional<SavedFrame> saved = readFrame(m_env.framesFile);
    const QMargins decoration = saved ? saved->decoration : QMargins();
    const QList<ScreenArea> screens = m_env.screens();
    const QRect frame =
        restoredFrame(saved ? std::optional(saved->content) : std::nullopt, screens, m_barHeight, decoration);
    if (const auto screen = placement::screenFor(screens, frame, frame.center()))
        window->setMinimumSize(minimumFor(screen->available, m_barHeight, decoration));
    else
        window->setMinimumSize(minimumSize + QSize(0, m_barHeight));
    window->setGeometry(frame);
    m_window = std::move(window);
}

void MainWindowController::fitOnScreen()
{
    if (!m_window || !m_window->windowHandle())
        return;
    const QRect content = m_window->geometry();
    const std::optional<ScreenArea> screen =
        placement::screenFor(m_env.screens(), m_window->frameGeometry(), content.center());
    if (!screen)
        return;
    const QMargins decoration = m_window->windowHandle()->frameMargins();
    const QSize minimum = minimumFor(screen->available, m_barHeight, decoration);
    m_window->setMinimumSize(minimum);
    const QRect fitted = fitInto(content, screen->available, decoration, minimum);
    if (fitted != content)
        m_window->setGeometry(fitted);
}

void MainWindowController::saveFrame()
{
    if (m_env.framesFile.isEmpty() || !m_window)
        return;
    const QRect frame = m_window->geometry();
    const QMargins decoration =
        m_window->windowHandle() ? m_window->windowHandle()->frameMargins() : QMargins();
    auto settings = platform::openUserDefaults(m_env.framesFile);
    settings->setValue(frameName,
                       QVariantList{frame.x(), frame.y(), frame.width(), frame.height(), decoration.left(),
                                    decoration.top(), decoration.right(), decoration.bottom()});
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
