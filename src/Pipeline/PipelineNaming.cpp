// How a file is named, the same for a new file, rename again and a batch
// preview, and what the library keeps of it.
#include "Pipeline/Pipeline.h"

#include "Namer/HeuristicNamer.h"
#include "Namer/ModelNamers.h"
#include "Namer/NameCleaner.h"
#include "Namer/NameComposer.h"
#include "Namer/TextRecognizer.h"
#include "Pipeline/FileOps.h"
#include "Platform/Log.h"
#include "Platform/ModelClient.h"

#include <atomic>
#include <chrono>
#include <optional>

namespace pipeline {

Pipeline::Reading Pipeline::readFile(const QUrl &image, StageClock *clock) const
{
    using Clock = std::chrono::steady_clock;
    const std::optional<std::chrono::milliseconds> budget = m_options.readBudget;
    const std::optional<Clock::time_point> deadline =
        budget ? std::optional(Clock::now() + *budget) : std::nullopt;
    std::atomic<bool> spent{false};
    // Asked between lines: a quit stops the read at once, the budget once spent.
    const auto stopEarly = [this, deadline, &spent] {
        if (m_quitting)
            return true;
        if (!deadline || Clock::now() < *deadline)
            return false;
        spent = true;
        return true;
    };
    Reading reading;
    try {
        reading.recognized = namer::TextRecognizer::recognize(image, stopEarly);
    } catch (const std::exception &) {
        // An unreadable image is named without text.
        reading.unreadable = true;
    }
    if (m_quitting)
        throw Quitting();
    // The rest is not read later: that read would hold the captures behind
    // it back once more, and what a page that long is about shows in what
    // was read of it (the widest lines are read first, its title among them).
    if (spent)
        qCInfo(platform::log::pipeline(),
               "a capture used its reading budget of %lld ms: named from the %lld lines read by then; "
               "the rest of it is not read",
               static_cast<long long>(budget->count()),
               static_cast<long long>(reading.recognized.lines().size()));
    if (clock)
        clock->mark(QStringLiteral("ocr"));
    reading.fullText = reading.recognized.fullText();
    reading.findings = namer::SensitiveScanner::scan(reading.fullText);
    return reading;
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
