#include "Pipeline/Pipeline.h"

#include "Pipeline/FileOps.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/ImageFile.h"
#include "Platform/Log.h"
#include "Platform/ModelClient.h"
#include "Platform/RegularFile.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace pipeline {

namespace {
constexpr std::size_t kEventBuffer = 100;
// Images in a row in one folder that are no screenshots before the log says
// how to have them named.
constexpr int kNotScreenshotsBeforeHint = 10;
// Where the folder's all-images option is, as the settings show it.
constexpr QStringView kEveryImageHint =
    u"turn on \u201cTreat every new image as a screenshot (for other capture apps)\u201d for the folder in "
    u"Settings \u203a Folders";

// Which namer named a file, in the log's words.
QString namerInWords(const std::optional<QString> &kind)
{
    const QString name = kind.value_or(QString());
    if (name == QLatin1String("imageAndText"))
        return QStringLiteral("the local model (image and text)");
    if (name == QLatin1String("textOnly"))
        return QStringLiteral("the local model (text)");
    if (name == QLatin1String("heuristic"))
        return QStringLiteral("heuristics");
    return name.isEmpty() ? QStringLiteral("an unknown namer") : name;
}
} // namespace

Pipeline::Pipeline(std::shared_ptr<store::Store> store, PipelineSettings settings,
                   NamerProvider namerProvider, Trasher trasher, PipelineOptions options, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_namerProvider(std::move(namerProvider)),
      m_trasher(std::move(trasher)), m_options(std::move(options)), m_settings(std::move(settings))
{
    m_settling = std::make_unique<watcher::SettlingLine>(m_options.settleTiming);
    m_worker = std::thread([this] { workerLoop(); });
}

Pipeline::~Pipeline()
{
    // The file at hand ends within a moment: a model request in flight is
    // cancelled (the file is named by the heuristic namer) and settling stops.
    m_quitting = true;
    platform::ModelClient::cancelInFlight();
    // Settling files end at once now and take their turn, to be dropped below.
    m_settling->stop();
    std::deque<std::function<void()>> waiting;
    {
        std::lock_guard lock(m_queueMutex);
        m_stopping = true;
        waiting.swap(m_queue);
    }
    m_queueChanged.notify_one();
    // Dropped outside the lock: their futures report cancellation, and a
    // continuation that runs at that moment may call back into the pipeline.
    waiting.clear();
    m_worker.join();
}

void Pipeline::workerLoop()
{
    for (;;) {
        std::function<void()> task;
        std::optional<qint64> rest;
        {
            std::unique_lock lock(m_queueMutex);
            m_queueChanged.wait(lock,
                                [this] { return m_stopping || !m_queue.empty() || !m_unreadRests.empty(); });
            if (m_stopping)
                return;
            if (!m_queue.empty()) {
                task = std::move(m_queue.front());
                m_queue.pop_front();
            } else {
                rest = m_unreadRests.front();
            }
        }
        if (task) {
            task();
            continue;
        }
        // Done, or given up on: else it stays first for the next idle spell.
        if (readRest(*rest)) {
            std::lock_guard lock(m_queueMutex);
            if (!m_unreadRests.empty() && m_unreadRests.front() == *rest)
                m_unreadRests.pop_front();
        }
    }
}

void Pipeline::readRestLater(qint64 screenshotId)
{
    std::lock_guard lock(m_queueMutex);
    if (std::find(m_unreadRests.cbegin(), m_unreadRests.cend(), screenshotId) == m_unreadRests.cend())
        m_unreadRests.push_back(screenshotId);
}

PipelineSettings Pipeline::settings() const
{
    std::lock_guard lock(m_settingsMutex);
    return m_settings;
}

void Pipeline::updateSettings(const PipelineSettings &settings)
{
    std::lock_guard lock(m_settingsMutex);
    m_settings = settings;
}

QList<PipelineEvent> Pipeline::takeEvents()
{
    std::lock_guard lock(m_eventsMutex);
    QList<PipelineEvent> events(m_events.begin(), m_events.end());
    m_events.clear();
    return events;
}

void Pipeline::publish(const PipelineEvent &event)
{
    {
        std::lock_guard lock(m_eventsMutex);
        if (m_events.size() == kEventBuffer)
            m_events.pop_front();
        m_events.push_back(event);
    }
    Q_EMIT eventsAvailable();
}

void Pipeline::faultPoint(std::string_view point) const
{
    if (m_options.faultPoint)
        m_options.faultPoint(point);
}

QFuture<PipelineEvent> Pipeline::retryRecovered(const QUrl &url,
                                                const std::optional<store::WatchedFolder> &folder,
                                                const std::optional<QUrl> &destination)
{
    auto promise = std::make_shared<QPromise<PipelineEvent>>();
    QFuture<PipelineEvent> future = promise->future();
    promise->start();
    quint64 ticket = 0;
    {
        std::lock_guard lock(m_arrivalsMutex);
        ticket = m_nextArrival++;
        m_arrivals[ticket].takeTurn = [this, promise, url, folder, destination](const Settling &settling) {
            enqueueRoad(promise, url, folder, destination, settling, {});
        };
    }
    settleOnLine(
        url, [this, ticket] { arrivalSlow(ticket); },
        [this, ticket](const Settling &settling) { arrivalSettled(ticket, settling); });
    return future;
}

QFuture<Pipeline::Settling> Pipeline::settleAhead(const QUrl &url)
{
    auto promise = std::make_shared<QPromise<Settling>>();
    QFuture<Settling> future = promise->future();
    promise->start();
    settleOnLine(url, {}, [promise](const Settling &settling) {
        promise->addResult(settling);
        promise->finish();
    });
    return future;
}

QFuture<PipelineEvent> Pipeline::handleSettled(const QUrl &url,
                                               const std::optional<store::WatchedFolder> &folder,
                                               const std::optional<QUrl> &destination,
                                               const Settling &settling, NamingStarts namingStarts)
{
    auto promise = std::make_shared<QPromise<PipelineEvent>>();
    QFuture<PipelineEvent> future = promise->future();
    promise->start();
    enqueueRoad(promise, url, folder, destination, settling, std::move(namingStarts));
    return future;
}

void Pipeline::enqueueRoad(const std::shared_ptr<QPromise<PipelineEvent>> &promise, const QUrl &url,
                           const std::optional<store::WatchedFolder> &folder,
                           const std::optional<QUrl> &destination, const Settling &settling,
                           NamingStarts namingStarts)
{
    enqueue<PipelineEvent>(
        promise, [this, url, folder, destination, settling, namingStarts = std::move(namingStarts)] {
            PipelineEvent event = processTimed(url, folder, destination, settling, namingStarts);
            publish(event);
            return event;
        });
}

QFuture<bool> Pipeline::libraryWritable()
{
    return runGated<bool>([this] {
        try {
            m_store->probeWrite();
            return true;
        } catch (const std::exception &) {
            return false;
        }
    });
}

void Pipeline::releaseArrivalsLocked()
{
    for (auto it = m_arrivals.begin(); it != m_arrivals.end();) {
        if (it->second.settled) {
            it->second.takeTurn(it->second.settling);
            it = m_arrivals.erase(it);
        } else if (it->second.slow) {
            ++it;
        } else {
            break;
        }
    }
}

void Pipeline::arrivalSettled(quint64 ticket, const Settling &settling)
{
    std::lock_guard lock(m_arrivalsMutex);
    Arrival &arrival = m_arrivals[ticket];
    arrival.settled = true;
    arrival.settling = settling;
    releaseArrivalsLocked();
}

void Pipeline::arrivalSlow(quint64 ticket)
{
    std::lock_guard lock(m_arrivalsMutex);
    if (const auto it = m_arrivals.find(ticket); it != m_arrivals.end())
        it->second.slow = true;
    releaseArrivalsLocked();
}

PipelineEvent Pipeline::processTimed(const QUrl &url, const std::optional<store::WatchedFolder> &folder,
                                     const std::optional<QUrl> &destination, const Settling &settling,
                                     const NamingStarts &namingStarts)
{
    StageClock clock;
    PipelineEvent event;
    try {
        event = process(url, folder, destination, settling, namingStarts, clock);
    } catch (const std::exception &error) {
        // process() reports every failure as an event; this only guards the gate.
        event = PipelineEvent::failed(url.toLocalFile(), QString::fromUtf8(error.what()));
    }
    // One line a rename, for anyone reading the log; what was passed over
    // (the files of our own renames among them) only for developers. Its
    // names are private: the library's id says which file it was.
    if (event.kind == PipelineEvent::Kind::renamed)
        qCInfo(platform::log::pipeline(), "renamed via %s (screenshot %lld; %s)",
               qUtf8Printable(namerInWords(event.screenshot.namerKind)),
               static_cast<long long>(event.screenshot.id.value_or(0)), qUtf8Printable(clock.summary()));
    else if (event.kind == PipelineEvent::Kind::skipped)
        qCDebug(platform::log::pipeline(), "%s %s", qUtf8Printable(event.logWord()),
                qUtf8Printable(clock.summary()));
    else
        qCInfo(platform::log::pipeline(), "%s %s", qUtf8Printable(event.logWord()),
               qUtf8Printable(clock.summary()));
    return event;
}

QFuture<bool> Pipeline::checkLibrary()
{
    return runGated<bool>([this] { return m_store->quickCheck(); });
}

void Pipeline::throwIfLibraryDamaged() const
{
    // Undo and the other operations move a file before they record it: on a
    // library that can no longer record, nothing may move.
    if (m_store->damaged())
        throw store::StoreError::database(SQLITE_CORRUPT, QStringLiteral("The library is damaged"));
}

std::optional<QSize> Pipeline::pixelSize(const QUrl &url)
{
    return platform::imageSize(url.toLocalFile());
}

void Pipeline::noteFolderWithoutAttributes(const QUrl &file)
{
    const QString folder = QFileInfo(file.toLocalFile()).path();
    {
        std::lock_guard lock(m_noAttributeFoldersMutex);
        if (m_noAttributeFolders.contains(folder))
            return;
        m_noAttributeFolders.insert(folder);
    }
    qCInfo(platform::log::pipeline(),
           "no file attributes in %s: original names are kept in the library alone",
           qUtf8Printable(platform::log::privateValue(folder)));
}

bool Pipeline::noteScreenshotTest(const QUrl &file, const std::optional<store::WatchedFolder> &folder,
                                  bool qualified)
{
    // A hidden file is a tool's unfinished save, not an image the user made.
    if (file.fileName().startsWith(u'.'))
        return false;
    const QString key = folder && folder->id ? QString::number(*folder->id) : QFileInfo(file.toLocalFile()).path();
    if (qualified) {
        m_notScreenshotsInARow.erase(key);
        return false;
    }
    // Told once for a folder, not again at a later start.
    if (folder && folder->id && settings().foldersToldOfEveryImage.contains(*folder->id))
        return false;
    // Logged once, when the count reaches the mark.
    int &inARow = m_notScreenshotsInARow[key];
    if (inARow >= kNotScreenshotsBeforeHint || ++inARow < kNotScreenshotsBeforeHint)
        return false;
    // By the folder's name, as the settings list it: a name is not the path.
    const QString where = folder && !folder->path.isEmpty() ? QFileInfo(folder->path).fileName()
                                                            : platform::log::privateValue(key);
    qCInfo(platform::log::pipeline(),
           "folder \u201c%s\u201d: %d new images in a row were not screenshots by their names and were left "
           "alone; to have every new image there named, %s",
           qUtf8Printable(where), kNotScreenshotsBeforeHint, qUtf8Printable(kEveryImageHint.toString()));
    return true;
}

bool Pipeline::carriesOriginalName(const store::Store *store, const QUrl &file)
{
    if (FileOps::readOriginalName(file))
        return true;
    if (!store)
        return false;
    try {
        return store->screenshotAtPath(file.toLocalFile()).has_value();
    } catch (const std::exception &) {
        return false;
    }
}

QUrl Pipeline::moveToFreeName(const QUrl &current, const QString &originalName, const QString &stem,
                              const QString &extension, const QUrl &targetFolder,
                              const std::function<void(const QUrl &target)> &beforeMove,
                              const platform::RegularFile *takenUp)
{
    // Taken up once: a name swapped for a link, a FIFO or a device is neither
    // followed nor waited on, and the attribute lands on this file alone.
    const QString path = current.toLocalFile();
    std::optional<platform::RegularFile> own;
    if (!takenUp) {
        own = platform::RegularFile::open(path);
        if (!own)
            throw FileOpsError::notTheFile(path);
        takenUp = &*own;
    }
    const platform::RegularFile *file = takenUp;
    if (!file->stillAt(path))
        throw FileOpsError::notTheFile(path);
    const bool hadOriginalName = FileOps::readOriginalName(current).has_value();
    bool wroteOriginalName = false;
    try {
        faultPoint("writeOriginalName");
        if (!hadOriginalName) {
            wroteOriginalName = FileOps::writeOriginalName(originalName, *file);
            if (!wroteOriginalName)
                noteFolderWithoutAttributes(current);
        }
        faultPoint("freeName");
        const QUrl target = FileOps::freeURL(stem, extension, targetFolder, current);
        if (beforeMove)
            beforeMove(target);
        faultPoint("move");
        if (!file->stillAt(path))
            throw FileOpsError::notTheFile(path);
        if (target.toLocalFile() != path)
            FileOps::moveFile(current, target);
        return target;
    } catch (...) {
        if (wroteOriginalName)
            file->removeAttribute(FileOps::originalNameAttribute());
        throw;
    }
}

} // namespace pipeline
