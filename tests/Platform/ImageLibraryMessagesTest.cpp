// The image library inside the OCR engine reports its own complaints
// ("Error in boxClipToRectangle: box outside rectangle", from the engine's
// page layout) on raw stderr, past the log's format and filter: once an
// engine runs they are lines of the log, at debug level.

#include "Platform/OcrEngine.h"
#include "Support/LogCapture.h"

#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

TEST(ImageLibraryMessagesTest, reachTheLogAtDebugLevelAndNotStderr)
{
    QLoggingCategory::setFilterRules(QStringLiteral("app.plimrook.Plimrook.pipeline.debug=true"));
    testsupport::LogCapture log("app.plimrook.Plimrook.pipeline");
    QTemporaryDir dir;
    const QString stderrFile = dir.filePath(QStringLiteral("stderr.txt"));
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(QFile::encodeName(stderrFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);

    // An engine at work, then the library's complaint about a box.
    QImage page(200, 60, QImage::Format_Grayscale8);
    page.fill(255);
    (void)platform::layoutLines(page.convertToFormat(QImage::Format_Mono));
    BOX *box = boxCreate(100, 100, 10, 10);
    BOX *clipped = boxClipToRectangle(box, 20, 20);
    boxDestroy(&box);
    if (clipped)
        boxDestroy(&clipped);

    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QLoggingCategory::setFilterRules(QStringLiteral("app.plimrook.Plimrook.*.debug=false"));

    QFile written(stderrFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray raw = written.readAll();
    EXPECT_FALSE(raw.contains("boxClipToRectangle")) << raw.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("image library: Error in boxClipToRectangle: box outside rectangle")), 1)
        << log.captured().join(u'\n').toStdString();
}
