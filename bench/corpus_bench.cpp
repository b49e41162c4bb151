// Names captures of a real desktop the way the pipeline does (recognition,
// the sensitive-value scan, the heuristic namer, composition) and checks each
// name against the line a person would name the capture by; measures word
// recall and time, side by side with the tesseract program at its default
// options on one thread, in the same run.
//
//   build/test/bench/corpus_bench [--real | --broad] [--tuning-only] [--after-pause] [runs] [part of
//   capture ids to keep] [corpus folder]
//
// Without a folder it runs bench/corpus/make-corpus.sh (pages drawn by
// ImageMagick in windows), with --real bench/corpus/real/make-corpus.sh
// (real programs: chromium, mousepad, xterm, xfce4-terminal, zenity), or with
// --broad bench/corpus/broad/make-corpus.sh (many program families under four
// window managers), which make the captures once and then only when their
// files change; the real and broad corpora need the packages of their
// packages.txt. Every corpus is split by a fixed rule into a tuning part (two
// thirds) and a held-out part (one third): a capture's part follows from the
// hash of its scene's name (its id up to the first "--", so that the variants
// of one scene fall in one part). Titles are counted by family and by part,
// and every missed title is listed with its part, for a person to judge.
// --tuning-only shows neither the rows nor the misses of the held-out part,
// only its count: a rule is decided on the tuning part before the held-out
// misses are looked at. A capture whose truth has no legible words is left
// out of the recall, and counted apart. With --after-pause each
// of our readings comes as the first screenshot after a pause: after the
// memory release of a quiet app, which stops the helper engines, and after
// the half second the pipeline waits for a new file to settle, while which
// it starts them again. The process's resident memory is shown with the
// helper engines running and after they stop.
#include "Namer/HeuristicNamer.h"
#include "Namer/NameCleaner.h"
#include "Namer/NameComposer.h"
#include "Namer/SensitiveScanner.h"
#include "Namer/TextRecognizer.h"
#include "Platform/Memory.h"
#include "Support/NameWords.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

struct Capture {
    QString id;
    QString kind;
    QString size;
    QString title;
    QStringList words; // empty when the truth does not know them
    QString path;
    bool heldOut = false;
};

