// Cost of one thumbnail by where it comes from: made from a large capture
// (JPEG decodes scaled, PNG decodes whole), read back from its file, or
// answered from memory.
#include "Indexer/ThumbnailCache.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using indexer::ThumbnailCache;

namespace {

// The same size has to be asked for when a thumbnail is made and when it is looked up again.
constexpr int pixelSize = 240;

// A 2880x1800 capture with window-like blocks and lines of text.
QString paintCapture(const QTemporaryDir &dir, const char *format)
{
    QImage image(2880, 1800, QImage::Format_RGB32);
    image.fill(QColor(245, 245, 247));
    QPainter painter(&image);
    painter.fillRect(0, 0, 2880, 80, QColor(40, 40, 48));
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    // Draws 37 lines, at y from 140 to 1724, each with its own number in the text.
    for (int y = 140; y < 1760; y += 44)
        painter.drawText(120, y, QStringLiteral("Invoice 2026-%1 paid to Example Ltd, total 1,234.56 EUR").arg(y));
    painter.end();
    // The format names both the encoder and the file ending, as in "capture.jpeg".
    const QString path = dir.filePath(QStringLiteral("capture.") + QString::fromLatin1(format));
    image.save(path, format);
    return path;
}

void makeFrom(benchmark::State &state, const char *format)
{
    QTemporaryDir dir;
    const QUrl source = QUrl::fromLocalFile(paintCapture(dir, format));
    // Declared after the folder, so the cache is destroyed before its directory is removed.
    ThumbnailCache cache(dir.filePath(QStringLiteral("Thumbnails")), 0);
    int index = 0;
    for (auto _ : state) {
        // A new key each round, k0, k1 and so on, so that no earlier thumbnail can answer and each
        // one is made from the capture.
        QFuture<QImage> future = cache.thumbnail(source, QStringLiteral("k%1").arg(index++), pixelSize);
        future.waitForFinished();
        benchmark::DoNotOptimize(future.result());
    }
}

void BM_MakeFromJpeg(benchmark::State &state) { makeFrom(state, "jpeg"); }
void BM_MakeFromPng(benchmark::State &state) { makeFrom(state, "png"); }

void BM_ReadFromFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QUrl source = QUrl::fromLocalFile(paintCapture(dir, "png"));
    // A limit of 0 keeps nothing in memory, so every request reads the file.
    ThumbnailCache cache(dir.filePath(QStringLiteral("Thumbnails")), 0);
    // Makes the thumbnail once before the timed loop, which then asks for the same key.
    cache.thumbnail(source, QStringLiteral("k"), pixelSize).waitForFinished();
    for (auto _ : state) {
        QFuture<QImage> future = cache.thumbnail(source, QStringLiteral("k"), pixelSize);
        future.waitForFinished();
        benchmark::DoNotOptimize(future.result());
    }
}

void BM_AnswerFromMemory(benchmark::State &state)
{
    QTemporaryDir dir;
    const QUrl source = QUrl::fromLocalFile(paintCapture(dir, "png"));
    // A limit above 0 lets the cache keep the image in memory, and the request below puts it there
    // before timing starts.
    ThumbnailCache cache(dir.filePath(QStringLiteral("Thumbnails")), 400);
    cache.thumbnail(source, QStringLiteral("k"), pixelSize).waitForFinished();
    // This lookup answers directly, with no future to wait for.
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.cachedThumbnail(QStringLiteral("k"), pixelSize));
}

} // namespace

// Wall time, because the benchmark thread sleeps in waitForFinished and its own CPU time would
// leave out work done on other threads.
BENCHMARK(BM_MakeFromJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeFromPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFromFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The calling thread does the lookup itself, so the default CPU time fits.
BENCHMARK(BM_AnswerFromMemory)->Unit(benchmark::kNanosecond);

int main(int argc, char **argv)
{
    // Has to come before QGuiApplication, which picks its platform plugin on construction. A value
    // already set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the painted text
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
