// How a file is named, the same for a new file, rename again and a batch
// preview, and what the library keeps of it.
#include "Pipeline/Pipeline.h"

#include "Namer/HeuristicNamer.h"
#include "Namer/ModelNamers.h"
#include "Namer/NameCleaner.h"
#include "Namer/NameComposer.h"
#include "Namer/TextRecognizer.h"
#include "Pipeline/FileOps.h"
#include "Pipeline/OwnPanels.h"
#include "Platform/Log.h"
#include "Platform/ModelClient.h"

#include "Platform/RegularFile.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pipeline {

namespace {

std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The CPU time the threads that read one capture spent on it: the calling
// thread's from the start of the read, a helper's from its first question
// (asked before its first line); the most any one of them spent. A machine
// busy with other work stretches a read's wall time, not this.
class ReadingTime {
public:
    ReadingTime() { spent(); }

    // Asked from any reading thread; counts that thread's time up to now.
    std::chrono::nanoseconds spent()
    {
        const std::chrono::nanoseconds now = threadCpuTime();
        const std::thread::id self = std::this_thread::get_id();
        std::lock_guard lock(m_mutex);
        const auto thread = std::find_if(m_threads.cbegin(), m_threads.cend(),
                                         [&](const Thread &known) { return known.id == self; });
        if (thread == m_threads.cend())
            m_threads.push_back({self, now});
        else
            m_most = std::max(m_most, now - thread->start);
        return m_most;
    }

private:
    struct Thread {
        std::thread::id id;
        std::chrono::nanoseconds start;
    };
    std::mutex m_mutex;
    std::vector<Thread> m_threads;
    std::chrono::nanoseconds m_most{0};
};

} // namespace

Pipeline::Reading Pipeline::readFile(const QUrl &image, StageClock *clock, const std::optional<QDateTime> &madeAt) const
{
    const std::optional<std::chrono::milliseconds> budget = m_options.readBudget;
    ReadingTime time;
    std::atomic<bool> spent{false};
    // Asked between lines: a quit stops the read at once, the budget once spent.
    const auto stopEarly = [this, budget, &time, &spent] {
        if (m_quitting)
            return true;
        if (!budget || time.spent() < *budget)
            return false;
        spent = true;
        return true;
    };
    Reading reading;
    try {
        const std::optional<QImage> covered =
            madeAt && m_options.ownPanels ? m_options.ownPanels->coveredCapture(image.toLocalFile(), *madeAt)
                                          : std::nullopt;
        reading.recognized = covered ? namer::TextRecognizer::recognize(*covered, stopEarly)
                                     : namer::TextRecognizer::recognize(image, stopEarly);
    } catch (const std::exception &) {
        // An unreadable image is named without text.
        reading.unreadable = true;
    }
    if (m_quitting)
        throw Quitting();
    // Named from what was read: the widest lines are read first, its title
    // among them. The rest is read once nothing else waits.
    reading.cut = spent;
    if (spent)
        qCInfo(platform::log::pipeline(),
               "a capture used its reading budget of %lld ms: named from the %lld lines read by then; "
               "the rest of it is read once nothing else waits",
               static_cast<long long>(budget->count()),
               static_cast<long long>(reading.recognized.lines().size()));
    if (clock)
        clock->mark(QStringLiteral("ocr"));
    reading.fullText = reading.recognized.fullText();
    reading.findings = namer::SensitiveScanner::scan(reading.fullText);
    return reading;
}

bool Pipeline::readRest(qint64 screenshotId)
{
    // Low priority: any work that comes up stops it, to be read again from
    // the start when the worker is next idle.
    std::atomic<bool> stopped{false};
    const auto stopEarly = [this, &stopped] {
        std::unique_lock lock(m_queueMutex);
        if (m_quitting || !m_queue.empty())
            stopped = true;
        return stopped.load();
    };
    try {
        const std::optional<store::Screenshot> row = m_store->screenshotById(screenshotId);
        if (!row || (row->status != store::ScreenshotStatus::named &&
                     row->status != store::ScreenshotStatus::fallbackNamed))
            return true;
        // Read through the file taken up, if it is still the one named.
        const std::optional<platform::RegularFile> file = platform::RegularFile::open(row->path);
        if (!file || FileOps::contentHash(file->readAll()) != row->contentHash)
            return true;
        // Without the app's own panels, as the first reading was.
        const std::optional<QImage> covered =
            m_options.ownPanels ? m_options.ownPanels->coveredCapture(file->throughPath(), row->createdAt)
                                : std::nullopt;
        const namer::RecognizedTextResult read =
            covered ? namer::TextRecognizer::recognize(*covered, stopEarly)
                    : namer::TextRecognizer::recognize(QUrl::fromLocalFile(file->throughPath()), stopEarly);
        if (stopped)
            return false;
        const QString fullText = read.fullText();
        // A value found in either reading keeps the screenshot flagged.
        QStringList kinds = row->sensitiveKinds.split(u',', Qt::SkipEmptyParts);
        const QString found = namer::sensitiveKindsText(namer::SensitiveScanner::scan(fullText));
        for (const QString &kind : found.split(u',', Qt::SkipEmptyParts))
            if (!kinds.contains(kind))
                kinds.append(kind);
        kinds.sort(Qt::CaseSensitive);
        const QString sensitiveKinds = kinds.join(u',');
        m_store->replaceRecognizedText(screenshotId, sensitiveKinds,
                                       indexedText(fullText, sensitiveKinds, settings()));
        qCInfo(platform::log::pipeline(), "the rest of a capture's text was read: %lld lines in all",
               static_cast<long long>(read.lines().size()));
    } catch (const std::exception &error) {
        qCWarning(platform::log::pipeline(), "the rest of a capture's text could not be read: %s",
                  qUtf8Printable(platform::log::privateValue(QString::fromUtf8(error.what()))));
    }
    return true;
}

