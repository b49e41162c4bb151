/*
 * Drives a launched application delegate against a local feed server and checks what each release
 * feed leads to: a waiting reminder, an open window or nothing at all. A test signs a feed body,
 * hands it to the server, launches, then starts a check by the scheduled or the user's route.
 * Results are read from the pending version in the shared state, the window's first label, the
 * tray menu and the captured log. The server counts requests across relaunches within a test,
 * which shows whether a check reached the network.
 */
#include "FeedServer.h"
#include "Platform/SigningKey.h"
#include "Platform/UserDefaults.h"
#include "ShellFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>

using testsupport::ShellFixture;
using testsupport::SigningKey;

namespace {

class UpdateTest : public ShellFixture {
protected:
    // A skip raised in the base SetUp only leaves that function, so it is tested for here before
    // settings are touched.
    void SetUp() override
    {
        ShellFixture::SetUp();
        if (IsSkipped())
            return;
        settings->setOnboardingDone(true);
        // A watched folder, so that nothing but the update asks for attention.
        openLibrary()->upsertWatchedFolder(
            watched(), platform::bookmarks::create(QUrl::fromLocalFile(watched())), false);
    }

    // Launches with the test's key and `feed` as the feed URL.
    bool launchWithFeed(const QUrl &feed)
    {
        // The URL is stored and synced before the delegate exists, so the launch finds it. Only
        // this one key is written; other update settings from an earlier launch in the same test
        // survive. When relaunching, reset the delegate before calling this, because assigning the
        // new state destroys the one the old delegate refers to.
        auto stored = platform::openUserDefaults(path(QStringLiteral("config/Updates.json")));
        stored->setValue(QStringLiteral("updates.feedURL"), feed.toString());
        stored->sync();
        state = makeState(options());
        shell::ShellEnvironment env = environment();
        env.updates.publicKey = key.publicKey();
        delegate = std::make_unique<shell::AppDelegate>(*state, std::move(env));
        delegate->launch();
        return QTest::qWaitFor([&] { return delegate->started(); }, 20000);
    }

    // Runs a scheduled check and waits for it to end.
    void checkInBackground()
    {
        // The count is taken before the check starts, because being able to check may still be
        // true from before. Waiting first for a new request, then for readiness, avoids returning
        // too early. Timeouts are ignored here, so a check that never ran shows up only in the
        // caller's expectations.
        const int before = server.requests();
        delegate->updates()->checkInBackground();
        (void)QTest::qWaitFor([&] { return server.requests() > before; }, 5000);
        (void)QTest::qWaitFor([&] { return delegate->updates()->canCheckForUpdates(); }, 5000);
    }

    // No window object and a hidden window both count as not shown.
    bool updateWindowShown() const
    {
        return delegate->updates()->window() && delegate->updates()->window()->isVisible();
    }

    // The first line of the update window, empty when none shows.
    QString windowText() const
    {
        if (!updateWindowShown())
            return QString();
        const auto labels = delegate->updates()->window()->findChildren<QLabel *>();
        return labels.isEmpty() ? QString() : labels.constFirst()->text();
    }

    // Its public half goes into the environment at launch, so bodies signed with this key verify
    // and those signed with another do not.
    SigningKey key;
    testsupport::FeedServer server;
};

} // namespace

TEST_F(UpdateTest, aNewerSignedReleaseFoundInTheBackgroundWaitsAsAReminder)
{
    server.body = key.envelope(
        SigningKey::releases({{QStringLiteral("2.0.0"), QStringLiteral("https://example.org/2")}}));
    ASSERT_TRUE(launchWithFeed(server.url()));
    testsupport::LogCapture log("app.plimrook.Plimrook.updates");
    delegate->validateMenus();
    EXPECT_TRUE(delegate->updateMenuItem()->isEnabled());

    checkInBackground();
    // The running version is 1.4.0, so 2.0.0 is newer. The application has not been put in front,
    // so the find is held as a pending version instead of opening a window.
    EXPECT_EQ(state->pendingUpdateVersion(), QStringLiteral("2.0.0"));
    EXPECT_EQ(log.count(QStringLiteral("update 2.0.0: gentle reminder shown")), 1);
    EXPECT_FALSE(updateWindowShown());
    EXPECT_EQ(delegate->statusItem()->shownState(), appcore::MenuBarState::updateAvailable);
    EXPECT_EQ(delegate->updateMenuItem()->text(), QStringLiteral("Install Update\u2026"));
    // Retitled, it keeps its place in the tray's menu.
    EXPECT_TRUE(delegate->trayMenu()->actions().contains(delegate->updateMenuItem()));

    // Choosing it shows the release at once and clears the reminder.
    delegate->updateMenuItem()->trigger();
    EXPECT_EQ(log.count(QStringLiteral("update reminder cleared: the user looked at the update")), 1);
    EXPECT_EQ(log.count(QStringLiteral("update 2.0.0: showing the update window (userInitiated=true)")), 1);
    // Looking at the release is enough to empty the pending version; nothing has been installed.
    EXPECT_EQ(state->pendingUpdateVersion(), std::nullopt);
    EXPECT_TRUE(updateWindowShown());
    EXPECT_EQ(delegate->activationPolicy(), shell::ActivationPolicy::regular);
    EXPECT_EQ(delegate->updateMenuItem()->text(), QStringLiteral("Check for Updates\u2026"));

    // The session ends with the window; the taskbar entry goes again.
    delegate->updates()->window()->close();
    EXPECT_EQ(delegate->activationPolicy(), shell::ActivationPolicy::accessory);
}

