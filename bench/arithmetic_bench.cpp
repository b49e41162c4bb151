// Reads every capture of a corpus with each arithmetic path of the
// recognition engine this processor offers (platform::OcrArithmetic), in
// rounds that take the paths in turn so that the machine's load falls on all
// alike, and prints each path's time and the captures whose text or name
// differ from the default path's.
//
//   build/test/bench/arithmetic_bench [rounds] [corpus folder]
//
// The folder holds the captures as PNG files (the real-program corpus of
// bench/corpus/real/make-corpus.sh, for one); by default /work/corpus-real.
// Each path's engines start and the helper engines run before its timing.
#include "Namer/HeuristicNamer.h"
#include "Namer/NameComposer.h"
#include "Namer/SensitiveScanner.h"
#include "Namer/TextRecognizer.h"
#include "Platform/OcrEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Reading {
    QString text;
    QString name;
    double wall = 0;
    double cpu = 0;
};

Reading read(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    QElapsedTimer timer;
    const double cpu0 = processCpuSeconds();
    timer.start();
    const namer::RecognizedTextResult text = namer::TextRecognizer::recognize(url);
    Reading reading;
    reading.wall = double(timer.nsecsElapsed()) / 1e9;
    reading.cpu = processCpuSeconds() - cpu0;
    reading.text = text.fullText();
    const namer::NamingOutput output = namer::HeuristicNamer().name({url, text, false});
    reading.name = namer::NameComposer::compose(output, namer::SensitiveScanner::scan(reading.text),
                                                namer::NameTemplate::name, QStringLiteral("yyyy-MM-dd"),
                                                QDateTime(QDate(2026, 12, 17), QTime(9, 41)));
    return reading;
}

// Stops every engine and has the next start with `arithmetic`, warmed up, its
// helpers running.
bool switchTo(platform::OcrArithmetic arithmetic)
{
    for (int attempt = 0; !(platform::releaseIdleEngines() && platform::useOcrArithmetic(arithmetic));
         ++attempt) {
        if (attempt == 100)
            return false;
        QThread::msleep(100);
    }
    namer::warmUpRecognizer();
    namer::prepareRecognizer();
    QThread::sleep(2); // engines start one at a time, a third of a second each
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int rounds = args.size() > 0 ? std::max(1, args[0].toInt()) : 1;
    const QDir folder(args.size() > 1 ? args[1] : QStringLiteral("/work/corpus-real"));
    QStringList captures;
    for (const QString &file : folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        captures.append(folder.filePath(file));
    if (captures.isEmpty()) {
        std::fprintf(stderr, "arithmetic_bench: no captures in '%s'\n", qPrintable(folder.path()));
        return 1;
    }
    const std::vector<platform::OcrArithmetic> paths = platform::availableOcrArithmetics();
    const platform::OcrArithmetic reference = platform::defaultOcrArithmetic();
    std::printf("Corpus %s: %lld captures, %d round(s); paths:", qPrintable(folder.path()),
                static_cast<long long>(captures.size()), rounds);
    for (platform::OcrArithmetic path : paths)
        std::printf(" %s%s", qPrintable(platform::toString(path)), path == reference ? " (default)" : "");
    std::printf("\n");

    QMap<platform::OcrArithmetic, QList<double>> wall, cpu; // per round
    QMap<platform::OcrArithmetic, QList<Reading>> first;    // the first round's readings
    for (int round = 0; round < rounds; ++round) {
        // Each round takes the paths in another order.
        std::vector<platform::OcrArithmetic> order = paths;
        std::rotate(order.begin(), order.begin() + round % order.size(), order.end());
        for (platform::OcrArithmetic path : order) {
            if (!switchTo(path)) {
                std::fprintf(stderr, "arithmetic_bench: could not switch to %s\n",
                             qPrintable(platform::toString(path)));
                return 1;
            }
            double w = 0, c = 0;
            for (const QString &capture : std::as_const(captures)) {
                Reading reading = read(capture);
                w += reading.wall;
                c += reading.cpu;
                if (round == 0)
                    first[path].append(std::move(reading));
            }
            wall[path].append(w);
            cpu[path].append(c);
            std::printf("  round %d, %-8s wall %7.2f s, cpu %7.2f s\n", round + 1,
                        qPrintable(platform::toString(path)), w, c);
            std::fflush(stdout);
        }
    }

    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("\n%-8s %10s %10s %8s %8s %14s %14s\n", "path", "wall s", "cpu s", "wall x", "cpu x",
                "texts differ", "names differ");
    for (platform::OcrArithmetic path : paths) {
        int texts = 0, names = 0;
        for (qsizetype i = 0; i < captures.size(); ++i) {
            texts += first[path][i].text != first[reference][i].text;
            names += first[path][i].name != first[reference][i].name;
        }
        std::printf("%-8s %10.2f %10.2f %8.2f %8.2f %9d of %-3lld %9d of %-3lld\n",
                    qPrintable(platform::toString(path)), median(wall[path]), median(cpu[path]),
                    median(wall[path]) / median(wall[reference]), median(cpu[path]) / median(cpu[reference]),
                    texts, static_cast<long long>(captures.size()), names,
                    static_cast<long long>(captures.size()));
    }
    std::printf("(medians over the rounds; x: against the default path; differ: the first round's readings "
                "against the default path's)\n");
    for (platform::OcrArithmetic path : paths)
        for (qsizetype i = 0; i < captures.size(); ++i)
            if (first[path][i].text != first[reference][i].text)
                std::printf("\n%s reads %s otherwise:\n--- %s\n%s\n--- %s\n%s\n",
                            qPrintable(platform::toString(path)),
                            qPrintable(QFileInfo(captures[i]).fileName()),
                            qPrintable(platform::toString(reference)), qPrintable(first[reference][i].text),
                            qPrintable(platform::toString(path)), qPrintable(first[path][i].text));
    return 0;
}
