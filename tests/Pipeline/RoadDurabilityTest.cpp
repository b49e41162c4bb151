#include "RoadFixture.h"

#include "Namer/TextRecognizer.h"
#include "Platform/Files.h"
#include "Support/QtPrinters.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <atomic>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using pipeline::PipelineEvent;
using roadtest::RoadTest;

namespace {

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every file under the folder, hidden ones too.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

// A capture tool that writes through one descriptor in pieces, pausing long
// enough between them for the file to look settled: once it is done, all of
// its bytes are in one file, renamed or filed in place or on another file
// system, and the library's hash is that file's.
TEST_F(RoadTest, AFileWrittenWithPausesEndsWholeInOneFileWithItsOwnHash)
{
    settings.settleFor = 100ms;
    const auto shm = platform::files::status(QStringLiteral("/dev/shm"));
    const bool otherFileSystem = shm && shm->device != platform::files::status(m_watched)->device;
    if (!otherFileSystem)
        std::cerr << "NOTE: /dev/shm is missing or on the same file system; only the same-device case runs\n";

    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 0xff, (x ^ y) & 0xff, (x * y) & 0xff));
    const QByteArray bytes = pngBytes(image);
    constexpr int pieces = 5;

    for (const bool across : {false, true}) {
        SCOPED_TRACE(across ? "across file systems" : "on one file system");
        if (across && !otherFileSystem)
            continue;
        std::unique_ptr<QTemporaryDir> destination;
        if (across) {
            destination = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/plim-writer-XXXXXX"));
            ASSERT_TRUE(destination->isValid());
        }
        open(across ? QStringLiteral("across") : QStringLiteral("here"));
        // The real clock: the file settles in each pause.
        pipeline::PipelineOptions realTime = options();
        realTime.settleTiming = {};
        realTime.settlePollInterval = 20ms;
        m_pipeline = std::make_unique<pipeline::Pipeline>(
            m_store, settings, [] { return std::make_shared<namer::HeuristicNamer>(); }, [](const QUrl &) {},
            realTime);

        const QString path = QDir(m_watched).filePath(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const qsizetype piece = bytes.size() / pieces + 1;
        ASSERT_EQ(::write(fd, bytes.constData(), piece), piece);
        std::thread writer([&] {
            for (qsizetype at = piece; at < bytes.size(); at += piece) {
                // Four times the stable period with its polls: settled, as far as sizes tell.
                std::this_thread::sleep_for(400ms);
                const qsizetype length = std::min(piece, bytes.size() - at);
                EXPECT_EQ(::write(fd, bytes.constData() + at, length), length);
            }
            ::close(fd);
        });
        const PipelineEvent event =
            m_pipeline
                ->retryRecovered(QUrl::fromLocalFile(path), std::nullopt,
                                 across ? std::optional(QUrl::fromLocalFile(destination->path()))
                                        : std::nullopt)
                .result();
        writer.join();

        ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
        QFile renamed(event.screenshot.path);
        ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
        const QByteArray content = renamed.readAll();
        EXPECT_TRUE(content == bytes) << content.size() << " bytes of " << bytes.size();
        EXPECT_EQ(m_store->screenshotById(*event.screenshot.id)->contentHash,
                  QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        QStringList everywhere = filesUnder(m_watched);
        if (across)
            everywhere += filesUnder(destination->path());
        EXPECT_EQ(everywhere, QStringList{event.screenshot.path});
    }
}

// A file that cannot be decoded is named without text, and the log says why
// (without its path).
TEST_F(RoadTest, AnUndecodableFileIsNamedAndTheLogSaysItCouldNotBeRead)
{
    const QString path = QDir(m_watched).filePath(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"));
    ASSERT_TRUE(testsupport::writeFile(path, QByteArray("\x89PNG\r\n\x1a\n not an image at all", 28)));
    testsupport::LogCapture log;

    const PipelineEvent event = handle(path);

    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("could not be read as an image")), 1)
        << log.captured().join(u'\n').toStdString();
    EXPECT_EQ(log.count(m_watched), 0);
}

namespace {

// This process's threads that carry the name the pipeline gives its settling threads.
int settlingThreads()
{
    int count = 0;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "settling")
            ++count;
    }
    return count;
}

} // namespace

