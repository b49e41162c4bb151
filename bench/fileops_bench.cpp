// Figures for file operations and the folder watcher.
//
//   fileops_bench                 hashes 10 MB and 100 MB files with FileOps::contentHash
//                                 and with sha256sum, and times the watcher's delivery
//   fileops_bench hash FILE...    prints each file's hash like sha256sum (for timing
//                                 the whole process against it)
//
// Targets: hashing no slower than 1.1 x sha256sum; a delivery within the debounce
// plus 20 ms of the close() of a new file.

#include "Pipeline/FileOps.h"
#include "Watcher/FolderWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// Takes its own copy, so sorting leaves the caller's samples in order. The vector must not be
// empty. An even count yields the upper of the two middle values: with 10 samples, index 5, the
// sixth smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool writeBytes(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, '\0');
    // Keeps bits 24 to 31 of each product, so the block holds varied bytes: i = 1 gives 0x9E, i =
    // 2 gives 0x3C.
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>((i * 2654435761u) >> 24);
    // The last write is cut to what remains: a size of 1.5 MiB takes one full block and then 512
    // KiB.
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    return true;
}

void benchHash(const QString &folder, qint64 megabytes, int runs)
{
    const QString path = u"%1/data-%2MB.bin"_s.arg(folder).arg(megabytes);
    writeBytes(path, megabytes * 1024 * 1024);
    std::vector<double> ours, theirs;
    QString ourDigest, theirDigest;
    // With runs = 9 this makes ten rounds and keeps nine samples of each kind.
    for (int run = 0; run < runs + 1; ++run) { // the first run warms the page cache
        QElapsedTimer timer;
        timer.start();
        ourDigest = pipeline::FileOps::contentHash(QUrl::fromLocalFile(path));
        const double oursMs = timer.nsecsElapsed() / 1e6;

        QProcess process;
        // Restarting here makes the second figure cover the whole process, from launch to exit,
        // while the first covers only the call in this process.
        timer.start();
        process.start(u"sha256sum"_s, {path});
        // -1 turns off the default 30-second timeout, which could otherwise cut a slow run short.
        process.waitForFinished(-1);
        const double theirsMs = timer.nsecsElapsed() / 1e6;
        // sha256sum prints 64 hex digits before the file name; only those are compared.
        theirDigest = QString::fromLatin1(process.readAllStandardOutput().left(64));
        if (run > 0) {
            ours.push_back(oursMs);
            theirs.push_back(theirsMs);
        }
    }
    // Throughput counts 1024 * 1024 bytes as a MB: 10 MB in 20 ms prints 500 MB/s. A ratio below 1
    // means contentHash was faster. The digests compared are those of the last round.
    std::printf("sha256 %4lld MB: ours %8.2f ms (%.0f MB/s), sha256sum %8.2f ms, ratio %.3f, digests %s\n",
                static_cast<long long>(megabytes), median(ours), megabytes * 1000.0 / median(ours),
                median(theirs), median(ours) / median(theirs), ourDigest == theirDigest ? "equal" : "DIFFER");
}

void benchWatcher(const QString &folder, int files)
{
    constexpr int debounce = 500;
    watcher::FolderWatcher watcher(QUrl::fromLocalFile(folder), debounce);
    watcher.start();
    std::vector<double> latencies;
    for (int i = 0; i < files; ++i) {
        QFile file(u"%1/Screenshot %2.png"_s.arg(folder).arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(200 * 1024, 'x'));
        QElapsedTimer sinceClose;
        file.close();
        sinceClose.start();
        // Waiting here before the next file is written keeps one delivery outstanding at a time,
        // so each latency belongs to its own file.
        const std::optional<QUrl> url = watcher.events().next(5s);
        if (!url) {
            std::printf("watcher: no delivery\n");
            return;
        }
        latencies.push_back(sinceClose.nsecsElapsed() / 1e6);
    }
    // Subtracting the debounce leaves the watcher's own overhead: a median of 512 ms prints as
    // debounce + 12 ms.
    std::printf("watcher: close() to delivery, %d files: median %.2f ms (debounce + %.2f ms), max %.2f ms\n",
                files, median(latencies), median(latencies) - debounce,
                *std::max_element(latencies.begin(), latencies.end()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Without a file after it, "hash" falls through to the full benchmark.
    if (args.size() > 2 && args[1] == u"hash") {
        for (const QString &path : args.mid(2))
            std::printf("%s  %s\n", qPrintable(pipeline::FileOps::contentHash(QUrl::fromLocalFile(path))),
                        qPrintable(path));
        return 0;
    }
    // Removes itself and the generated files when main returns.
    QTemporaryDir dir;
    benchHash(dir.path(), 10, 9);
    benchHash(dir.path(), 100, 5);
    benchWatcher(dir.path(), 10);
    return 0;
}
