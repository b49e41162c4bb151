/*
 * Moves the welcome guide from step to step and starts the work a step needs when it is entered:
 * revealing examples, scanning for a pile, fetching preview names or recording a baseline.
 * advance() picks its target from visibleSteps(), leaves the old step, signals the move and enters
 * the new one. Backend signals and finished futures arrive between these moves, and their handlers
 * update the members and emit changed(). The practice steps compare the backend's present state
 * with a baseline, so latestTry() and foundIt() report nothing until that baseline is recorded.
 */
#include "Screens/Onboarding/OnboardingState.h"

#include "Platform/WhenDone.h"

#include "Screens/Onboarding/OnboardingBackend.h"
#include "Screens/Onboarding/OnboardingSummary.h"
#include "Screens/Onboarding/OnboardingTexts.h"

#include "DesignSystem/Motion.h"

#include <QFileInfo>

namespace screens {

namespace texts = onboardingtexts;

namespace {

// Must equal the length of the welcomeExamples() list, because the reveal stops at this number
// whatever the list holds.
constexpr int kExampleCount = 3;
constexpr int kPreviewLimit = 3;
// File times may be kept more coarsely than the clock reads them.
constexpr qint64 kCreationSlackMs = 1000;

} // namespace

std::optional<OnboardingState::Step> OnboardingState::stepFromRaw(int raw)
{
    // Accepts 0 for hi to 6 for done, so -1 and 7 give nullopt. This relies on Step having no gaps
    // and on hi and done staying its two ends.
    if (raw < static_cast<int>(Step::hi) || raw > static_cast<int>(Step::done))
        return std::nullopt;
    return static_cast<Step>(raw);
}

const QList<OnboardingState::Example> &OnboardingState::welcomeExamples()
{
    static const QList<Example> examples{
        {texts::example1Original.toString(), texts::example1Name.toString()},
        {texts::example2Original.toString(), texts::example2Name.toString()},
        {texts::example3Original.toString(), texts::example3Name.toString()},
    };
    return examples;
}

OnboardingState::OnboardingState(OnboardingBackend &backend, Options options, QObject *parent)
    : QObject(parent), m_backend(backend), m_options(std::move(options))
{
    // recordTryBaseline() calls now without a check, and calling an empty std::function throws.
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentDateTime(); };
    m_revealTimer.setSingleShot(true);
    connect(&m_revealTimer, &QTimer::timeout, this, &OnboardingState::revealNext);
    connect(&m_backend, &OnboardingBackend::foldersChanged, this, &OnboardingState::onFoldersChanged);
    connect(&m_backend, &OnboardingBackend::recentChanged, this, &OnboardingState::onRecentChanged);
    connect(&m_backend, &OnboardingBackend::searchPanelOpensChanged, this,
            &OnboardingState::onSearchPanelOpensChanged);
    // visibleSteps() reads the hotkey afresh, so there is no member to update here, only pages to
    // tell.
    connect(&m_backend, &OnboardingBackend::hotkeyChanged, this, &OnboardingState::changed);
}

OnboardingState::OnboardingState(OnboardingBackend &backend, QObject *parent)
    : OnboardingState(backend, Options(), parent)
{
}

OnboardingState::~OnboardingState() = default;

// Built anew on each call, so the list can grow or shrink between two moves. With no pile counted
// and the hotkey off it is hi, folder, style, tryIt, done, and advance(1) from folder at index 1
// lands on style.
QList<OnboardingState::Step> OnboardingState::visibleSteps() const
{
    QList<Step> steps;
    for (int raw = 0; raw <= static_cast<int>(Step::done); ++raw) {
        const Step step = static_cast<Step>(raw);
        if (step == Step::pile && !(m_pileCount && *m_pileCount >= 1))
            continue;
        if (step == Step::findIt && m_backend.hotkey() == appcore::HotkeyPreset::off)
            continue;
        steps.append(step);
    }
    return steps;
}

int OnboardingState::currentIndex() const
{
    const qsizetype index = visibleSteps().indexOf(m_step);
    return index < 0 ? 0 : static_cast<int>(index);
}

// With a baseline time of 10:00:05.0, a screenshot created at 10:00:04.3 is 700 ms early and still
// counts within the slack; one from 10:00:03.5 is 1500 ms early and is refused. A record without
// an id skips the id test, and one without a valid creation time skips the time test.
std::optional<store::Screenshot> OnboardingState::latestTry() const
{
    if (!m_tryBaseline)
        return std::nullopt;
    const QList<store::Screenshot> recent = m_backend.recent();
    if (recent.isEmpty())
        return std::nullopt;
    const store::Screenshot &newest = recent.first();
    if (newest.id && (*newest.id == *m_tryBaseline || m_tryBaselineIds.contains(*newest.id)))
        return std::nullopt;
    // An older screenshot can become the newest rename through an undo of a
    // newer one or by being named again: it was not taken for this step.
    if (newest.createdAt.isValid() && newest.createdAt.msecsTo(m_tryBaselineTime) > kCreationSlackMs)
        return std::nullopt;
    return newest;
}

