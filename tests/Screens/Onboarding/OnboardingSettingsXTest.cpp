#include "Support/OpenboxDesktop.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The guide on a 1366×768 screen under openbox: its Open Settings must bring
// the settings up in a window that belongs to the guide, on the Naming page,
// on top and with the keyboard; the settings stay above the guide while the
// user works in the guide, and closing them hands the keyboard back to it.
class GuideSettingsOnX : public testsupport::OpenboxDesktop {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(helperPath()))
            GTEST_SKIP() << "the helper is not built";
        OpenboxDesktop::SetUp();
    }
    static QString helperPath()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/onboarding_window_helper");
    }
    QString activeWindow() const
    {
        return property(QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW"))
            .section(u'#', 1)
            .trimmed();
    }
    // The managed windows from the bottom of the stack to the top.
    QStringList stacking() const
    {
        const QString list = property(QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING"));
        QStringList ids;
        for (const QString &id : list.section(u'#', 1).split(u','))
            ids.append(id.trimmed());
        return ids;
    }
    bool click(const QPoint &at) const
    {
        return !server
                    .run(QStringLiteral("xdotool"),
                         {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                          QStringLiteral("click"), QStringLiteral("1")})
                    .isNull();
    }
};

TEST_F(GuideSettingsOnX, OpenSettingsComesUpOverTheGuideAndClosingReturnsToIt)
{
    startHelper(helperPath(), {QStringLiteral("--style")});
    const QString guide = waitForLineStarting(QStringLiteral("window ")).value_or(QString());
    ASSERT_FALSE(guide.isEmpty()) << output.toStdString();
    const QStringList at = waitForLineStarting(QStringLiteral("button ")).value_or(QString()).split(u',');
    ASSERT_EQ(at.size(), 2) << "the style page shows Open Settings\n" << output.toStdString();
    const QPoint button(at[0].toInt(), at[1].toInt());
    ASSERT_TRUE(waitForLineStarting(QStringLiteral("ready")));

    // Opens the settings with the button; the settings window's X id, once
    // it is on the Naming page, framed, the guide's, on top and focused.
    const auto open = [&]() -> QString {
        output.clear();
        if (!click(button))
            return {};
        const QStringList shown =
            waitForLineStarting(QStringLiteral("settings 0x")).value_or(QString()).split(u' ');
        if (shown.size() != 2) {
            ADD_FAILURE() << "no settings window\n" << output.toStdString();
            return {};
        }
        const QString id = QStringLiteral("0x") + shown[0];
        EXPECT_EQ(shown[1], QStringLiteral("naming"));
        if (!QTest::qWaitFor([&] { return framed(id); }, 10000)) {
            ADD_FAILURE() << "the window manager never framed the settings";
            return {};
        }
        EXPECT_TRUE(property(id, QStringLiteral("WM_TRANSIENT_FOR")).contains(u"window id # "_qs + guide));
        EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow() == id; }, 5000))
            << "the settings have the keyboard, not " << activeWindow().toStdString();
        EXPECT_GT(stacking().indexOf(id), stacking().indexOf(guide)) << "on top of the guide";
        return id;
    };
    const QString settings = open();
    ASSERT_FALSE(settings.isEmpty());
    const QRect guideFrame = frameOf(guide);
    const QRect settingsFrame = frameOf(settings);
    EXPECT_LE(std::abs(settingsFrame.center().x() - guideFrame.center().x()), 2);
    EXPECT_LE(std::abs(settingsFrame.center().y() - guideFrame.center().y()), 2);

    // Back in the guide, beside the settings: the guide takes the keyboard,
    // the settings stay in sight above it.
    ASSERT_LT(guideFrame.left() + 20, settingsFrame.left());
    ASSERT_TRUE(click(QPoint(guideFrame.left() + 20, guideFrame.center().y())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow() == guide; }, 5000))
        << activeWindow().toStdString();
    EXPECT_GT(stacking().indexOf(settings), stacking().indexOf(guide)) << "still above the guide";

    // Back in the settings (by their title bar, clear of the page's
    // controls), Escape closes them and the guide has the keyboard again.
    ASSERT_TRUE(click(QPoint(settingsFrame.center().x(), settingsFrame.top() + 8)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeWindow() == settings; }, 5000));
    server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitForLineStarting(QStringLiteral("settings closed"))) << output.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow() == guide; }, 5000))
        << activeWindow().toStdString();
    EXPECT_FALSE(stacking().contains(settings)) << "no longer managed";

    // Asked again, the settings come back on top with the keyboard.
    ASSERT_FALSE(open().isEmpty());
}

} // namespace
