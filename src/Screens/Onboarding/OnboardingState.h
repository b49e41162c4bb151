#pragma once

#include "AppCore/AppState.h"
#include "Store/Records.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace screens {

class OnboardingBackend;

// The welcome guide's state, apart from its widgets: the step shown, what the
// practice steps saw when they first appeared, the pile found in the watched
// folder and its preview names, and the moves between steps. Lives on the
// main thread for as long as one run of the guide; nothing of it is stored,
// only the backend's onboardingDone outlives it.
class OnboardingState : public QObject {
    Q_OBJECT

public:
    enum class Step { hi, folder, pile, style, tryIt, findIt, done };
    static std::optional<Step> stepFromRaw(int raw);

    // One example rename: the old file name and the new one.
    struct Example {
        QString original;
        QString name;
        friend bool operator==(const Example &, const Example &) = default;
    };
    static const QList<Example> &welcomeExamples();

    struct Options {
        // Called after the guide set onboardingDone.
        std::function<void()> finish;
        bool reduceMotion = false;
        // When the try-it step began; the system clock by default.
        std::function<QDateTime()> now;
    };

    OnboardingState(OnboardingBackend &backend, Options options, QObject *parent = nullptr);
    explicit OnboardingState(OnboardingBackend &backend, QObject *parent = nullptr);
    ~OnboardingState() override;

    OnboardingBackend &backend() const { return m_backend; }
    bool reduceMotion() const { return m_options.reduceMotion; }

    Step step() const { return m_step; }
    int revealed() const { return m_revealed; }
    bool forward() const { return m_forward; }
    std::optional<qint64> tryBaseline() const { return m_tryBaseline; }
    std::optional<int> findBaseline() const { return m_findBaseline; }
    const std::optional<appcore::PileScan> &pile() const { return m_pile; }
    std::optional<int> pileCount() const { return m_pileCount; }
    const QList<Example> &examples() const { return m_examples; }
    bool previewing() const { return m_previewing; }
    int confetti() const { return m_confetti; }
    // Why the pile scan or the preview ended without a result; none while
    // one runs or when it delivered.
    const std::optional<QString> &scanProblem() const { return m_scanProblem; }
    const std::optional<QString> &previewProblem() const { return m_previewProblem; }

    QList<Step> visibleSteps() const;
    // The position of step in visibleSteps, 0 when it is not there.
    int currentIndex() const;
    // The newest renamed screenshot when it was taken and named after the
    // try-it step first appeared.
    std::optional<store::Screenshot> latestTry() const;
    bool foundIt() const;
    QString primaryTitle() const;
    // The done step offers to rename the pile.
    bool offersPile() const;

    // Shows the first step; the card calls it once, when it is first shown.
    void begin();
    // Moves by offset through the visible steps; out of range does nothing.
    void advance(int offset);
    void finishOnboarding();
    void finishWithPile();
    void celebrate();

Q_SIGNALS:
    // The step changed; forward() tells the direction.
    void stepChanged();
    // Anything else the pages show changed.
    void changed();
    void confettiFired();

private:
    void enter(Step step);
    void leave(Step step);
    void revealNext();
    void scanForPile();
    void takeScan(const std::optional<appcore::PileScan> &found);
    void previewPile();
    void takeProposals(const QList<pipeline::BatchProposal> &proposals);
    void recordTryBaseline();
    void recordFindBaseline();
    void onFoldersChanged();
    void onRecentChanged();
    void onSearchPanelOpensChanged();
    std::optional<qint64> latestTryId() const;

    OnboardingBackend &m_backend;
    Options m_options;

    bool m_begun = false;
    Step m_step = Step::hi;
    int m_revealed = 0;
    bool m_forward = true;
    std::optional<qint64> m_tryBaseline;
    // The screenshots already renamed, and the time, when the try-it step
    // first appeared: none of them counts as the user's try.
    QSet<qint64> m_tryBaselineIds;
    QDateTime m_tryBaselineTime;
    std::optional<int> m_findBaseline;
    std::optional<appcore::PileScan> m_pile;
    std::optional<int> m_pileCount;
    QList<Example> m_examples;
    bool m_previewing = false;
    int m_confetti = 0;
    std::optional<QString> m_scanProblem;
    std::optional<QString> m_previewProblem;

    QTimer m_revealTimer;
    bool m_revealing = false;
    qsizetype m_scannedFolderCount = -1;
    // What the practice steps' handlers last saw, to celebrate changes only.
    std::optional<qint64> m_seenTryId;
    bool m_seenFoundIt = false;
};

} // namespace screens