std::optional<qint64> OnboardingState::latestTryId() const
{
    const std::optional<store::Screenshot> latest = latestTry();
    // A try whose record has no id gives nullopt here too, although latestTry() returns it.
    return latest ? latest->id : std::nullopt;
}

bool OnboardingState::foundIt() const
{
    // The count must have risen since the baseline: with a baseline of 4, the fifth opening
    // counts.
    return m_findBaseline && *m_findBaseline < m_backend.searchPanelOpens();
}

QString OnboardingState::primaryTitle() const
{
    switch (m_step) {
    case Step::folder:
        return (m_backend.folders().isEmpty() ? texts::skipForNow : texts::continueTitle).toString();
    case Step::tryIt:
        return (latestTry() ? texts::continueTitle : texts::skip).toString();
    case Step::findIt:
        return (foundIt() ? texts::continueTitle : texts::skip).toString();
    default:
        return texts::continueTitle.toString();
    }
}

bool OnboardingState::offersPile() const
{
    return m_pile && !m_pile->files.isEmpty();
}

void OnboardingState::begin()
{
    // Entering hi a second time during the reveal would restart the timer with the first, separate
    // wait.
    if (m_begun)
        return;
    m_begun = true;
    enter(m_step);
}

void OnboardingState::advance(int offset)
{
    const QList<Step> steps = visibleSteps();
    const qsizetype index = steps.indexOf(m_step);
    if (index < 0)
        return;
    const qsizetype target = index + offset;
    if (target < 0 || target >= steps.size())
        return;
    m_forward = offset > 0;
    const Step old = m_step;
    // Changed before leave(), which may emit changed(): listeners that read step() then already
    // get the new step.
    m_step = steps.at(target);
    leave(old);
    Q_EMIT stepChanged();
    enter(m_step);
}

void OnboardingState::finishOnboarding()
{
    // The flag is set before the callback, which may end the guide. No member is touched after the
    // callback returns.
    m_backend.setOnboardingDone(true);
    if (m_options.finish)
        m_options.finish();
}

void OnboardingState::finishWithPile()
{
    if (!offersPile())
        return;
    // The pile is kept: finishing may end this guide and its state.
    const appcore::PileScan pile = *m_pile;
    // Taken while this object surely exists; after finishOnboarding() the member may be gone.
    OnboardingBackend &backend = m_backend;
    finishOnboarding();
    backend.openPileInBatch(pile);
}

void OnboardingState::celebrate()
{
    ++m_confetti;
    Q_EMIT confettiFired();
    if (!m_options.reduceMotion)
        m_backend.playSound(QStringLiteral("Glass"));
}

void OnboardingState::enter(Step step)
{
    switch (step) {
    case Step::hi:
        // On a return to this step the examples are all shown already, so no timer is started.
        if (m_revealed >= kExampleCount)
            break;
        if (m_options.reduceMotion || design::timeScale() <= 0) {
            m_revealed = kExampleCount;
            Q_EMIT changed();
            break;
        }
        m_revealing = true;
        m_revealTimer.start(design::scaled(design::Motion::firstRevealWait));
        break;
    case Step::folder:
        // Remembered so that onFoldersChanged() can tell a new number of folders from other
        // changes.
        m_scannedFolderCount = m_backend.folders().size();
        scanForPile();
        break;
    case Step::pile:
        previewPile();
        break;
    case Step::style:
        break;
    case Step::tryIt:
        recordTryBaseline();
        // Read after the baseline is in place. On a return visit this is the earlier try, so the
        // next recentChanged does not celebrate it again.
        m_seenTryId = latestTryId();
        break;
    case Step::findIt:
        recordFindBaseline();
        m_seenFoundIt = foundIt();
        break;
    case Step::done:
        // Counts and signals as celebrate() does, but plays no sound.
        ++m_confetti;
        Q_EMIT confettiFired();
        break;
    }
}

void OnboardingState::leave(Step step)
{
    if (step == Step::hi && m_revealing) {
        // Leaving ends the waits early; the examples not yet shown come at once.
        m_revealTimer.stop();
        m_revealing = false;
        m_revealed = kExampleCount;
        Q_EMIT changed();
    }
}

// Each timeout shows one more example and restarts the single-shot timer, until the third one ends
// the chain and clears m_revealing.
void OnboardingState::revealNext()
{
    if (m_revealed < kExampleCount) {
        ++m_revealed;
        Q_EMIT changed();
    }
    if (m_revealed >= kExampleCount) {
        m_revealing = false;
        return;
    }
    m_revealTimer.start(design::scaled(design::Motion::revealWait));
}