// FNV-1a (32 bits) of a text's UTF-8 bytes.
quint32 fnv1a(const QString &text)
{
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

// One scene in three is held out: the one whose name's hash is a multiple
// of three. The scene is the id up to its first "--" (the broad corpus's
// captures are SCENE--SHAPE--DESKTOP), the whole id where it has none.
bool heldOut(const QString &id)
{
    return fnv1a(id.section(QStringLiteral("--"), 0, 0)) % 3 == 0;
}

const char *partName(bool heldOut)
{
    return heldOut ? "held-out" : "tuning";
}

// Words as the ground truth has them: runs of letters and digits, lower case.
QStringList tokens(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return text.toLower().split(separators, Qt::SkipEmptyParts);
}

// The title as a name can hold it: a title longer than a name's limit is cut
// at a word boundary, as the composer cuts it beside the date.
QStringList titleWords(const QString &title)
{
    QStringList words = testsupport::nameWords(namer::NameComposer::compose(
        title, std::nullopt, QDateTime(QDate(2026, 12, 17), QTime(9, 41)), QStringLiteral("yyyy-MM-dd"),
        namer::NameCleaner::defaultMaxLength, namer::NameTemplate::nameDate));
    words.removeLast(); // the date
    return words;
}

// A name holds the title when every word of it is there whole, in order and
// side by side.
bool titleHit(const QString &title, const QString &name)
{
    const QStringList wanted = titleWords(title);
    return !wanted.isEmpty() && testsupport::holdsRun(testsupport::nameWords(name), wanted);
}

// The earlier, looser check: two thirds of the title's words, as runs of
// letters and digits, anywhere in the name. Shown beside the strict count so
// that figures measured with it can be compared.
bool looseTitleHit(const QString &title, const QString &name)
{
    const QStringList wanted = tokens(title);
    const QStringList named = tokens(name);
    const QSet<QString> have(named.cbegin(), named.cend());
    const auto found =
        std::count_if(wanted.cbegin(), wanted.cend(), [&](const QString &w) { return have.contains(w); });
    return !wanted.isEmpty() && 3 * found >= 2 * wanted.size();
}

struct Recall {
    int found = 0;
    int total = 0;
    double share() const { return total ? double(found) / total : 1.0; }
};

// The capture's legible words that `theirs` holds and `ours` does not.
QStringList onlyIn(const Capture &capture, const QString &theirs, const QString &ours)
{
    const QStringList a = tokens(theirs), b = tokens(ours);
    const QSet<QString> inTheirs(a.cbegin(), a.cend()), inOurs(b.cbegin(), b.cend());
    QStringList words;
    for (const QString &word : capture.words)
        if (inTheirs.contains(word) && !inOurs.contains(word))
            words.append(word);
    return words;
}

Recall recall(const Capture &capture, const QString &recognized)
{
    const QStringList read = tokens(recognized);
    const QSet<QString> have(read.cbegin(), read.cend());
    Recall r;
    r.total = int(capture.words.size());
    for (const QString &word : capture.words)
        r.found += have.contains(word) ? 1 : 0;
    return r;
}

// A capture's recall as the table shows it: "-" where its words are not known.
QString share(const Capture &capture, const Recall &r)
{
    return capture.words.isEmpty() ? QStringLiteral("-") : QString::asprintf("%5.1f%%", r.share() * 100);
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 +
           double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
}

// The process's resident memory in megabytes, from /proc/self/status.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// What the pipeline makes of a capture's text: a stem, heuristic titles dated.
QString nameFor(const QUrl &url, const namer::RecognizedTextResult &text)
{
    const namer::NamingOutput output = namer::HeuristicNamer().name({url, text, false});
    const QList<namer::SensitiveFinding> findings = namer::SensitiveScanner::scan(text.fullText());
    return namer::NameComposer::compose(output, findings, namer::NameTemplate::name,
                                        QStringLiteral("yyyy-MM-dd"),
                                        QDateTime(QDate(2026, 12, 17), QTime(9, 41)));
}

struct Reading {
    QString text;
    QString name;
    double wall = 0;
    double cpu = 0;
};

Reading readOurs(const Capture &capture)
{
    const QUrl url = QUrl::fromLocalFile(capture.path);
    QElapsedTimer timer;
    const double cpu0 = processCpuSeconds();
    timer.start();
    Reading reading;
    const namer::RecognizedTextResult text = namer::TextRecognizer::recognize(url);
    reading.name = nameFor(url, text);
    reading.wall = double(timer.nsecsElapsed()) / 1e9;
    reading.cpu = processCpuSeconds() - cpu0;
    reading.text = text.fullText();
    return reading;
}

// The program's lines from its TSV output (the same recognition as its plain
// text, with each line's box), so its lines can be named the same way.
namer::RecognizedTextResult linesFromTsv(const QString &tsv, double imageHeight)
{
    struct Line {
        QStringList words;
        double top = 0;
        double height = 0;
    };
    QMap<QString, Line> lines; // keyed by page/block/paragraph/line, in reading order
    QStringList order;
    const QStringList rows = tsv.split(u'\n');
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList f = rows[i].split(u'\t');
        if (f.size() < 12)
            continue;
        const QString key = f.mid(1, 4).join(u'/');
        if (f[0] == QLatin1String("4")) {
            lines[key] = {{}, f[7].toDouble() / imageHeight, f[9].toDouble() / imageHeight};
            order.append(key);
        } else if (f[0] == QLatin1String("5") && !f[11].trimmed().isEmpty()) {
            lines[key].words.append(f[11].trimmed());
        }
    }
    QList<namer::RecognizedLine> result;
    for (const QString &key : order) {
        const Line &line = lines[key];
        if (!line.words.isEmpty())
            result.append({line.words.join(u' '), line.height, line.top});
    }
    return namer::RecognizedTextResult(std::move(result));
}

Reading readCli(const Capture &capture)
{
    QProcess process;
    // One thread, as ours reads: the program's OpenMP threads spin on a busy
    // machine and slow it many times over.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    const double cpu0 = childCpuSeconds();
    timer.start();
    process.start(QStringLiteral("tesseract"),
                  {capture.path, QStringLiteral("stdout"), QStringLiteral("tsv")});
    process.waitForFinished(300000);
    Reading reading;
    reading.wall = double(timer.nsecsElapsed()) / 1e9;
    reading.cpu = childCpuSeconds() - cpu0;
    const double imageHeight = QImageReader(capture.path).size().height();
    const namer::RecognizedTextResult text =
        linesFromTsv(QString::fromUtf8(process.readAllStandardOutput()), imageHeight);
    reading.text = text.fullText();
    reading.name = nameFor(QUrl::fromLocalFile(capture.path), text);
    return reading;
}

