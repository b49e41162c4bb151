#include "Namer/TextRecognizer.h"
#include "Namer/NamingTypes.h"
#include "Platform/OcrEngine.h"
#include "RenderedScreenshot.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTransform>

#include "Platform/OcrEngine.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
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

namespace {

// An image prepared as the recognizer prepares it: grey, light text on dark
// turned over.
QImage preparedGrey(const QImage &image, bool dark)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (dark)
        grey.invertPixels();
    return grey;
}

// The lines as the recognizer keeps them: trimmed, blank ones dropped.
QList<platform::OcrLine> readable(QList<platform::OcrLine> lines)
{
    for (platform::OcrLine &line : lines)
        line.text = line.text.trimmed();
    lines.removeIf([](const platform::OcrLine &line) { return line.text.isEmpty(); });
    return lines;
}

QString joined(const QList<platform::OcrLine> &lines)
{
    QStringList texts;
    for (const platform::OcrLine &line : lines)
        texts.append(line.text);
    return texts.join(u'\n');
}

} // namespace

// Lines read on several engines at once come back as the one engine reads
// the whole page: same text, same order, the same boxes give or take a pixel.
// On the window with panels and the large card number a few words read
// differently (closer to what was painted: the whole page runs the card's
// last two groups together, and cuts a word among the panels in two pieces,
// which are read as one line), and the small text's lines are read enlarged
// (a stray quote mark the whole page reads before one is gone), so there no
// painted word may be lost and no line be added.
TEST(TextRecognizer, ParallelReadingMatchesOneEngineLineForLine)
{
    const QList<testing_support::PaintedLine> card = {
        {QStringLiteral("Card 4111 1111 1111 1111"), 56, QPoint(40, 40), true},
        {QStringLiteral("Payment method saved for checkout"), 28, QPoint(40, 170)}};
    struct Case {
        const char *name;
        PaintedScreenshot shot;
        bool dark;
        bool exact = true;
    };
    const Case cases[] = {
        {"dense light", testing_support::paintDenseScreenshot(QSize(1920, 1080), false), false},
        {"dense dark", testing_support::paintDenseScreenshot(QSize(1920, 1080), true), true},
        {"sparse light", testing_support::paintSparseScreenshot(QSize(1440, 900), false), false},
        {"sparse dark", testing_support::paintSparseScreenshot(QSize(1440, 900), true), true},
        // Rows of the black-and-white page the layout works on end inside a byte.
        {"sparse light, odd width", testing_support::paintSparseScreenshot(QSize(1366, 768), false), false},
        {"sparse dark, odd width", testing_support::paintSparseScreenshot(QSize(1363, 768), true), true},
        {"small light", testing_support::paintSmallTextScreenshot(QSize(1440, 900), false), false, false},
        {"small dark", testing_support::paintSmallTextScreenshot(QSize(1440, 900), true), true, false},
        {"panels", testing_support::paintPanelsScreenshot(QSize(1440, 900)), false, false},
        {"card number", {testing_support::paintLines(QSize(1100, 320), false, card), card, {}}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage grey = preparedGrey(c.shot.image, c.dark);
        const QList<platform::OcrLine> expected = readable(platform::readPage(grey));
        const QList<platform::OcrLine> actual = readable(namer::readLines(grey, 4));
        ASSERT_FALSE(expected.isEmpty());
        if (!c.exact) {
            EXPECT_GE(testing_support::wordRecall(c.shot, joined(actual)),
                      testing_support::wordRecall(c.shot, joined(expected)));
            EXPECT_LE(actual.size(), expected.size()) << joined(actual).toStdString();
            continue;
        }
        EXPECT_EQ(joined(actual).toStdString(), joined(expected).toStdString());
        EXPECT_EQ(actual.size(), expected.size()) << joined(actual).toStdString();
        if (actual.size() != expected.size())
            continue;
        for (qsizetype i = 0; i < actual.size(); ++i) {
            const QRect a = actual[i].box;
            const QRect e = expected[i].box;
            const int off = std::max({std::abs(a.left() - e.left()), std::abs(a.top() - e.top()),
                                      std::abs(a.right() - e.right()), std::abs(a.bottom() - e.bottom())});
            EXPECT_LE(off, 3) << i << " " << expected[i].text.toStdString();
        }
    }
}

// An engine that cannot start while helping fails the whole read with the
// engine's error, and the next read, with engines that start, succeeds.
// Helpers start on their own while this thread's engine reads: the capture
// is a dense one, which keeps the read going until they have tried.
TEST(TextRecognizer, AHelperEngineThatCannotStartFailsTheRead)
{
    const PaintedScreenshot shot = testing_support::paintDenseScreenshot(QSize(1920, 1080), false);
    const QImage grey = preparedGrey(shot.image, false);
    ASSERT_FALSE(namer::readLines(grey, 3).isEmpty()); // this thread's engine runs

    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    const bool wasSet = qEnvironmentVariableIsSet("TESSDATA_PREFIX");
    while (!platform::releaseHelperEngines()) // not while one is still starting
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QTemporaryDir empty;
    qputenv("TESSDATA_PREFIX", QFile::encodeName(empty.path()) + '/');
    EXPECT_THROW(namer::readLines(grey, 3), platform::OcrError);
    if (wasSet)
        qputenv("TESSDATA_PREFIX", saved);
    else
        qunsetenv("TESSDATA_PREFIX");

    QStringList lines;
    for (const platform::OcrLine &line : namer::readLines(grey, 3))
        lines.append(line.text.trimmed());
    EXPECT_TRUE(lines.contains(shot.title)) << lines.join(u'\n').toStdString();
}

// Images read at once from several threads each come back whole, whichever
// read has the helpers, and a release meanwhile leaves a read its helpers.
TEST(TextRecognizer, ReadsAtOnceFromSeveralThreadsEachComeBackWhole)
{
    const PaintedScreenshot shot = testing_support::paintSparseScreenshot(QSize(1000, 700), false);
    const QImage grey = preparedGrey(shot.image, false);
    const QString expected = joined(readable(namer::readLines(grey, 3)));
    ASSERT_FALSE(expected.isEmpty());

    std::vector<QString> read(3);
    std::atomic<int> done{0};
    std::vector<std::thread> readers;
    for (QString &text : read)
        readers.emplace_back([&] {
            text = joined(readable(namer::readLines(grey, 3)));
            ++done;
        });
    while (done < 3) {
        platform::releaseHelperEngines();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (std::thread &reader : readers)
        reader.join();
    for (const QString &text : read)
        EXPECT_EQ(text.toStdString(), expected.toStdString());
}

// A row whose words stand far apart (a panel's task button and its clock, a
// menu bar and its status) is read in pieces without the blank between them:
// every word at either end still comes back, on light and on dark.
TEST(TextRecognizer, ARowWithALongBlankReadsTheWordsAtBothEnds)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QColor band = dark ? QColor(0x30, 0x33, 0x38) : QColor(0xdd, 0xe1, 0xe8);
        PaintedScreenshot shot;
        shot.title = QStringLiteral("Weekly Planning Notes");
        shot.lines = {
            {shot.title, 40, QPoint(60, 60), true},
            {QStringLiteral("Agenda for the garden project meeting"), 18, QPoint(60, 150)},
            {QStringLiteral("Terminal: dana@orchard ~/src/calc"), 14, QPoint(12, 560), false, {}, band},
            {QStringLiteral("Thu 17 Dec 09:41"), 14, QPoint(1260, 560), false, {}, band},
        };
        shot.image = testing_support::paintLines(QSize(1440, 600), dark, shot.lines);
        const RecognizedTextResult result = TextRecognizer::recognize(shot.image);
        EXPECT_EQ(testing_support::wordRecall(shot, result.fullText()), 1.0)
            << result.fullText().toStdString();
    }
}