Pipeline::Naming Pipeline::nameFile(const QUrl &image, Reading text, bool variation, const QDateTime &date,
                                    EmptyStem emptyStem, StageClock *clock)
{
    Naming naming;
    naming.text = std::move(text);
    naming.result = nameWithFallback({image, naming.text.recognized, variation});
    if (clock)
        clock->mark(QStringLiteral("name:") + namer::toString(naming.result.output.kind));

    // Read only now: a settings change made while the namers worked applies.
    const PipelineSettings composing = settings();
    naming.stem = namer::NameComposer::compose(naming.result.output, naming.text.findings,
                                               composing.nameTemplate, composing.dateFormat, date);
    if (naming.stem.isEmpty() && emptyStem == EmptyStem::screenshotAndDate)
        naming.stem = namer::NameComposer::compose(QStringLiteral("Screenshot"), std::nullopt, date,
                                                   composing.dateFormat, namer::NameCleaner::defaultMaxLength,
                                                   namer::NameTemplate::nameDate);
    return naming;
}

Pipeline::NamingResult Pipeline::nameWithFallback(const namer::NamingInput &input)
{
    // Namer errors are dropped: each failure only moves on to the next namer.
    std::shared_ptr<const namer::ScreenshotNamer> provided = m_namerProvider ? m_namerProvider() : nullptr;
    namer::NamerKind providedKind = namer::NamerKind::heuristic;
    // Neither a stalled model nor one whose request was cancelled for quitting
    // is asked again.
    const auto modelAllowed = [this] { return !m_modelStalled && !m_quitting; };
    if (provided && provided->kind() != namer::NamerKind::heuristic && !modelAllowed())
        provided.reset();
    bool timedOut = false;
    if (provided) {
        providedKind = provided->kind();
        try {
            return {provided->name(input), providedKind == namer::NamerKind::heuristic};
        } catch (const platform::ModelError &error) {
            // A stalled server would cost a second timeout on the text-only
            // request, and another for every file after it.
            if (error.kind() == platform::ModelError::Kind::timedOut) {
                timedOut = true;
                m_modelStalled = true;
                Q_EMIT modelTimedOut();
            }
        } catch (...) {
        }
    }
    if (provided && providedKind == namer::NamerKind::imageAndText && !timedOut && modelAllowed()) {
        try {
            return {namer::TextOnlyNamer().name(input), false};
        } catch (...) {
        }
    }
    try {
        return {namer::HeuristicNamer().name(input), true};
    } catch (...) {
    }
    namer::NamingOutput fallback;
    fallback.kind = namer::NamerKind::heuristic;
    fallback.title = QStringLiteral("Screenshot");
    return {fallback, true};
}

Pipeline::RowNaming Pipeline::RowNaming::of(const Naming &naming)
{
    const namer::NamingOutput &output = naming.result.output;
    return {output.category,
            output.app,
            output.tags.join(u' '),
            namer::sensitiveKindsText(naming.text.findings),
            namer::toString(output.kind),
            naming.result.usedFallback};
}

Pipeline::RowNaming Pipeline::RowNaming::of(const BatchProposal &proposal)
{
    return {proposal.category,       proposal.app,       proposal.tags,
            proposal.sensitiveKinds, proposal.namerKind, proposal.usedFallback};
}

void Pipeline::RowNaming::fill(store::Screenshot &row) const
{
    row.category = category;
    row.app = app;
    row.tags = tags;
    row.sensitiveKinds = sensitiveKinds;
    row.namerKind = namerKind;
    row.status = usedFallback ? store::ScreenshotStatus::fallbackNamed : store::ScreenshotStatus::named;
}

QString Pipeline::indexedText(const QString &fullText, const QString &sensitiveKinds,
                              const PipelineSettings &settings)
{
    // Only the scanner's findings count, not a model's own sense of what is private.
    return settings.excludeFlaggedText && !sensitiveKinds.isEmpty() ? QString() : fullText;
}

void Pipeline::tagWithCategory(const std::optional<QString> &category, const QUrl &file,
                               const PipelineSettings &settings)
{
    if (!settings.writeFinderTags)
        return;
    if (const std::optional<QString> tag = FileOps::finderTagName(category))
        FileOps::addTags(*tag, file);
}

} // namespace pipeline
