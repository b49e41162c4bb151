/*
 * Fills a card with one line per setup summary row: a symbol that shows whether the row is done,
 * and its text. The constructor builds the header and an empty card, then calls refresh(), which
 * the base page calls again whenever the guide's state or backend changes. Lines are built on
 * demand and reused, so a shorter summary hides the surplus instead of deleting it.
 */
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Onboarding/OnboardingPage.h"
#include "Screens/Onboarding/OnboardingSummary.h"
#include "Screens/Onboarding/OnboardingTexts.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Onboarding/OnboardingMetrics.h"

#include <QHBoxLayout>

namespace screens {

namespace texts = onboardingtexts;
namespace summary = onboardingsummary;
using namespace onboardingcontrols;

namespace {

constexpr double kDoneMascotSize = OnboardingMetrics::doneMascot;

class DonePage : public OnboardingPage {
public:
    DonePage(OnboardingState &state, QWidget *parent) : OnboardingPage(state, parent)
    {
        column()->addWidget(headerWithMascot(texts::doneTitle.toString(), texts::doneSubtitle.toString(),
                                             Mascot::Pose::thanks, kDoneMascotSize));
        m_rows = new QVBoxLayout;
        m_rows->setSpacing(int(design::Spacing::sm));
        column()->addWidget(statusCard(m_rows, design::Radius::card));
        refresh();
    }

    void refresh() override
    {
        const QList<summary::SummaryRow> rows = summary::setupSummary(state());
        // With three lines built and five summary rows, two passes add the missing lines; with two
        // rows none is added. The symbol and colour given here are placeholders that the loop
        // below sets for each shown row.
        while (m_lines.size() < rows.size()) {
            auto *line = new QHBoxLayout;
            line->setSpacing(int(design::Spacing::sm));
            auto *symbol =
                new Symbol(QStringLiteral("circle"), design::Metrics::symbol, design::SystemColor::tertiary);
            auto *text = new TextLabel({}, design::font(design::TextStyle::callout), design::PlimColor::ink);
            text->setObjectName(QStringLiteral("summaryRow"));
            text->setSingleLine(true);
            line->addWidget(symbol);
            line->addWidget(text, 1);
            m_rows->addLayout(line);
            m_lines.append({symbol, text});
        }
        // Walks the built lines, not the summary. With four lines and three rows, i = 3 is hidden
        // and skipped before rows.at(3), which would be out of range.
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const bool shown = i < rows.size();
            m_lines.at(i).first->setVisible(shown);
            m_lines.at(i).second->setVisible(shown);
            if (!shown)
                continue;
            // The name style is always set, so its row is always ticked.
            const bool ticked = rows.at(i).done;
            m_lines.at(i).first->setName(ticked ? QStringLiteral("checkmark.circle.fill")
                                                : QStringLiteral("circle"));
            m_lines.at(i).first->setColor(ticked ? design::PlimColor::accent : design::SystemColor::tertiary);
            m_lines.at(i).second->setText(rows.at(i).text);
        }
    }

private:
    QVBoxLayout *m_rows;
    // Pair i shows summary row i. These are plain pointers; the list does not delete the widgets.
    QList<std::pair<Symbol *, TextLabel *>> m_lines;
};

} // namespace

OnboardingPage *makeDonePage(OnboardingState &state, QWidget *parent)
{
    return new DonePage(state, parent);
}

} // namespace screens
