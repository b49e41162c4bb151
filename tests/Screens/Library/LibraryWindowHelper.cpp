// The library window over a recording stand-in and three painted
// screenshots, on whatever display it is given; for tests that drive it on a
// real X server. It prints "ready" once shown, then one line per change of the
// selection ("selection <name>") and of the preview ("preview <name>" or
// "preview none"). Before "ready" it prints "window <id>" with the X id of
// the library window, and after each preview that opens "quicklook <id>" with
// that of the preview window, and "active preview" each time the preview
// takes the keyboard: keys sent before that go to the library window.
// "--at X,Y,W,H" places the library window.

#include "Screens/Library/LibraryFixture.h"

#include "Screens/Library/LibraryViewState.h"
#include "Screens/Library/QuickLookWindow.h"

#include <QFileInfo>
#include <QTest>

#include <functional>

#include <cstdio>

namespace {

// Says when a window takes the keyboard.
class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget *window, std::function<void()> activated)
        : QObject(window), m_activated(std::move(activated))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            m_activated();
        return false;
    }

private:
    std::function<void()> m_activated;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testsupport::isolateCaches();
    appcoretest::LibraryFiles files;
    librarytest::RecordingLibraryActions actions(files.store);
    QTemporaryDir cacheDir;
    indexer::ThumbnailCache cache(cacheDir.path(), 100);
    const QDateTime now = librarytest::testNow();
    for (int i = 0; i < 3; ++i) {
        store::Screenshot s =
            files.add(librarytest::Shot(u"Capture %1"_qs.arg(i + 1), now.addSecs(-60 * (i + 1))));
        librarytest::paintImageFile(s.path, i);
    }
    actions.library()->reload();
    screens::LibraryView view(
        &actions, [now] { return now; }, {}, &cache);
    view.resize(980, 640);
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(u"--at"_qs); at >= 0 && at + 1 < args.size()) {
        const QStringList n = args.at(at + 1).split(u',');
        if (n.size() == 4)
            view.setGeometry(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
    }
    const auto say = [](const QString &line) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    };
    QObject::connect(actions.library(), &appcore::LibraryModel::selectionChanged, &view, [&] {
        const auto shot = actions.library()->selectedScreenshot();
        say(u"selection "_qs + (shot ? shot->currentName : u"none"_qs));
    });
    QObject::connect(view.viewState(), &screens::LibraryViewState::previewURLChanged, &view, [&] {
        const auto &url = view.viewState()->previewURL();
        say(u"preview "_qs + (url ? QFileInfo(url->toLocalFile()).fileName() : u"none"_qs));
        if (url)
            say(u"quicklook 0x"_qs + QString::number(view.quickLook()->winId(), 16));
    });
    new ActivationWatch(view.quickLook(), [&] { say(u"active preview"_qs); });
    view.show();
    view.activateWindow();
    actions.library()->setSelection(actions.library()->visibleItems().at(0).id);
    view.grid()->gridView()->setFocus();
    // Keys sent before the window is mapped and focused would go nowhere.
    if (!QTest::qWaitForWindowActive(&view, 10000))
        std::fputs("the window never became active\n", stderr);
    QTimer::singleShot(0, &view, [&] {
        say(u"window 0x"_qs + QString::number(view.winId(), 16));
        say(u"ready"_qs);
    });
    return app.exec();
}