TEST_F(UpdateTest, aReleaseFoundWhileInFrontShowsAtOnce)
{
    server.body = key.envelope(
        SigningKey::releases({{QStringLiteral("1.5.0"), QStringLiteral("https://example.org/1.5")}}));
    ASSERT_TRUE(launchWithFeed(server.url()));
    testsupport::LogCapture log("app.plimrook.Plimrook.updates");
    // Set after the launch, so the case depends on the flag being read when the check runs, not
    // when the delegate is built.
    inFront = true;
    checkInBackground();
    EXPECT_EQ(state->pendingUpdateVersion(), std::nullopt);
    EXPECT_TRUE(updateWindowShown());
    EXPECT_EQ(log.count(QStringLiteral("update 1.5.0: showing the update window (userInitiated=false)")), 1);
}

TEST_F(UpdateTest, aFeedThatCannotBeBelievedOffersNothing)
{
    const SigningKey stranger;
    const QByteArray newer =
        SigningKey::releases({{QStringLiteral("2.0.0"), QStringLiteral("https://example.org/2")}});
    // The first two bodies carry a newer version and fail on signature or size alone: the padding
    // is already 1048576 bytes, so the envelope's own length puts the total over the limit. The
    // last two are properly signed but not newer than 1.4.0; 1.4 counts as equal to it, the absent
    // part being taken as zero.
    const struct {
        const char *what;
        QByteArray body;
    } cases[] = {
        {"signed by another key", stranger.envelope(newer)},
        {"larger than 1 MB", key.envelope(newer) + QByteArray(1024 * 1024, ' ')},
        {"an older version", key.envelope(SigningKey::releases(
                                 {{QStringLiteral("1.3.9"), QStringLiteral("https://example.org/1")}}))},
        {"the same version", key.envelope(SigningKey::releases(
                                 {{QStringLiteral("1.4"), QStringLiteral("https://example.org/1")}}))},
    };
    ASSERT_TRUE(launchWithFeed(server.url()));
    testsupport::LogCapture log("app.plimrook.Plimrook.updates");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.body = c.body;
        const int before = server.requests();
        checkInBackground();
        // Exactly one more request shows that the body was fetched and then turned down, not that
        // the check failed to start.
        EXPECT_EQ(server.requests(), before + 1);
        EXPECT_EQ(state->pendingUpdateVersion(), std::nullopt);
        EXPECT_FALSE(updateWindowShown());
    }
    EXPECT_EQ(log.count(QStringLiteral("gentle reminder")), 0);
}

