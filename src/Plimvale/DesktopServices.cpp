/*
 * Carries out desktop actions through outside helpers, with a fallback where one may be absent.
 * Opening prefers a detached xdg-open and otherwise uses Qt; revealing asks the file manager over
 * D-Bus and otherwise opens the folder by that same route. Copying goes straight to the
 * application's clipboard.
 */
#include "Plimvale/DesktopServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace shell {

void openWithDefaultApplication(const QUrl &url)
{
    // Qt itself runs xdg-open where there is one, but with our stderr.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    // Other schemes, such as mailto, go to Qt even when xdg-open is installed.
    if (opener.isEmpty() || !(url.isLocalFile() || web)) {
        QDesktopServices::openUrl(url);
        return;
    }
    // Program and argument are passed separately with no shell between them, so spaces and quotes
    // in a path arrive intact.
    QProcess open;
    open.setProgram(opener);
    // A local path always starts with a slash, a web address with its
    // scheme: neither reads as an option.
    open.setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    open.setStandardInputFile(QProcess::nullDevice());
    open.setStandardOutputFile(QProcess::nullDevice());
    open.setStandardErrorFile(QProcess::nullDevice());
    // The result tells only whether xdg-open started, not whether it managed to open the address.
    if (!open.startDetached())
        QDesktopServices::openUrl(url);
}

void DesktopServices::bringToFront()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            window->raise();
            // The capsule never takes the keyboard; asking it to only earns a warning.
            if (!window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
                window->activateWindow();
        }
    }
}

void DesktopServices::revealFile(const QUrl &file)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs rather than paths, hence the encoding: a space is sent as
    // %20.
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    // This blocks the calling thread until the file manager answers, for at most 3000 ms.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return;
    // An error or a timeout ends here: for /tmp/shots/a.png the folder /tmp/shots is opened, with
    // nothing selected.
    openWithDefaultApplication(QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath()));
}

void DesktopServices::openFile(const QUrl &file)
{
    openWithDefaultApplication(file);
}

void DesktopServices::copyFile(const QUrl &file)
{
    // The clipboard takes ownership of this object in setMimeData.
    auto *data = new QMimeData;
    QImageReader reader(file.toLocalFile());
    // Applies the orientation stored in the file's metadata, so the pasted pixels are upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // A file that cannot be decoded is still copied as a URL; otherwise the receiving program can
    // choose between pixels and file.
    if (!image.isNull())
        data->setImageData(image);
    data->setUrls({file});
    QApplication::clipboard()->setMimeData(data);
}

void DesktopServices::copyText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

} // namespace shell
