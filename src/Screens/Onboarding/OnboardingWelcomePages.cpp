/*
 * Builds two pages of the guide, one with example names that are revealed row by row and one for
 * choosing a folder to watch. Each page creates its widgets once in its constructor and ends with
 * refresh(), which reads the state (and, for the folder page, the backend) and changes the widgets
 * to match. refresh() can run repeatedly: a page remembers what it shows and starts an animation
 * just when that differs. Clicks on the folder page go to the backend, and their outcome is picked
 * up by a later refresh().
 */
#include "Screens/Onboarding/OnboardingBackend.h"
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Onboarding/OnboardingPage.h"
#include "Screens/Onboarding/OnboardingSummary.h"
#include "Screens/Onboarding/OnboardingTexts.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Onboarding/OnboardingMetrics.h"

#include <QDir>
#include <QHBoxLayout>

namespace screens {

namespace texts = onboardingtexts;
namespace summary = onboardingsummary;
using namespace onboardingcontrols;

namespace {

constexpr double kHiMascotSize = OnboardingMetrics::hiMascot;
constexpr double kFolderMascotSize = OnboardingMetrics::folderMascot;
constexpr double kCountTextSize = design::guideCountSize;

// Shows the welcome examples under a greeting. The rows belong to the widget tree; m_rows keeps
// them in display order so that an index can be compared with the state's count.
class HiPage : public OnboardingPage {
public:
    HiPage(OnboardingState &state, QWidget *parent) : OnboardingPage(state, parent)
    {
        column()->addWidget(headerWithMascot(texts::hiTitle.toString(), texts::hiSubtitle.toString(),
                                             Mascot::Pose::idle, kHiMascotSize));
        auto *rows = new QVBoxLayout;
        rows->setSpacing(int(design::Spacing::sm));
        for (const OnboardingState::Example &example : OnboardingState::welcomeExamples()) {
            // Rows start unrevealed, and refresh() turns over those the state already counts.
            m_rows.append(new ExampleRow(example.original, example.name, false));
            rows->addWidget(m_rows.last());
        }
        column()->addLayout(rows);
        // Comes last because refresh() works on the finished rows. Called from the constructor, it
        // runs this class's own version.
        refresh();
    }

    void refresh() override
    {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            ExampleRow *row = m_rows.at(i);
            // The state counts revealed rows from the top: with a count of 2, rows 0 and 1 are
            // revealed and row 2 is not.
            const bool revealed = i < state().revealed();
            // Rows that already match are left alone, so a refresh for some other reason doesn't
            // animate them again.
            if (row->revealed() != revealed)
                animateChange(row, false, design::Motion::exampleReveal(),
                              [row, revealed] { row->setRevealed(revealed); });
        }
    }

private:
    QList<ExampleRow *> m_rows;
};

// Shows either the button that asks for a first folder or a summary of the watched ones, depending
// on whether the backend lists a folder. Within the summary, refresh() chooses between a running
// search, a count and a problem.
class FolderPage : public OnboardingPage {
public:
    FolderPage(OnboardingState &state, QWidget *parent) : OnboardingPage(state, parent)
    {
        QWidget *header = pageHeader(texts::folderTitle.toString(), QString());
        // The subtitle is created empty and looked up by its object name, since its text depends
        // on a folder found later. refresh() uses the pointer on each call, so the name here must
        // match the one pageHeader() gives.
        m_subtitle = header->findChild<TextLabel *>(QStringLiteral("pageSubtitle"));
        column()->addWidget(header);

        m_allow = new GuideButton(texts::allowFolder.toString(), GuideButton::Kind::prominent);
        m_allow->setSymbol(QStringLiteral("folder.badge.plus"));
        m_allow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Nothing is read back here; refresh() finds out from the backend's folder list whether a
        // folder was added.
        connect(m_allow, &QAbstractButton::clicked, this, [this] { backend().addFolder(); });
        column()->addWidget(m_allow);

        // One container for the card and the link below it, so that place() can show or hide them
        // together.
        m_summary = new QWidget;
        auto *summaryColumn = new QVBoxLayout(m_summary);
        summaryColumn->setContentsMargins(0, 0, 0, 0);
        summaryColumn->setSpacing(int(design::Spacing::sm));
        auto *cardRow = new QHBoxLayout;
        cardRow->setSpacing(int(design::Spacing::md));
        m_mascot = new Mascot(Mascot::Pose::searching, kFolderMascotSize);
        cardRow->addWidget(m_mascot);
        auto *facts = new QVBoxLayout;
        facts->setSpacing(int(design::Spacing::xs));
        auto *watchingRow = new QHBoxLayout;
        watchingRow->setSpacing(int(design::Spacing::sm));
        watchingRow->addWidget(new Symbol(QStringLiteral("checkmark.circle.fill"), design::Metrics::symbol,
                                          design::PlimColor::accent));
        m_watching = new TextLabel({}, design::font(design::TextStyle::callout, QFont::DemiBold),
                                   design::PlimColor::accent);
        m_watching->setObjectName(QStringLiteral("watching"));
        m_watching->setSingleLine(true);
        watchingRow->addWidget(m_watching, 1);
        facts->addLayout(watchingRow);
        // Wraps the spinner and its text so that both disappear with one call.
        m_progress = new QWidget;
        auto *progressRow = new QHBoxLayout(m_progress);
        progressRow->setContentsMargins(0, 0, 0, 0);
        progressRow->setSpacing(int(design::Spacing::sm));
        progressRow->addWidget(new Spinner);
        progressRow->addWidget(new TextLabel(texts::lookingThrough.toString(),
                                             design::font(design::TextStyle::callout),
                                             design::SystemColor::secondary),
                               1);
        facts->addWidget(m_progress);
        m_count = new TextLabel({}, design::uiFont(kCountTextSize, QFont::DemiBold), design::PlimColor::ink);
        m_count->setObjectName(QStringLiteral("pileCount"));
        facts->addWidget(m_count);
        m_message =
            new TextLabel({}, design::font(design::TextStyle::callout), design::SystemColor::secondary);
        m_message->setObjectName(QStringLiteral("pileMessage"));
        facts->addWidget(m_message);
        cardRow->addLayout(facts, 1);
        summaryColumn->addWidget(statusCard(cardRow, design::Radius::card));
        auto *another = new GuideButton(texts::addAnotherFolder.toString(), GuideButton::Kind::link);
        connect(another, &QAbstractButton::clicked, this, [this] { backend().addFolder(); });
        summaryColumn->addWidget(another, 0, Qt::AlignLeft);
        column()->addWidget(m_summary);

        column()->addWidget(tipRow(QStringLiteral("timer"), texts::folderTip.toString()));
        // Needs the widgets above to exist, as it sets their texts and visibility.
        refresh();
    }

