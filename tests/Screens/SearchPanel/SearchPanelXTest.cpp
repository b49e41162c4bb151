#include "Platform/XvfbServer.h"
#include "Support/Artifacts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The shell and the search panel in a program of their own on a private X
// server, with its keyboard driven by xdotool.
class SearchPanelXTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(m_x.isRunning()) << "Xvfb did not start";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, QString::fromLatin1(m_x.display()));
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"HOME"_s, m_dir.path());
        env.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config-home"_s));
        env.insert(u"XDG_DATA_HOME"_s, m_dir.filePath(u"data-home"_s));
        env.insert(u"XDG_CACHE_HOME"_s, m_dir.filePath(u"cache-home"_s));
        m_probe.setProcessEnvironment(env);
        m_probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_probe.start(QCoreApplication::applicationDirPath() + u"/search_panel_probe"_s,
                      {m_dir.filePath(u"work"_s)});
        ASSERT_TRUE(m_probe.waitForStarted(10000));
    }
    void TearDown() override
    {
        if (m_probe.state() != QProcess::NotRunning) {
            m_probe.terminate();
            if (!m_probe.waitForFinished(5000))
                m_probe.kill();
            m_probe.waitForFinished(5000);
        }
    }

    // Waits for a line after the last one found that starts with `prefix`
    // (any line with `anyTime`); returns the rest, or a null string when none
    // came in time.
    QString waitFor(const QString &prefix, int milliseconds = 15000, bool anyTime = false)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (true) {
            for (qsizetype i = anyTime ? 0 : m_read; i < m_lines.size(); ++i) {
                if (m_lines.at(i).startsWith(prefix)) {
                    m_read = std::max(m_read, i + 1);
                    return m_lines.at(i).mid(prefix.size());
                }
            }
            if (deadline.hasExpired() || m_probe.state() == QProcess::NotRunning)
                return {};
            m_probe.waitForReadyRead(100);
            while (m_probe.canReadLine())
                m_lines.append(QString::fromUtf8(m_probe.readLine()).trimmed());
        }
    }

    bool xdotool(const QStringList &arguments) { return !m_x.run(u"xdotool"_s, arguments).isNull(); }

    QTemporaryDir m_dir;
    testsupport::XvfbServer m_x;
    QProcess m_probe;
    QStringList m_lines;
    qsizetype m_read = 0;
};

TEST_F(SearchPanelXTest, theHotKeyOpensThePanelTypingFindsAScreenshotAndReturnOpensIt)
{
    // Naming the capture reads its text: give a loaded machine time.
    const QString named = waitFor(u"ready "_s, 60000);
    ASSERT_FALSE(named.isEmpty()) << m_lines.join(u'\n').toStdString();

    ASSERT_TRUE(xdotool({u"key"_s, u"alt+shift+space"_s}));
    ASSERT_FALSE(waitFor(u"panel shown"_s).isNull()) << m_lines.join(u'\n').toStdString();
    // The focus may move a moment before the panel is reported.
    ASSERT_FALSE(waitFor(u"focus Search screenshots"_s, 15000, true).isNull())
        << "the query field takes the keyboard\n"
        << m_lines.join(u'\n').toStdString();

    // Typed into whatever has the X focus: only the panel's field can list it.
    ASSERT_TRUE(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"weekly"_s}));
    ASSERT_FALSE(waitFor(u"rows 1"_s).isNull()) << m_lines.join(u'\n').toStdString();

    // For people to look at: the panel on the X server, as drawn without a compositor.
    m_x.run(u"import"_s, {u"-window"_s, u"root"_s, testsupport::artifactPath(u"search-panel-x11.png"_s)});

    ASSERT_TRUE(xdotool({u"key"_s, u"Return"_s}));
    EXPECT_EQ(waitFor(u"open "_s), named);
    EXPECT_FALSE(waitFor(u"panel hidden"_s).isNull());
}

} // namespace