// A page with a sidebar: its links in a column of short lines beside the
// page's text, under a heading set as large as the page's own and standing
// higher. The sidebar is the page's furniture (its lines stay in the text)
// and the page is named by its own heading; a column of short lines with
// nothing beside it (a list in the page) stays the page's own.
TEST(TextRecognizer, ASidebarBesideThePageIsNotItsTitle)
{
    const QString heading = QStringLiteral("Planting Tomatoes in Raised Beds");
    const QStringList links = {QStringLiteral("Soil and compost"), QStringLiteral("Watering schedule"),
                               QStringLiteral("Companion plants"), QStringLiteral("Pests and remedies"),
                               QStringLiteral("Harvest calendar")};
    const QStringList body = {QStringLiteral("Tomatoes want a warm spot with at least six hours of sun."),
                              QStringLiteral("Fill the bed with topsoil and compost and let it settle."),
                              QStringLiteral("Set each seedling deeper than it grew in its pot."),
                              QStringLiteral("Water at the base in the morning and mulch with straw.")};
    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside ? "a sidebar beside the page's text" : "a list alone under its heading");
        QList<testing_support::PaintedLine> lines{{QStringLiteral("Contents"), 30, QPoint(24, 40), true}};
        if (beside)
            lines.append({heading, 30, QPoint(330, 60), true});
        for (qsizetype i = 0; i < links.size(); ++i)
            lines.append({links[i], 16, QPoint(24, 120 + 44 * int(i))});
        if (beside)
            for (qsizetype i = 0; i < body.size(); ++i)
                lines.append({body[i], 16, QPoint(330, 142 + 44 * int(i))});
        const QImage image = testing_support::paintLines(QSize(1000, 400), false, lines);
        const RecognizedTextResult result = TextRecognizer::recognize(image);
        const std::optional<namer::RecognizedLine> title = result.largestLine();
        ASSERT_TRUE(title.has_value()) << result.fullText().toStdString();
        EXPECT_EQ(title->title(), beside ? heading : QStringLiteral("Contents")) << result.fullText().toStdString();
        EXPECT_NE(indexOfLine(result, links[1]), -1) << result.fullText().toStdString();
    }
}