Reading medianOf(const QList<Reading> &runs)
{
    QList<double> walls, cpus;
    for (const Reading &r : runs) {
        walls.append(r.wall);
        cpus.append(r.cpu);
    }
    Reading m = runs.last();
    m.wall = median(walls);
    m.cpu = median(cpus);
    return m;
}

QString corpusFolder(const QString &makerScript)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral("bash"), {makerScript});
    script.waitForFinished(-1);
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed().split(u'\n').last();
}

QList<Capture> readTruth(const QString &folder, const QString &only)
{
    QFile file(QDir(folder).filePath(QStringLiteral("truth.tsv")));
    QList<Capture> captures;
    if (!file.open(QIODevice::ReadOnly))
        return captures;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(u'\t');
        if (f.size() < 5 || !f[0].contains(only))
            continue;
        captures.append({f[0], f[1], f[2], f[3], f[4].split(u' ', Qt::SkipEmptyParts),
                         QDir(folder).filePath(f[0] + QStringLiteral(".png")), heldOut(f[0])});
    }
    return captures;
}

struct Tally {
    int captures = 0;
    int oursTitles = 0;
    int cliTitles = 0;
    int oursLoose = 0; // titles by the looser check
    int cliLoose = 0;
    Recall oursRecall;
    Recall cliRecall;
    double oursWall = 0, oursCpu = 0, cliWall = 0, cliCpu = 0;
    int timed = 0;      // captures where the program reads most of the words
    int fastEnough = 0; // of those, the ones read in at most half the program's time
    int behind = 0;     // captures where ours reads more than two words fewer than the program
    int wordsUnknown = 0; // captures left out of the recall: their truth has no words
    int tuning = 0, tuningTitles = 0;
    int heldOut = 0, heldOutTitles = 0;

    void add(const Capture &capture, bool oursTitle, bool cliTitle, Recall ours, Recall cli, const Reading &o,
             const Reading &c)
    {
        ++captures;
        (capture.heldOut ? heldOut : tuning) += 1;
        (capture.heldOut ? heldOutTitles : tuningTitles) += oursTitle;
        if (capture.words.isEmpty())
            ++wordsUnknown;
        else if (2 * cli.found > cli.total) {
            ++timed;
            fastEnough += o.wall <= 0.5 * c.wall;
        }
        behind += !capture.words.isEmpty() && ours.found < cli.found - 2;
        oursTitles += oursTitle;
        cliTitles += cliTitle;
        oursRecall.found += ours.found;
        oursRecall.total += ours.total;
        cliRecall.found += cli.found;
        cliRecall.total += cli.total;
        oursWall += o.wall;
        oursCpu += o.cpu;
        cliWall += c.wall;
        cliCpu += c.cpu;
    }
};

// "loose" for a name only the looser check counts.
const char *verdict(bool hit, const QString &title, const QString &name)
{
    return hit ? "yes" : looseTitleHit(title, name) ? "loose" : "no";
}

const char *mark(bool ok)
{
    return ok ? "met" : "MISSED";
}

