// Prints recognition time, word recall and peak memory of our recognizer on
// rendered screenshots, against the tesseract command-line program on the same
// files; then the effect of each engine setting on our side.
//
//   build/release/bench/namer_bench [runs] [part of image names to keep] [settings]
// ("settings": only the table of engine settings, without the program).
#include "Namer/TextRecognizer.h"
#include "Platform/OcrEngine.h"
#include "RenderedScreenshot.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

using testing_support::PaintedScreenshot;

namespace {

struct Sample {
    QString name;
    QString path;
    PaintedScreenshot shot;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

long peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The rule the recognizer once followed: a capture darker than mid-grey on
// average is turned over as a whole.
bool isDark(const QImage &grey)
{
    qint64 sum = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            sum += row[x];
    }
    return sum < qint64(128) * grey.width() * grey.height();
}

struct Timing {
    double wall = 0;
    double cpu = 0;
    double recall = 0;
};

QString recognizeOurs(const Sample &sample)
{
    return namer::TextRecognizer::recognize(QUrl::fromLocalFile(sample.path)).fullText();
}

QString recognizeCli(const Sample &sample)
{
    QProcess process;
    // On one thread, as ours runs: its OpenMP threads buy no time on an idle
    // machine and on a busy one their spinning slows it many times over.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("tesseract"),
                  {sample.path, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("eng")});
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Pair {
    Timing ours;
    Timing cli;
    double ratio = 0;
};

// Ours and the program in turn, so that a busy machine slows both alike; the
// ratio is the median of the run-by-run ratios.
Pair timePair(const Sample &sample, int runs)
{
    QList<double> oursWall, oursCpu, cliWall, cliCpu, ratios;
    QString oursText, cliText;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        double cpu0 = processCpuSeconds();
        timer.start();
        oursText = recognizeOurs(sample);
        oursWall.append(timer.nsecsElapsed() / 1e9);
        oursCpu.append(processCpuSeconds() - cpu0);

        cpu0 = childCpuSeconds();
        timer.restart();
        cliText = recognizeCli(sample);
        cliWall.append(timer.nsecsElapsed() / 1e9);
        cliCpu.append(childCpuSeconds() - cpu0);
        ratios.append(oursWall.last() / cliWall.last());
    }
    return {{median(oursWall), median(oursCpu), testing_support::wordRecall(sample.shot, oursText)},
            {median(cliWall), median(cliCpu), testing_support::wordRecall(sample.shot, cliText)},
            median(ratios)};
}

// The engine settings one by one, on an image prepared as the recognizer
// prepares it (or not), so each measured gain can be checked.
struct Variant {
    const char *name;
    bool halveHiDpi;
    bool invertDark;
    bool wholePage;
    int engines;
};

Timing timeVariant(const Sample &sample, const Variant &variant, int runs)
{
    QImage grey = sample.shot.image.convertToFormat(QImage::Format_Grayscale8);
    if (variant.halveHiDpi && std::min(grey.width(), grey.height()) >= 1800)
        grey = grey.scaled(grey.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (variant.invertDark && isDark(grey))
        grey.invertPixels();
    QList<double> walls, cpus;
    QString text;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpu0 = processCpuSeconds();
        timer.start();
        QStringList lines;
        const QList<platform::OcrLine> read =
            variant.wholePage ? platform::readPage(grey) : namer::readLines(grey, variant.engines);
        for (const platform::OcrLine &line : read)
            lines.append(line.text);
        walls.append(timer.nsecsElapsed() / 1e9);
        cpus.append(processCpuSeconds() - cpu0);
        text = lines.join(u'\n');
    }
    return {median(walls), median(cpus), testing_support::wordRecall(sample.shot, text)};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    QList<Sample> samples;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    auto add = [&](const QString &name, PaintedScreenshot shot) {
        if (!name.contains(only))
            return;
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        shot.image.save(path, "PNG");
        samples.append({name, path, std::move(shot)});
    };
    const QSize fullHd(1920, 1080);
    add(QStringLiteral("dense-light-1920"), testing_support::paintDenseScreenshot(fullHd, false));
    add(QStringLiteral("dense-dark-1920"), testing_support::paintDenseScreenshot(fullHd, true));
    add(QStringLiteral("sparse-light-1920"), testing_support::paintSparseScreenshot(fullHd, false));
    add(QStringLiteral("sparse-dark-1920"), testing_support::paintSparseScreenshot(fullHd, true));
    add(QStringLiteral("dense-light-3840-hidpi"),
        testing_support::paintDenseScreenshot(fullHd * 2, false, 2));
    add(QStringLiteral("small-light-1440"),
        testing_support::paintSmallTextScreenshot(QSize(1440, 900), false));
    add(QStringLiteral("small-dark-1440"), testing_support::paintSmallTextScreenshot(QSize(1440, 900), true));
    add(QStringLiteral("panels-light-1440"), testing_support::paintPanelsScreenshot(QSize(1440, 900)));
    for (testing_support::NamedCapture &capture : testing_support::paintDesktopCaptures())
        add(QStringLiteral("desktop, ") + capture.name, std::move(capture.shot));
    add(QStringLiteral("desktop, light terminal over icons"), testing_support::paintTerminalOverIcons());

    namer::warmUpRecognizer();
    std::printf("Recognition, median of %d runs (engine warm); recall = share of the painted words read\n",
                runs);
    std::printf("%-40s %9s %9s %7s | %9s %9s %7s | %6s %8s\n", "image", "ours s", "ours cpu", "recall",
                "cli s", "cli cpu", "recall", "ratio", "peak MiB");
    const bool settingsOnly = argc > 3 && qstrcmp(argv[3], "settings") == 0;
    for (const Sample &sample : samples) {
        if (settingsOnly)
            break;
        const Pair pair = timePair(sample, runs);
        std::printf("%-40s %9.3f %9.3f %6.1f%% | %9.3f %9.3f %6.1f%% | %6.2f %8ld\n", qPrintable(sample.name),
                    pair.ours.wall, pair.ours.cpu, pair.ours.recall * 100, pair.cli.wall, pair.cli.cpu,
                    pair.cli.recall * 100, pair.ratio, peakRssMiB());
        std::fflush(stdout);
    }

    // One engine reading the whole page in the first rows (the tesseract
    // program's column above shows the engine's own defaults); then each line
    // read on its own, turned over where its background is the darker, on one
    // engine and, in the last row, on several at once (the recognizer).
    const Variant variants[] = {
        {"whole page", false, false, true, 1},
        {"+ halve HiDPI", true, false, true, 1},
        {"whole image turned over", true, true, true, 1},
        {"lines turned over", true, false, false, 1},
        {"lines in parallel", true, false, false, 0},
    };
    std::printf("\nEach setting on its own image (wall s / cpu s / recall)\n%-24s", "setting");
    for (const Sample &sample : samples)
        std::printf(" %26s", qPrintable(sample.name));
    std::printf("\n");
    for (const Variant &variant : variants) {
        std::printf("%-24s", variant.name);
        for (const Sample &sample : samples) {
            const Timing t = timeVariant(sample, variant, std::max(1, runs / 2));
            std::printf("  %6.2f / %6.2f / %5.1f%%", t.wall, t.cpu, t.recall * 100);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
