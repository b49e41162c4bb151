#pragma once

#include "Namer/NamingTypes.h"
#include "QtPrinters.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

// A text file with an image's extension (and a space in its name), an empty
// file and a missing one, all in `dir`.
inline QStringList unreadableImageFiles(const QTemporaryDir &dir)
{
    const QString text = dir.filePath(QStringLiteral("notes a.png"));
    QFile file(text);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some text, not pixels\n");
    file.close();
    const QString empty = dir.filePath(QStringLiteral("empty.jpg"));
    QFile(empty).open(QIODevice::WriteOnly);
    return {text, empty, dir.filePath(QStringLiteral("missing.png"))};
}

// Each path must make `read` throw unreadableImage describing the plain path.
inline void expectUnreadable(const QStringList &paths, const std::function<void(const QUrl &)> &read)
{
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        try {
            read(QUrl::fromLocalFile(path));
            ADD_FAILURE() << "no error";
        } catch (const namer::NamerError &error) {
            EXPECT_EQ(error.kind(), namer::NamerError::Kind::unreadableImage);
            EXPECT_EQ(error.description(), QStringLiteral("Could not read image at ") + path);
        }
    }
}