double percent(int part, int whole)
{
    return whole ? 100.0 * part / whole : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool afterPause = args.removeAll(QStringLiteral("--after-pause")) > 0;
    const bool real = args.removeAll(QStringLiteral("--real")) > 0;
    const bool broad = args.removeAll(QStringLiteral("--broad")) > 0;
    const bool tuningOnly = args.removeAll(QStringLiteral("--tuning-only")) > 0;
    const int runs = args.size() > 0 ? std::max(1, args[0].toInt()) : 1;
    const QString only = args.size() > 1 ? args[1] : QString();
    const QString folder = args.size() > 2 ? args[2]
                           : broad       ? corpusFolder(QStringLiteral(PLIM_BROAD_CORPUS_SCRIPT))
                           : real        ? corpusFolder(QStringLiteral(PLIM_REAL_CORPUS_SCRIPT))
                                         : corpusFolder(QStringLiteral(PLIM_CORPUS_SCRIPT));
    const QList<Capture> captures = readTruth(folder, only);
    if (captures.isEmpty()) {
        std::fprintf(stderr,
                     "corpus_bench: no captures in '%s' (see bench/corpus/make-corpus.sh, "
                     "bench/corpus/real/make-corpus.sh and bench/corpus/broad/make-corpus.sh)\n",
                     qPrintable(folder));
        return 1;
    }

    namer::warmUpRecognizer();
    const double warmedUp = residentMegabytes();
    double withHelpers = 0;
    std::printf("Corpus %s: %lld captures, median of %d run(s)%s; the program: tesseract, default options, "
                "OMP_THREAD_LIMIT=1\n",
                qPrintable(folder), static_cast<long long>(captures.size()), runs,
                afterPause ? ", ours each after a pause" : "");
    if (tuningOnly)
        std::printf("Only the tuning part's captures are shown; the held-out part is counted, not shown\n");
    std::printf("%-52s %-9s | %5s %6s %7s %7s %7s | %5s %6s %7s %7s %7s | %5s  %s\n", "capture", "kind",
                "title", "recall", "words", "wall s", "cpu s", "title", "recall", "words", "wall s", "cpu s",
                "ratio", "our name");
    QMap<QString, Tally> byKind;
    Tally byPart[2]; // the tuning part, the held-out part
    Tally total;
    QStringList misses[2]; // the tuning part's, the held-out part's
    QStringList behindList;
    for (const Capture &capture : captures) {
        QList<Reading> ours, cli;
        for (int i = 0; i < runs; ++i) {
            if (afterPause) {
                platform::memory::releaseFreeMemory();
                namer::prepareRecognizer();
                QThread::msleep(500);
            }
            ours.append(readOurs(capture));
            withHelpers = std::max(withHelpers, residentMegabytes());
            cli.append(readCli(capture));
        }
        const Reading o = medianOf(ours);
        const Reading c = medianOf(cli);
        const bool oTitle = titleHit(capture.title, o.name);
        const bool cTitle = titleHit(capture.title, c.name);
        const Recall oRecall = recall(capture, o.text);
        const Recall cRecall = recall(capture, c.text);
        byKind[capture.kind].add(capture, oTitle, cTitle, oRecall, cRecall, o, c);
        total.add(capture, oTitle, cTitle, oRecall, cRecall, o, c);
        byPart[capture.heldOut].add(capture, oTitle, cTitle, oRecall, cRecall, o, c);
        for (Tally *t : {&byKind[capture.kind], &total, &byPart[capture.heldOut]}) {
            t->oursLoose += looseTitleHit(capture.title, o.name);
            t->cliLoose += looseTitleHit(capture.title, c.name);
        }
        if (tuningOnly && capture.heldOut)
            continue;
        std::printf(
            "%-52s %-9s | %5s %6s %3d/%-3d %7.2f %7.2f | %5s %6s %3d/%-3d %7.2f %7.2f | %5.2f  %s\n",
            qPrintable(capture.id), qPrintable(capture.kind), verdict(oTitle, capture.title, o.name),
            qPrintable(share(capture, oRecall)), oRecall.found, oRecall.total, o.wall, o.cpu,
            verdict(cTitle, capture.title, c.name), qPrintable(share(capture, cRecall)), cRecall.found,
            cRecall.total, c.wall, c.cpu, c.wall > 0 ? o.wall / c.wall : 0.0, qPrintable(o.name));
        std::fflush(stdout);
        if (!oTitle)
            misses[capture.heldOut].append(
                QStringLiteral("  [%1] %2 (%3): wanted \"%4\", ours named \"%5\", the program's \"%6\"")
                    .arg(QLatin1String(partName(capture.heldOut)), capture.id, capture.kind, capture.title, o.name,
                         c.name));
        if (!capture.words.isEmpty() && oRecall.found < cRecall.found - 2)
            behindList.append(QStringLiteral("  %1: %2 words against the program's %3 of %4; missed: %5")
                                  .arg(capture.id)
                                  .arg(oRecall.found)
                                  .arg(cRecall.found)
                                  .arg(cRecall.total)
                                  .arg(onlyIn(capture, c.text, o.text).join(u' ')));
    }

    std::printf("\n%-12s %8s | %11s %5s %7s %7s %7s %8s %8s | %11s %5s %7s %8s %8s | %7s %9s %7s %8s\n",
                "kind", "captures", "titles", "loose", "tuning", "held", "recall", "wall s", "cpu s", "titles",
                "loose", "recall", "wall s", "cpu s", "wall x", "<=0.5x", "behind", "no words");
    auto row = [](const QString &name, const Tally &t) {
        std::printf("%-12s %8d | %4d %5.1f%% %5d %3d/%-3d %3d/%-3d %6.1f%% %8.2f %8.2f | %4d %5.1f%% %5d %6.1f%% "
                    "%8.2f %8.2f | %7.2f %5d/%-3d %7d %8d\n",
                    qPrintable(name), t.captures, t.oursTitles, percent(t.oursTitles, t.captures), t.oursLoose,
                    t.tuningTitles, t.tuning, t.heldOutTitles, t.heldOut, t.oursRecall.share() * 100, t.oursWall,
                    t.oursCpu, t.cliTitles, percent(t.cliTitles, t.captures), t.cliLoose,
                    t.cliRecall.share() * 100, t.cliWall, t.cliCpu, t.cliWall > 0 ? t.oursWall / t.cliWall : 0.0,
                    t.fastEnough, t.timed, t.behind, t.wordsUnknown);
    };
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        row(it.key(), it.value());
    for (const bool held : {false, true})
        if (byPart[held].captures)
            row(QLatin1String(partName(held)), byPart[held]);
    row(QStringLiteral("all"), total);
    std::printf(
        "(ours on the left, the program on the right; titles: names holding every word of the title whole, "
        "in order, as far as a name's length holds it; loose: names holding two thirds of its words, as "
        "runs of letters; tuning and held: our titles in the tuning and the held-out part; recall over every "
        "legible word of the kind, leaving out the captures whose words are not known (no words); "
        "<=0.5x counts the captures read in half the program's time or less among those where the "
        "program reads most of the words; behind counts captures where ours reads more than two words "
        "fewer than the program)\n");
    if (total.wordsUnknown)
        std::printf("%d capture(s) have no known words: their recall is not counted\n", total.wordsUnknown);

    platform::memory::releaseFreeMemory();
    std::printf("\nResident memory: %.1f MB after the warm-up, %.1f MB at most after a reading, %.1f MB once "
                "the helper engines stop\n",
                warmedUp, withHelpers, residentMegabytes());

    std::printf("\nGoals\n");
    std::printf("  titles >= 90%% of captures: %d of %d, %s\n", total.oursTitles, total.captures,
                mark(10 * total.oursTitles >= 9 * total.captures));
    const double tuningShare = percent(total.tuningTitles, total.tuning);
    const double heldOutShare = percent(total.heldOutTitles, total.heldOut);
    std::printf("  titles >= 95%% of the tuning part: %d of %d (%.1f%%), %s\n", total.tuningTitles, total.tuning,
                tuningShare, mark(20 * total.tuningTitles >= 19 * total.tuning));
    std::printf("  titles >= 90%% of the held-out part: %d of %d (%.1f%%), %s\n", total.heldOutTitles,
                total.heldOut, heldOutShare, mark(10 * total.heldOutTitles >= 9 * total.heldOut));
    std::printf("  gap between the parts <= 5 points: %.1f, %s\n", tuningShare - heldOutShare,
                mark(std::abs(tuningShare - heldOutShare) <= 5.0));
    bool kindsOk = true;
    for (const Tally &t : byKind)
        kindsOk = kindsOk && 10 * t.oursTitles >= 8 * t.captures;
    std::printf("  titles >= 80%% of each kind: %s\n", mark(kindsOk));
    bool recallOk = total.oursRecall.share() >= total.cliRecall.share();
    for (const Tally &t : byKind)
        recallOk = recallOk && t.oursRecall.share() >= t.cliRecall.share();
    std::printf("  recall >= the program's, whole corpus and each kind: %s\n", mark(recallOk));
    std::printf("  no capture more than two words below the program: %d behind, %s\n", total.behind,
                mark(total.behind == 0));
    std::printf("  wall time <= 0.5x the program's over the corpus: %.1f s against %.1f s (%.2fx), %s\n",
                total.oursWall, total.cliWall, total.cliWall > 0 ? total.oursWall / total.cliWall : 0.0,
                mark(total.oursWall <= 0.5 * total.cliWall));
    std::printf("  wall time <= 0.5x the program's where it reads most of the words: %d of %d, %s\n",
                total.fastEnough, total.timed, mark(total.fastEnough == total.timed));
    std::printf("  cpu time <= the program's: %.1f s against %.1f s, %s\n", total.oursCpu, total.cliCpu,
                mark(total.oursCpu <= total.cliCpu));
    if (!misses[0].isEmpty() || !misses[1].isEmpty())
        std::printf("\nTitles missed (name and wanted title, by part, for a person to judge which name is "
                    "furniture)\n%s\n",
                    qPrintable((misses[0] + misses[1]).join(u'\n')));
    if (tuningOnly && total.heldOut > total.heldOutTitles)
        std::printf("(%d held-out miss(es) not shown)\n", total.heldOut - total.heldOutTitles);
    if (!behindList.isEmpty())
        std::printf("\nCaptures read more than two words below the program\n%s\n",
                    qPrintable(behindList.join(u'\n')));
    return 0;
}
