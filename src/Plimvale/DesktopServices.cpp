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
#include <QWidget>

namespace shell {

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
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath()));
}

void DesktopServices::openFile(const QUrl &file)
{
    QDesktopServices::openUrl(file);
}

void DesktopServices::copyFile(const QUrl &file)
{
    auto *data = new QMimeData;
    QImageReader reader(file.toLocalFile());
    reader.setAutoTransform(true);
    const QImage image = reader.read();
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
