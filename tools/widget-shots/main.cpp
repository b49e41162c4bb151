// widget-shots: draws any view of the design system offscreen to PNG, in a
// chosen state, size, scheme and accessibility setting.
//
//   widget-shots --list
//   widget-shots VIEW [-o OUT.png] [--size WxH] [--state TEXT] [--dark]
//                [--reduce-motion] [--reduce-transparency] [--increase-contrast] [--no-compositor]
//   widget-shots --all DIR      every view, light and dark, as DIR/<view>-<light|dark>.png

#include "DesignSystem/Motion.h"
#include "DesignSystem/WidgetShot.h"
#include "ViewCatalog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace {

// One stream for the whole run, built on the first call. QTextStream buffers, so callers end each
// message with Qt::endl, which flushes it to stderr.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Returns false only when the PNG can't be written. A view that never becomes ready is still
// drawn, as it stands when the wait ends. An invalid `size` means the view's own size.
bool shoot(const widgetshots::View &view, const QString &state, QSize size,
           const design::ShotOptions &options, const QString &path)
{
    // Shown offscreen, as on screen, with every animation at its end at once.
    const design::ScopedTimeScale still(0);
    // Declared after `still`, so the widget is destroyed first and spends its whole life under the
    // zero time scale.
    std::unique_ptr<QWidget> widget = view.make(state);
    // Has to be set before show(): the widget then goes through showing and layout without a
    // window appearing.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->show();
    if (view.ready) {
        // Images arrive from worker threads; wait for them, but not forever.
        const QDeadlineTimer deadline(10000);
        // No exec() loop runs in this program, so results queued from other threads are delivered
        // only by pumping events here. `ready` is asked first, so a view that is ready at once
        // skips the loop; 50 ms caps one round of events, so the deadline is checked regularly.
        while (!view.ready(*widget) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const QImage image = design::shootWidget(*widget, size.isValid() ? size : view.size, options);
    if (!image.save(path, "PNG")) {
        err() << "widget-shots: could not write " << path << Qt::endl;
        return false;
    }
    return true;
}

// Reads "640x400" as 640 by 400. "640" gives one part, so both flags stay false and the result is
// the invalid QSize(), which stands for failure.
QSize parseSize(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okWidth = false, okHeight = false;
    const QSize size =
        parts.size() == 2 ? QSize(parts[0].toInt(&okWidth), parts[1].toInt(&okHeight)) : QSize();
    // Each side must lie in 1 to 8000. The test for zero is needed because QSize counts 0x400 as
    // valid.
    return okWidth && okHeight && size.width() > 0 && size.height() > 0 && size.width() <= 8000 &&
                   size.height() <= 8000
               ? size
               : QSize();
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication picks its platform plugin while it is constructed, so this must come first. A
    // value already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("widget-shots"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws a view of the design system to PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("view"), QStringLiteral("The view to draw (see --list)."));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Lists the views."));
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Draws every view, light and dark, into DIR."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("out")},
                                 QStringLiteral("The PNG to write."), QStringLiteral("FILE"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Width x height."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption state(QStringLiteral("state"), QStringLiteral("The view's state."),
                                   QStringLiteral("TEXT"));
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Dark appearance."));
    const QCommandLineOption reduceMotion(QStringLiteral("reduce-motion"), QStringLiteral("Reduce motion."));
    const QCommandLineOption reduceTransparency(QStringLiteral("reduce-transparency"),
                                                QStringLiteral("Reduce transparency."));
    const QCommandLineOption increaseContrast(QStringLiteral("increase-contrast"),
                                              QStringLiteral("Increase contrast."));
    const QCommandLineOption noCompositor(QStringLiteral("no-compositor"),
                                          QStringLiteral("As on a desktop without a compositing manager."));
    parser.addOptions({list, all, out, size, state, dark, reduceMotion, reduceTransparency, increaseContrast,
                       noCompositor});
    // Exits the program itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    if (parser.isSet(list)) {
        QTextStream stdOut(stdout);
        for (const auto &view : widgetshots::catalog())
            stdOut << view.name << "\t" << view.about << Qt::endl;
        return 0;
    }
    // Only the dark setting varies here; --size, --state and the other appearance options have no
    // effect with --all.
    if (parser.isSet(all)) {
        const QString dir = parser.value(all);
        // mkpath also makes missing parents and succeeds when the directory already exists.
        if (!QDir().mkpath(dir)) {
            err() << "widget-shots: could not create " << dir << Qt::endl;
            return 1;
        }
        bool ok = true;
        for (const auto &view : widgetshots::catalog()) {
            for (const bool isDark : {false, true}) {
                design::ShotOptions options;
                options.dark = isDark;
                const QString path = QDir(dir).filePath(view.name + QLatin1Char('-') +
                                                        design::shotSuffix(options) + QStringLiteral(".png"));
                // shoot() stands left of && so that it runs even after an earlier failure: one
                // unwritable file turns the exit code to 1 but the remaining views are still
                // drawn.
                ok = shoot(view, QString(), QSize(), options, path) && ok;
            }
        }
        return ok ? 0 : 1;
    }

    const QStringList args = parser.positionalArguments();
    // Exit code 2 marks a mistake in the arguments, 1 a directory or picture that could not be
    // written.
    if (args.size() != 1) {
        err() << "widget-shots: name one view (see --list)" << Qt::endl;
        return 2;
    }
    const widgetshots::View *view = widgetshots::findView(args.first());
    if (!view) {
        err() << "widget-shots: no view named " << args.first() << " (see --list)" << Qt::endl;
        return 2;
    }
    // Stays invalid without --size, which makes shoot() use the view's own size.
    QSize chosen;
    if (parser.isSet(size)) {
        chosen = parseSize(parser.value(size));
        // Caught here because shoot() would take the invalid size as "none given" and quietly draw
        // at the default.
        if (!chosen.isValid()) {
            err() << "widget-shots: a size reads like 640x400" << Qt::endl;
            return 2;
        }
    }
    design::ShotOptions options;
    options.dark = parser.isSet(dark);
    options.reduceMotion = parser.isSet(reduceMotion);
    options.reduceTransparency = parser.isSet(reduceTransparency);
    options.increaseContrast = parser.isSet(increaseContrast);
    options.compositing = !parser.isSet(noCompositor);
    // Without -o the picture lands in the current directory, named by the same pattern as with
    // --all.
    const QString path = parser.isSet(out) ? parser.value(out)
                                           : view->name + QLatin1Char('-') + design::shotSuffix(options) +
                                                 QStringLiteral(".png");
    return shoot(*view, parser.value(state), chosen, options, path) ? 0 : 1;
}