// Settling mostly sleeps: a burst settles on one thread, which ends once it
// has passed.
TEST_F(RoadTest, ABurstSettlesOnOneThreadThatEndsAfterIt)
{
    settings.settleFor = 100ms;
    pipeline::PipelineOptions realTime = options();
    realTime.settleTiming = {};
    realTime.settlePollInterval = 20ms;
    m_pipeline = std::make_unique<pipeline::Pipeline>(
        m_store, settings, [] { return std::make_shared<namer::HeuristicNamer>(); }, [](const QUrl &) {},
        realTime);
    // Recognition's helper engines, started here (after a first engine), do
    // not take the name of a settling thread that would otherwise start them.
    namer::warmUpRecognizer();
    namer::prepareRecognizer();

    // Helper engines that an earlier test's settling thread started carry its name.
    const int before = settlingThreads();
    QList<QFuture<PipelineEvent>> burst;
    for (int i = 0; i < 40; ++i)
        burst.append(m_pipeline->retryRecovered(
            QUrl::fromLocalFile(drop(QStringLiteral("Screenshot burst %1.png").arg(i), plainImage(i + 1))),
            std::nullopt, std::nullopt));
    int most = 0;
    while (std::any_of(burst.cbegin(), burst.cend(), [](const auto &f) { return !f.isFinished(); })) {
        most = std::max(most, settlingThreads());
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(most, before + 1);
    for (const QFuture<PipelineEvent> &event : burst)
        EXPECT_EQ(event.result().kind, PipelineEvent::Kind::renamed) << event.result().message.toStdString();

    // A guard against a hang; it ends with its last file.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (settlingThreads() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(settlingThreads(), before);
}

namespace {

// Names as the heuristic namer does, after writing a byte more into the file
// at its first `writes` calls; at the last of them it also takes `slowFor`
// of real time, as a loaded machine may.
class WritingNamer final : public namer::ScreenshotNamer {
public:
    WritingNamer(QString path, int writes, std::chrono::milliseconds slowFor)
        : m_path(std::move(path)), m_writes(writes), m_slowFor(slowFor)
    {
    }
    namer::NamerKind kind() const override { return namer::NamerKind::heuristic; }
    namer::NamingOutput name(const namer::NamingInput &input) const override
    {
        const int call = ++m_calls;
        if (call <= m_writes) {
            EXPECT_TRUE(testsupport::appendFile(m_path, QByteArrayLiteral("x")));
        }
        if (call == m_writes) {
            const auto until = std::chrono::steady_clock::now() + m_slowFor;
            while (std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_until(until);
        }
        return namer::HeuristicNamer().name(input);
    }
    int calls() const { return m_calls; }

private:
    QString m_path;
    int m_writes;
    std::chrono::milliseconds m_slowFor;
    mutable std::atomic<int> m_calls = 0;
};

} // namespace

// A file written again while it was read settles again and is read again.
// Only the waits for its writer count against the settling time limit: a read
// that alone outlasts the limit (a loaded machine, a slow sanitizer build) is
// no file that never stopped changing.
TEST_F(RoadTest, AReadSlowerThanTheSettlingLimitIsNoFileThatKeepsChanging)
{
    settings.settleTimeout = 1s;
    open(QStringLiteral("slow-read"));
    {
        std::lock_guard lock(m_settleClock->mutex);
        m_settleClock->growing.clear();
    }
    const QString path = drop(QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png"), plainImage(3));
    auto namer = std::make_shared<WritingNamer>(path, 2, settings.settleTimeout + 100ms);
    setNamer(namer);

    const PipelineEvent event = handle(path);

    ASSERT_EQ(event.kind, PipelineEvent::Kind::renamed) << event.message.toStdString();
    EXPECT_EQ(namer->calls(), 3) << "named again after each write";
    EXPECT_EQ(m_store->screenshotById(*event.screenshot.id)->contentHash,
              QString::fromLatin1(
                  QCryptographicHash::hash(testsupport::readFile(event.screenshot.path), QCryptographicHash::Sha256)
                      .toHex()));
}
