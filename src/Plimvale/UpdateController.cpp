/*
 * Looks for a newer release, on a timer or when the user asks, and turns the answer into a window,
 * a reminder or a log line. Both routes go through the feed client and end in found, whose flag
 * says who asked: a user who has not cancelled gets a window for each outcome, while a background
 * check only logs a failure or the lack of news. A release held as a reminder is shown by the next
 * user request without a new fetch. Closing an update window ends the session, which drops that
 * reminder.
 */
#include "Plimvale/UpdateController.h"

#include "AppCore/AppState.h"
#include "DesignSystem/Tokens.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "Plimvale/DesktopServices.h"
#include "Screens/Shared/OwnedWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <utility>

namespace shell {

namespace {

const QString feedKey = QStringLiteral("updates.feedURL");
const QString automaticKey = QStringLiteral("updates.automaticChecks");

// The window the update window comes up over: the one it replaces, else the
// application's window in front (not a panel or popup), else none.
const QWidget *ownerFor(const QWidget *replaced)
{
    if (replaced && replaced->isVisible())
        return replaced;
    const QWidget *active = QApplication::activeWindow();
    if (!active || !active->isVisible())
        return nullptr;
    const Qt::WindowType type = active->windowType();
    return type == Qt::Window || type == Qt::Dialog ? active : nullptr;
}

// A plain widget, not a QDialog, so Escape and the default button are handled here. onClose runs
// from the close event, so hiding the window does not trigger it.
class UpdateWindow : public QWidget {
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        if (onClose)
            onClose();
    }
    // As in a dialog: Escape dismisses, Return presses the default button.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The window for a running check marks no button as default, so Return does not cancel
            // that check.
            for (QPushButton *button : findChildren<QPushButton *>()) {
                if (button->isDefault()) {
                    button->click();
                    return;
                }
            }
        }
        QWidget::keyPressEvent(event);
    }
};

} // namespace

// m_options is declared before m_client, so it is filled by the time the client takes its key and
// version from it. Reordering those members would break this.
UpdateController::UpdateController(appcore::AppState &state, std::function<void()> onShowWindow,
                                   std::function<void()> onSessionEnded, Options options)
    : m_state(state), m_onShowWindow(std::move(onShowWindow)), m_onSessionEnded(std::move(onSessionEnded)),
      m_options(std::move(options)), m_client(m_options.publicKey, m_options.currentVersion)
{
    // Single shot because the first delay differs from the later ones: each timeout restarts the
    // timer with the interval. With the defaults the first check comes after 1 minute, the next 24
    // hours later. The timer runs on while automatic checks are off, and checkInBackground then
    // returns early.
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, [this] {
        checkInBackground();
        m_schedule.start(m_options.interval);
    });
    m_schedule.start(m_options.firstCheck);
    // Read once: the menus ask often, and the main thread stays off the disk.
    if (!m_options.settingsFile.isEmpty()) {
        const auto settings = platform::openUserDefaults(m_options.settingsFile);
        m_feedUrl = QUrl(settings->value(feedKey).toString());
        m_automatic = settings->value(automaticKey, true).toBool();
    }
}

UpdateController::~UpdateController() = default;

QUrl UpdateController::feedUrl() const
{
    return m_feedUrl;
}

bool UpdateController::automaticallyChecksForUpdates() const
{
    return m_automatic;
}

void UpdateController::setAutomaticallyChecksForUpdates(bool value)
{
    m_automatic = value;
    if (m_options.settingsFile.isEmpty())
        return;
    auto settings = platform::openUserDefaults(m_options.settingsFile);
    settings->setValue(automaticKey, value);
    settings->sync();
}

// Stays false while a cancelled check is still running, since cancelling drops the answer and does
// not stop the check.
bool UpdateController::canCheckForUpdates() const
{
    return platform::updates::isAllowedFeedUrl(feedUrl()) && !m_client.isChecking();
}

void UpdateController::checkInBackground()
{
    if (!automaticallyChecksForUpdates() || !canCheckForUpdates())
        return;
    m_client.check(feedUrl(), [this](const platform::updates::CheckResult &result) { found(result, false); });
}

void UpdateController::checkForUpdates()
{
    if (m_options.activate)
        m_options.activate();
    if (m_reminder) {
        // The user chose the waiting update: it shows now.
        const platform::updates::Release release = *m_reminder;
        m_reminder.reset();
        m_state.setPendingUpdateVersion(std::nullopt);
        qCInfo(platform::log::updates(), "update reminder cleared: the user looked at the update");
        // An empty error with a release passes for a check that just succeeded, so found opens the
        // window without fetching.
        found({release, QString()}, true);
        return;
    }
    if (!canCheckForUpdates())
        return;
    const bool started = m_client.check(feedUrl(), [this](const platform::updates::CheckResult &result) {
        // Reads and clears the flag in one step, so one cancel drops one answer.
        if (std::exchange(m_checkCancelled, false)) {
            qCInfo(platform::log::updates(), "update check cancelled by the user");
            return;
        }
        found(result, true);
    });
    if (!started)
        return;
    // The user sees the check start; closing this window cancels it.
    m_checkCancelled = false;
    showWindow(QStringLiteral("Checking for updates…"), std::nullopt, true);
    // Set after showWindow, which clears this pointer on each call. Set earlier, it would be lost
    // and closing the window would not cancel the check.
    m_checkingWindow = m_window.get();
}

