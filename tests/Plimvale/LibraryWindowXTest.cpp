#include "Plimvale/PlimvaleProcess.h"
#include "Support/OpenboxDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The real binary on a 1366×768 screen under openbox with a 30 px panel along
// the top and no tray, so its library window shows at start: the window
// manager's whole frame, title bar included, must come up inside the
// screen's available area and the window must fit it.
class LibraryWindowOnX : public testsupport::OpenboxDesktop {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("tint2")).isEmpty())
            GTEST_SKIP() << "tint2 is not installed";
        OpenboxDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QFile config(configDir.filePath(QStringLiteral("tint2rc")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("panel_items = C\npanel_position = top center horizontal\npanel_size = 100% 30\n"
                     "strut_policy = follow_size\ntime1_format = %H:%M\n");
        config.close();
        panel.setProcessEnvironment(environment());
        panel.setProcessChannelMode(QProcess::MergedChannels);
        // On a loaded machine the panel can take long to come up, die before
        // it maps, or map while the window manager is still starting, which
        // then never reserves its room; it is started again rather than
        // failing the test.
        QElapsedTimer sinceStart;
        const bool roomTaken = QTest::qWaitFor(
            [&] {
                if (panel.state() != QProcess::NotRunning && sinceStart.hasExpired(10000)) {
                    panel.kill();
                    panel.waitForFinished(5000);
                }
                if (panel.state() == QProcess::NotRunning) {
                    if (sinceStart.isValid())
                        panelOutput += panel.readAll();
                    panel.start(QStringLiteral("tint2"), {QStringLiteral("-c"), config.fileName()});
                    sinceStart.start();
                }
                return available() == QRect(0, 30, 1366, 738);
            },
            60000);
        panelOutput += panel.readAll();
        ASSERT_TRUE(roomTaken) << "the panel took no room; work area " << describe(available()).toStdString()
                               << "; tint2 said:\n"
                               << panelOutput.toStdString();
    }
    void TearDown() override
    {
        if (panel.state() != QProcess::NotRunning) {
            panel.kill();
            panel.waitForFinished(5000);
        }
        OpenboxDesktop::TearDown();
    }

    // What the window manager leaves free for windows.
    QRect available() const
    {
        const QStringList area =
            property(QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")).section(u'=', 1).split(u',');
        if (area.size() < 4)
            return {};
        return QRect(area[0].trimmed().toInt(), area[1].trimmed().toInt(), area[2].trimmed().toInt(),
                     area[3].trimmed().toInt());
    }

    // The library window's X id once it is mapped and framed.
    QString libraryWindow()
    {
        QString id;
        (void)QTest::qWaitFor(
            [&] {
                const QStringList found =
                    QString::fromUtf8(server.run(QStringLiteral("xdotool"),
                                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--name"), QStringLiteral("^Plimvale$")}))
                        .split(u'\n', Qt::SkipEmptyParts);
                if (!found.isEmpty() && framed(found.constFirst()))
                    id = found.constFirst();
                return !id.isEmpty();
            },
            20000);
        return id;
    }

    QTemporaryDir configDir;
    QProcess panel;
    QByteArray panelOutput;
};

TEST_F(LibraryWindowOnX, TheWholeFrameComesUpOnTheScreenAndFitsIt)
{
    const QRect area(0, 30, 1366, 738);
    struct Case {
        const char *what;
        const char *scale;
        QJsonArray saved; // empty: none saved
        QSize leastFrame; // in the screen's pixels: not shrunk more than the screen needs
    };
    const Case cases[] = {
        {"saved with its content at the top of the free area", "1", {200, 30, 900, 600}, {900, 600}},
        {"saved so with the decoration it had", "1", {200, 30, 900, 600, 1, 20, 1, 5}, {900, 600}},
        {"saved larger than the screen", "1", {-50, -40, 1500, 900}, {1300, 680}},
        {"none saved on a small logical screen", "2", {}, {1300, 680}},
        {"saved at the top of a small logical screen", "2", {0, 15, 980, 640}, {1300, 680}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const testsupport::PlimvaleHome home(root.path());
        QDir(home.path(QStringLiteral("config"))).mkpath(QStringLiteral("Plimrook"));
        const auto write = [&](const char *name, const QJsonObject &object) {
            QFile file(home.path(QStringLiteral("config/Plimrook/")) + QString::fromLatin1(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(object).toJson());
        };
        write("Plimvale.json", {{QStringLiteral("general.onboardingDone"), true}});
        if (!c.saved.isEmpty())
            write("Windows.json", {{QStringLiteral("PlimrookLibrary"), c.saved}});

        QProcessEnvironment env = home.environment(QUrl(QStringLiteral("http://127.0.0.1:9")));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scale));
        for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        startHelper(QStringLiteral(PLIMVALE_BINARY), {}, env);
        const QString window = libraryWindow();
        ASSERT_FALSE(window.isEmpty()) << "the library window did not show";

        // The window may settle once the window manager has framed it.
        QRect frame;
        const bool inside = QTest::qWaitFor(
            [&] {
                frame = frameOf(window);
                return area.contains(frame);
            },
            5000);
        EXPECT_TRUE(inside) << "frame " << describe(frame).toStdString();
        EXPECT_GE(frame.width(), c.leastFrame.width()) << "frame " << describe(frame).toStdString();
        EXPECT_GE(frame.height(), c.leastFrame.height()) << "frame " << describe(frame).toStdString();
    }
}

} // namespace
