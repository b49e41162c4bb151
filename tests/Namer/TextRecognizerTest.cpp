#include "Namer/TextRecognizer.h"
#include "Platform/OcrEngine.h"
#include "Namer/NamingTypes.h"
#include "RenderedScreenshot.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTransform>

#include "Platform/OcrEngine.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <thread>

using namer::NamerError;
using namer::RecognizedTextResult;
using namer::TextRecognizer;
using testing_support::PaintedScreenshot;

namespace {

QString savePng(const QTemporaryDir &dir, const QString &name, const QImage &image)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// The index of the recognized line that reads `text` (case and spacing
// aside), or -1.
qsizetype indexOfLine(const RecognizedTextResult &result, const QString &text)
{
    const QString wanted = text.simplified().toLower();
    for (qsizetype i = 0; i < result.lines().size(); ++i)
        if (result.lines()[i].text.simplified().toLower() == wanted)
            return i;
    return -1;
}

} // namespace

TEST(TextRecognizer, ReadsTitleAndLinesTopToBottomOnLightAndDarkScreens)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        bool dark;
        int scale;
    };
    const Case cases[] = {
        {"light 1440x900", false, 1}, {"dark 1440x900", true, 1}, {"light HiDPI 2880x1800", false, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PaintedScreenshot shot =
            testing_support::paintSparseScreenshot(QSize(1440, 900) * c.scale, c.dark, c.scale);
        const RecognizedTextResult result = TextRecognizer::recognize(QUrl::fromLocalFile(
            savePng(dir, QString::fromUtf8(c.name) + QStringLiteral(".png"), shot.image)));

        const auto largest = result.largestLine();
        ASSERT_TRUE(largest.has_value());
        EXPECT_EQ(largest->text, shot.title);
        EXPECT_EQ(result.lines().first().text, shot.title);

        qsizetype previous = -1;
        int found = 0;
        for (const testing_support::PaintedLine &painted : shot.lines) {
            const qsizetype index = indexOfLine(result, painted.text);
            if (index < 0)
                continue;
            ++found;
            EXPECT_GT(index, previous) << painted.text.toStdString();
            previous = index;
        }
        // Every painted line reads back whole, in order.
        EXPECT_EQ(found, shot.lines.size()) << result.fullText().toStdString();

        // Boxes are fractions of the image height, measured from the top.
        const double titleTop = 50.0 / 900.0;
        EXPECT_NEAR(largest->top, titleTop, 0.03);
        EXPECT_GT(largest->height, 40.0 / 900.0);
        EXPECT_LT(largest->height, 80.0 / 900.0);
        for (const namer::RecognizedLine &line : result.lines()) {
            EXPECT_GT(line.height, 0.0);
            EXPECT_LE(line.top + line.height, 1.0);
        }
    }
}

TEST(TextRecognizer, BlankImageGivesTheEmptyResult)
{
    QTemporaryDir dir;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage blank = testing_support::paintLines(QSize(800, 500), dark, {});
        const RecognizedTextResult result =
            TextRecognizer::recognize(QUrl::fromLocalFile(savePng(dir, QStringLiteral("blank.png"), blank)));
        EXPECT_TRUE(result.lines().isEmpty()) << result.fullText().toStdString();
    }
}

TEST(TextRecognizer, UnreadableFileThrowsWithThePlainPath)
{
    QTemporaryDir dir;
    expectUnreadable(unreadableImageFiles(dir), [](const QUrl &url) { TextRecognizer::recognize(url); });
}

TEST(TextRecognizer, ReadsTurnedJpegAndHeicCaptures)
{
    QTemporaryDir dir;
    const PaintedScreenshot shot = testing_support::paintSparseScreenshot(QSize(1200, 800), false);

    // Stored a quarter turn counter-clockwise, tagged to be shown turned back.
    const QImage sideways = shot.image.transformed(QTransform().rotate(-90));
    const QString jpeg = dir.filePath(QStringLiteral("turned.jpg"));
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpegWithOrientation(sideways, 6));
    file.close();

    const QString heic = dir.filePath(QStringLiteral("capture.heic"));
    writeHeic(shot.image, heic);

    for (const QString &path : {jpeg, heic}) {
        SCOPED_TRACE(path.toStdString());
        const RecognizedTextResult result = TextRecognizer::recognize(QUrl::fromLocalFile(path));
        ASSERT_TRUE(result.largestLine().has_value()) << result.fullText().toStdString();
        EXPECT_EQ(result.largestLine()->text, shot.title);
        EXPECT_NE(indexOfLine(result, shot.lines[1].text), -1) << result.fullText().toStdString();
    }
}

// Each thread has an engine of its own: a warm-up starts the engine of the
// thread it runs on, which then reads without starting another, and no other
// thread's.
TEST(TextRecognizer, AWarmUpStartsTheEngineOfItsOwnThreadOnly)
{
    const PaintedScreenshot shot = testing_support::paintSparseScreenshot(QSize(1000, 700), false);
    const int before = platform::startedEngines();
    QString title;
    int afterWarmUp = 0;
    int afterReading = 0;
    std::thread worker([&] {
        namer::warmUpRecognizer();
        afterWarmUp = platform::startedEngines();
        const auto largest = TextRecognizer::recognize(shot.image).largestLine();
        title = largest ? largest->text : QString();
        afterReading = platform::startedEngines();
    });
    worker.join();
    EXPECT_EQ(title, shot.title);
    EXPECT_EQ(afterWarmUp, before + 1);
    EXPECT_EQ(afterReading, before + 1);

    std::thread other([&] { TextRecognizer::recognize(shot.image); });
    other.join();
    EXPECT_EQ(platform::startedEngines(), before + 2) << "another thread starts an engine of its own";
}