// Failure is tested before newer, so a failed check is not reported as up to date, and newer is
// dereferenced only once it is known to be set.
void UpdateController::found(const platform::updates::CheckResult &result, bool userInitiated)
{
    if (result.failed()) {
        qCWarning(platform::log::updates(), "update check failed: %s", qUtf8Printable(result.error));
        if (userInitiated)
            showWindow(QStringLiteral("Couldn\u2019t check for updates: ") + result.error, std::nullopt,
                       true);
        return;
    }
    if (!result.newer) {
        qCInfo(platform::log::updates(), "update check: up to date");
        if (userInitiated)
            showWindow(QStringLiteral("Plimvale %1 is the newest version.").arg(m_options.currentVersion),
                       std::nullopt, true);
        return;
    }
    const platform::updates::Release &release = *result.newer;
    // Without an inFront callback the application counts as not in front, so a background find
    // waits as a reminder.
    if (!userInitiated && !(m_options.inFront && m_options.inFront())) {
        m_reminder = release;
        m_state.setPendingUpdateVersion(release.version);
        qCInfo(platform::log::updates(), "update %s: gentle reminder shown", qUtf8Printable(release.version));
        return;
    }
    if (m_onShowWindow)
        m_onShowWindow();
    qCInfo(platform::log::updates(), "update %s: showing the update window (userInitiated=%s)",
           qUtf8Printable(release.version), userInitiated ? "true" : "false");
    showWindow(QStringLiteral("Plimvale %1 is available. You have %2.")
                   .arg(release.version, m_options.currentVersion),
               release, userInitiated);
}

// The buttons follow the state: a release gets Later and a default Open Release Page, a running
// check gets Cancel with no default, anything else a default OK.
void UpdateController::showWindow(const QString &message,
                                  const std::optional<platform::updates::Release> &release, bool)
{
    auto window = std::make_unique<UpdateWindow>();
    window->setWindowTitle(QStringLiteral("Software Update"));
    // m_window owns the window, so Qt must not delete it on close as well. A closed window stays
    // there, hidden, until the next one replaces it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(window.get());
    auto *text = new QLabel(message);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    if (release && !release->notes.isEmpty()) {
        auto *notes = new QLabel(release->notes);
        notes->setTextFormat(Qt::PlainText);
        notes->setWordWrap(true);
        layout->addWidget(notes);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const bool checking = m_client.isChecking();
    auto *later = new QPushButton(release    ? QStringLiteral("Later")
                                  : checking ? QStringLiteral("Cancel")
                                             : QStringLiteral("OK"));
    later->setDefault(!release && !checking);
    buttons->addWidget(later);
    UpdateWindow *raw = window.get();
    connect(later, &QPushButton::clicked, raw, &QWidget::close);
    if (release) {
        auto *open = new QPushButton(QStringLiteral("Open Release Page"));
        open->setDefault(true);
        buttons->addWidget(open);
        const QUrl page = release->page;
        connect(open, &QPushButton::clicked, raw, [raw, page] {
            openWithDefaultApplication(page);
            raw->close();
        });
    }
    layout->addLayout(buttons);
    // Only closing the window that stands for the running check cancels it; closing a result
    // window just ends the session.
    raw->onClose = [this, raw] {
        if (raw == m_checkingWindow && m_client.isChecking())
            m_checkCancelled = true;
        endSession();
    };
    m_checkingWindow = nullptr;
    const QWidget *owner = ownerFor(m_window.get());
    // A fixed width; the height follows the message.
    constexpr int windowWidth = 420;
    window->resize(windowWidth, window->sizeHint().height());
    // Left to itself the window manager puts the window wherever there is
    // room, often a corner far from where the user asked.
    screens::placeCentredOver(*window, owner);
    // The owner was chosen and the new window placed while the old one was still visible. Hiding
    // sends no close event, so the swap does not end the session.
    if (m_window)
        m_window->hide();
    m_window = std::move(window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// The callback runs last, so it finds the reminder and the pending version already cleared.
void UpdateController::endSession()
{
    m_reminder.reset();
    m_state.setPendingUpdateVersion(std::nullopt);
    if (m_onSessionEnded)
        m_onSessionEnded();
}

} // namespace shell