    void refresh() override
    {
        // Where the user's tool really saves, as found now.
        m_subtitle->setText(texts::folderSubtitle.toString().arg(
            summary::folderPlace(backend().screenshotFolder(), QDir::homePath())));
        const QList<store::WatchedFolder> folders = backend().folders();
        const bool empty = folders.isEmpty();
        // Captures `empty` by value, because an animated change may run it after this call has
        // returned.
        const auto place = [this, empty] {
            m_allow->setVisible(empty);
            m_summary->setVisible(!empty);
        };
        // Tests whether a value has been stored at all, not whether the list was empty. The first
        // refresh has nothing to change from, so it sets the visibility without animation.
        if (!m_empty)
            place();
        else if (*m_empty != empty)
            // The summary card comes in (or goes) with a scale.
            animateChange(this, true, design::Motion::summaryChange(), place);
        // Stored right away, so that another refresh during the animation doesn't start the same
        // change again.
        m_empty = empty;
        m_watching->setText(texts::watching.toString().arg(summary::folderNames(folders)));
        const std::optional<int> count = state().pileCount();
        // A count wins over a problem: the problem is shown only while there is no count.
        const bool failed = !count && state().scanProblem();
        m_mascot->setPose(summary::pileMood(count));
        // With neither count nor problem the search row shows. A count, even 0, shows number and
        // message, as the test is for a value being present. A problem shows the message alone.
        m_progress->setVisible(!count && !failed);
        m_count->setVisible(count.has_value());
        m_message->setVisible(count || failed);
        if (count) {
            m_count->setText(summary::pileCountText(*count));
            m_message->setText(summary::pileMessage(*count));
        } else if (failed) {
            m_message->setText(*state().scanProblem());
        }
    }

private:
    // Empty until the first refresh(), which tells the first display apart from a later change.
    std::optional<bool> m_empty;
    TextLabel *m_subtitle;
    GuideButton *m_allow;
    QWidget *m_summary;
    Mascot *m_mascot;
    TextLabel *m_watching;
    QWidget *m_progress;
    TextLabel *m_count;
    TextLabel *m_message;
};

} // namespace

// The page classes are local to this source, so other code creates them through these two
// functions. The parent, if given, owns the page.
OnboardingPage *makeHiPage(OnboardingState &state, QWidget *parent)
{
    return new HiPage(state, parent);
}

OnboardingPage *makeFolderPage(OnboardingState &state, QWidget *parent)
{
    return new FolderPage(state, parent);
}

} // namespace screens