void OnboardingState::scanForPile()
{
    // An answer, even an empty pile, is final for this run. A failed scan sets neither member, so
    // entering the folder step again can start another.
    if (m_pile || m_pileCount || m_backend.folders().isEmpty())
        return;
    m_scanProblem.reset();
    Q_EMIT changed();
    // The answer is kept even after the folder step was left. A scan that
    // fails or is cancelled counts as no answer: a continuation would never
    // run for those, so a watcher hands over every finished future.
    platform::whenDone(m_backend.scanPiles(), this, [this](QFuture<std::optional<appcore::PileScan>> future) {
        std::optional<appcore::PileScan> found;
        try {
            // A cancelled future may hold no result, and result() needs one. It also rethrows an
            // exception stored in the future, hence the try block.
            if (future.resultCount() > 0)
                found = future.result();
        } catch (...) {
            found.reset();
        }
        takeScan(found);
    });
}

void OnboardingState::takeScan(const std::optional<appcore::PileScan> &found)
{
    if (!found) {
        // Without a result the summary would wait for ever.
        if (!m_pileCount)
            m_scanProblem = texts::scanFailed.toString().arg(onboardingsummary::folderNames(m_backend.folders()));
        Q_EMIT changed();
        return;
    }
    // A later delivery overwrites an earlier one.
    m_scanProblem.reset();
    m_pile = found;
    // From 1 upwards this brings the pile step into visibleSteps(); 0 keeps it hidden but still
    // counts as an answer.
    m_pileCount = static_cast<int>(m_pile->files.size());
    Q_EMIT changed();
}

void OnboardingState::previewPile()
{
    // Names that are there or on their way are not requested twice. A failed preview leaves
    // m_examples empty, so entering the step again retries.
    if (!m_examples.isEmpty() || m_previewing || !m_pile)
        return;
    m_previewing = true;
    m_previewProblem.reset();
    Q_EMIT changed();
    platform::whenDone(m_backend.pileProposals(*m_pile, kPreviewLimit), this,
                       [this](QFuture<QList<pipeline::BatchProposal>> future) {
                           QList<pipeline::BatchProposal> proposals;
                           try {
                               if (future.resultCount() > 0)
                                   proposals = future.result();
                           } catch (...) {
                               proposals.clear();
                           }
                           takeProposals(proposals);
                       });
}

void OnboardingState::takeProposals(const QList<pipeline::BatchProposal> &proposals)
{
    QList<Example> examples;
    for (const pipeline::BatchProposal &proposal : proposals) {
        // suffix() is the part after the last dot: a path ending in "shot.old.png" with the stem
        // "Invoice" becomes "Invoice.png".
        const QString extension = QFileInfo(proposal.url.path()).suffix();
        examples.append({proposal.originalName, proposal.stem + QLatin1Char('.') + extension});
    }
    m_examples = examples;
    m_previewing = false;
    // Without names the placeholders would wait for ever.
    if (m_examples.isEmpty())
        m_previewProblem = texts::previewFailed.toString();
    Q_EMIT changed();
}

void OnboardingState::recordTryBaseline()
{
    if (m_tryBaseline)
        return;
    const QList<store::Screenshot> recent = m_backend.recent();
    // The value -1 covers an empty list and a newest record without an id. Something must be
    // stored, since a filled m_tryBaseline is what marks the baseline as recorded.
    m_tryBaseline = !recent.isEmpty() && recent.first().id ? *recent.first().id : -1;
    for (const store::Screenshot &screenshot : recent)
        if (screenshot.id)
            m_tryBaselineIds.insert(*screenshot.id);
    m_tryBaselineTime = m_options.now();
}

void OnboardingState::recordFindBaseline()
{
    if (!m_findBaseline)
        m_findBaseline = m_backend.searchPanelOpens();
}

void OnboardingState::onFoldersChanged()
{
    const qsizetype count = m_backend.folders().size();
    // Changes made during other steps need no scan here, because entering the folder step starts
    // one itself.
    if (m_step == Step::folder && count != m_scannedFolderCount) {
        m_scannedFolderCount = count;
        scanForPile();
    }
    Q_EMIT changed();
}

void OnboardingState::onRecentChanged()
{
    if (m_step == Step::tryIt) {
        const std::optional<qint64> id = latestTryId();
        // With nothing seen yet, id 12 celebrates; a further signal with 12 still newest does not,
        // and a new id 13 does again.
        const bool celebrateIt = id && id != m_seenTryId;
        m_seenTryId = id;
        if (celebrateIt)
            celebrate();
    }
    Q_EMIT changed();
}

void OnboardingState::onSearchPanelOpensChanged()
{
    if (m_step == Step::findIt) {
        const bool found = foundIt();
        // Only the turn from not found to found celebrates; later openings of the panel find
        // m_seenFoundIt already true.
        const bool celebrateIt = found && !m_seenFoundIt;
        m_seenFoundIt = found;
        if (celebrateIt)
            celebrate();
    }
    Q_EMIT changed();
}

} // namespace screens