// The helpers started for a screenshot on its way are not waited for by a
// release (the quiet-time release runs on the main thread): it keeps them
// while one still starts and stops them once they run; a read after either
// reads whole.
TEST(TextRecognizer, HelpersStartedAheadAreKeptWhileStartingAndStoppedOnceRunning)
{
    if (std::thread::hardware_concurrency() < 3)
        GTEST_SKIP() << "no helper engines on this machine";
    const PaintedScreenshot shot = testing_support::paintSparseScreenshot(QSize(1000, 700), false);
    namer::warmUpRecognizer();
    while (!platform::releaseHelperEngines())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    namer::prepareRecognizer();
    EXPECT_FALSE(platform::releaseHelperEngines()) << "an engine takes far longer to start than this";
    const auto largest = TextRecognizer::recognize(shot.image).largestLine();
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->text, shot.title);

    bool released = false;
    for (int i = 0; i < 3000 && !released; ++i) {
        released = platform::releaseHelperEngines();
        if (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(released);
    EXPECT_EQ(TextRecognizer::recognize(shot.image).largestLine().value_or(namer::RecognizedLine{}).text,
              shot.title);
}

// A read asked to stop between lines ends with the lines read so far, each
// as the whole read has it; one told to stop at once reads nothing.
TEST(TextRecognizer, AReadStoppedEarlyKeepsTheLinesReadSoFar)
{
    QTemporaryDir dir;
    const QUrl url =
        QUrl::fromLocalFile(savePng(dir, QStringLiteral("dense.png"),
                                    testing_support::paintDenseScreenshot(QSize(1200, 1600), false).image));
    const RecognizedTextResult whole = TextRecognizer::recognize(url);
    ASSERT_GT(whole.lines().size(), 20);

    std::atomic<int> asked{0};
    const RecognizedTextResult part = TextRecognizer::recognize(url, [&asked] { return ++asked > 10; });
    EXPECT_GT(asked, 10);
    EXPECT_GT(part.lines().size(), 0);
    EXPECT_LT(part.lines().size(), whole.lines().size());
    // A line read in segments may have kept only some of them.
    for (const namer::RecognizedLine &line : part.lines()) {
        const auto same =
            std::find_if(whole.lines().cbegin(), whole.lines().cend(),
                         [&](const namer::RecognizedLine &read) { return read.top == line.top; });
        ASSERT_NE(same, whole.lines().cend()) << line.text.toStdString();
        const QStringList words = same->text.split(u' ');
        for (const QString &word : line.text.split(u' '))
            EXPECT_TRUE(words.contains(word)) << word.toStdString() << " in " << same->text.toStdString();
    }

    EXPECT_TRUE(TextRecognizer::recognize(url, [] { return true; }).lines().isEmpty());
}

// A page too long to lay out at once is laid out in strips: every line is
// read once, those where two strips meet too.
TEST(TextRecognizer, ALongPageReadsEachLineOnceAcrossItsStrips)
{
    QList<testing_support::PaintedLine> painted;
    for (int row = 0; row < 120; ++row)
        painted.append({QStringLiteral("Entry %1 of the long ledger").arg(row), 18, QPoint(40, 30 + row * 41)});
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(
        savePng(dir, QStringLiteral("long.png"), testing_support::paintLines(QSize(900, 5000), false, painted)));
    const RecognizedTextResult read = TextRecognizer::recognize(url);
    EXPECT_EQ(read.lines().size(), painted.size());
    for (const testing_support::PaintedLine &line : painted)
        EXPECT_GE(indexOfLine(read, line.text), 0) << line.text.toStdString();
}

// A quiet app's release stops the engine of the thread that reads as well,
// never one in the middle of a read; a screenshot on its way has it started
// again, so the read that follows finds it running, and a thread that reads
// without one on its way starts its own again.
TEST(TextRecognizer, AReleaseStopsTheReadingEngineAndAScreenshotOnItsWayStartsItAgain)
{
    const PaintedScreenshot shot = testing_support::paintSparseScreenshot(QSize(1000, 700), false);
    const QImage grey = preparedGrey(shot.image, false);
    const auto title = [&] {
        return TextRecognizer::recognize(shot.image).largestLine().value_or(namer::RecognizedLine{}).text;
    };
    const auto releaseAll = [] {
        for (int i = 0; i < 3000 && !platform::releaseIdleEngines(); ++i) // not while one starts
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    namer::warmUpRecognizer();
    const QString expected = joined(readable(namer::readLines(grey, 3)));
    ASSERT_FALSE(expected.isEmpty());

    // Reads on another thread while releases come again and again.
    std::atomic<bool> reading{true};
    QString readMeanwhile;
    std::thread reader([&] {
        readMeanwhile = joined(readable(namer::readLines(grey, 3)));
        reading = false;
    });
    while (reading) {
        platform::releaseIdleEngines();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    EXPECT_EQ(readMeanwhile.toStdString(), expected.toStdString());

    releaseAll();
    int before = platform::startedEngines();
    namer::prepareRecognizer();
    for (int i = 0; i < 3000 && platform::startedEngines() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(platform::startedEngines(), before + 1) << "this thread's engine is started again";
    EXPECT_EQ(title(), shot.title);
    EXPECT_EQ(platform::startedEngines(), before + 1) << "the read finds it running";

    releaseAll();
    before = platform::startedEngines();
    EXPECT_EQ(title(), shot.title);
    EXPECT_EQ(platform::startedEngines(), before + 1) << "the read starts it itself";
}
