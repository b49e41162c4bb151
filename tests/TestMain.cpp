#include <gtest/gtest.h>

#if defined(PLIM_TEST_WIDGETS)
#include "DesignSystem/PlimStyle.h"

#include <QApplication>
using TestApplication = QApplication;
#elif defined(PLIM_TEST_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// Suites run inside an application object so queued signals, timers, fonts
// and QStandardPaths behave as they do in the program.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef PLIM_TEST_GUI
    // Listing the tests at build time has no display either.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
#ifdef PLIM_TEST_WIDGETS
    // Pictures and pixel probes see the controls as the program draws them.
    design::installPlimStyle(app);
#endif
    return RUN_ALL_TESTS();
}