TEST_F(UpdateTest, withoutAFeedOrWithAPlainRemoteOneNothingIsFetched)
{
    for (const QUrl &feed : {QUrl(), QUrl(QStringLiteral("http://updates.example.org/feed.json"))}) {
        SCOPED_TRACE(feed.toString().toStdString());
        ASSERT_TRUE(launchWithFeed(feed));
        EXPECT_FALSE(state->updates()->canCheckForUpdates());
        delegate->validateMenus();
        EXPECT_FALSE(delegate->updateMenuItem()->isEnabled());
        delegate->updates()->checkInBackground();
        delegate->checkForUpdates();
        EXPECT_FALSE(updateWindowShown());
        EXPECT_EQ(state->pendingUpdateVersion(), std::nullopt);
        // The delegate holds a reference to the state, so it has to go first.
        delegate.reset();
        state.reset();
    }
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(UpdateTest, automaticChecksTurnedOffStayOffAndScheduledChecksStop)
{
    server.body = key.envelope(
        SigningKey::releases({{QStringLiteral("2.0.0"), QStringLiteral("https://example.org/2")}}));
    ASSERT_TRUE(launchWithFeed(server.url()));
    EXPECT_TRUE(state->updates()->automaticallyChecksForUpdates());
    state->updates()->setAutomaticallyChecksForUpdates(false);
    delegate->updates()->checkInBackground();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests(), 0);

    delegate.reset();
    state.reset();
    // The relaunch rewrites only the feed URL, so the switched-off setting must come back from the
    // stored file.
    ASSERT_TRUE(launchWithFeed(server.url()));
    EXPECT_FALSE(state->updates()->automaticallyChecksForUpdates());
    // A check the user asks for still runs.
    delegate->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowText().contains(QStringLiteral("2.0.0")); }, 5000));
    // The server outlives both launches, so this total also covers the scheduled check that was
    // refused earlier.
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(UpdateTest, aCheckTheUserStartsShowsItsWindowAtOnceAndClosingThatWindowCancelsIt)
{
    server.body = key.envelope(
        SigningKey::releases({{QStringLiteral("2.0.0"), QStringLiteral("https://example.org/2")}}));
    ASSERT_TRUE(launchWithFeed(server.url()));
    testsupport::LogCapture log("app.plimrook.Plimrook.updates");

    delegate->checkForUpdates();
    // No events are processed between the call and this line, so the text must be set
    // synchronously.
    EXPECT_EQ(windowText(), QStringLiteral("Checking for updates…")) << "before the feed has answered";
    const auto buttons = delegate->updates()->window()->findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.constFirst()->text(), QStringLiteral("Cancel"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return windowText() == QStringLiteral("Plimvale 2.0.0 is available. You have 1.4.0."); },
        5000));
    EXPECT_EQ(delegate->activationPolicy(), shell::ActivationPolicy::regular);
    delegate->updates()->window()->close();
    EXPECT_EQ(delegate->activationPolicy(), shell::ActivationPolicy::accessory);

    // Cancelled before the answer: nothing shows, nothing waits.
    delegate->checkForUpdates();
    ASSERT_TRUE(updateWindowShown());
    delegate->updates()->window()->close();
    // The request still reaches the server after the close, so an answer can arrive late. The
    // waits and the event pass below give it the chance to open a window wrongly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 2; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->updates()->canCheckForUpdates(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(updateWindowShown());
    EXPECT_EQ(state->pendingUpdateVersion(), std::nullopt);
    // The first close came after its check had finished, so only the second counts as a
    // cancellation.
    EXPECT_EQ(log.count(QStringLiteral("update check cancelled by the user")), 1);
    // Matches part of a message. The one hit is the 2.0.0 result; the progress window is not
    // logged with these words.
    EXPECT_EQ(log.count(QStringLiteral("showing the update window")), 1);
}

TEST_F(UpdateTest, theUpdateWindowClosesOnEscapeAndReturnPressesItsDefaultButton)
{
    server.body = key.envelope(
        SigningKey::releases({{QStringLiteral("1.4.0"), QStringLiteral("https://example.org/1.4")}}));
    ASSERT_TRUE(launchWithFeed(server.url()));
    const QString newest = QStringLiteral("Plimvale 1.4.0 is the newest version.");
    // The loop variable hides the fixture's signing key, which is no longer needed once the body
    // is signed. Each round closes the window, so the next starts a fresh check.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        delegate->checkForUpdates();
        ASSERT_TRUE(QTest::qWaitFor([&] { return windowText() == newest; }, 5000));
        const auto buttons = delegate->updates()->window()->findChildren<QPushButton *>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_TRUE(buttons.constFirst()->isDefault());
        QTest::keyClick(buttons.constFirst(), key); // the focused button passes it on
        EXPECT_FALSE(updateWindowShown());
    }

    // Escape on the window of a running check cancels that check.
    testsupport::LogCapture log("app.plimrook.Plimrook.updates");
    delegate->checkForUpdates();
    ASSERT_TRUE(updateWindowShown());
    QTest::keyClick(delegate->updates()->window(), Qt::Key_Escape);
    EXPECT_FALSE(updateWindowShown());
    // The window disappears at once, but the cancellation may be logged later, hence the wait. The
    // capture began after the loop, so the count covers this check alone.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.count(QStringLiteral("cancelled by the user")) == 1; }, 5000));
    EXPECT_FALSE(updateWindowShown());
}
