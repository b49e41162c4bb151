/*
 * Builds the two practice pages, where the user takes a screenshot and then tries the search
 * shortcut. Each has a key hint above a status card with a mascot and a headline, and refresh()
 * switches the card between waiting and success from the guide's state. Widgets whose text should
 * arrive afresh, the decoded name and the key cap, are replaced in their layout rather than
 * edited, so the member pointer must move to the replacement each time.
 */
#include "Screens/Onboarding/OnboardingBackend.h"
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Onboarding/OnboardingPage.h"
#include "Screens/Onboarding/OnboardingSummary.h"
#include "Screens/Onboarding/OnboardingTexts.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/KeyCap.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Onboarding/OnboardingMetrics.h"

#include <QHBoxLayout>

namespace screens {

namespace texts = onboardingtexts;
namespace summary = onboardingsummary;
using namespace onboardingcontrols;

namespace {

constexpr double kStatusMascotSize = OnboardingMetrics::statusMascot;
constexpr double kNameScrambleSeconds = design::Motion::nameScramble;

// The shortcut to press, then what to do.
QWidget *keyHint(design::KeyCap *key, const QString &hint)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(design::Spacing::sm));
    layout->addWidget(key);
    layout->addWidget(
        new TextLabel(hint, design::font(design::TextStyle::callout), design::SystemColor::secondary), 1);
    return row;
}

// refresh() decides whether the card changes with an animation, and showTry() puts a screenshot,
// or the waiting state, into the widgets.
class TryItPage : public OnboardingPage {
public:
    TryItPage(OnboardingState &state, QWidget *parent) : OnboardingPage(state, parent)
    {
        column()->addWidget(pageHeader(texts::tryTitle.toString(), texts::trySubtitle.toString()));
        column()->addWidget(
            keyHint(new design::KeyCap(texts::screenshotKey.toString()), texts::tryHint.toString()));

        auto *row = new QHBoxLayout;
        row->setSpacing(int(design::Spacing::md));
        m_mascot = new Mascot(Mascot::Pose::naming, kStatusMascotSize);
        row->addWidget(m_mascot);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(int(design::Spacing::xs));
        m_headline = new TextLabel({}, design::font(design::TextStyle::headline), design::PlimColor::ink);
        m_headline->setObjectName(QStringLiteral("headline"));
        m_original = new TextLabel(
            {}, design::font(design::TextStyle::caption, std::nullopt, design::FontDesign::monospaced),
            design::SystemColor::secondary);
        m_original->setObjectName(QStringLiteral("originalName"));
        m_original->setSingleLine(true);
        m_original->setStruckThrough(true);
        // Starts empty and hidden by showTry() while there is no screenshot; the first one with a
        // name puts a new label in its place.
        m_current = scrambledName({}, design::font(design::TextStyle::headline), kNameScrambleSeconds);
        m_note = new TextLabel(texts::waitingNote.toString(), design::font(design::TextStyle::caption),
                               design::SystemColor::secondary);
        // This stretch and the one after the lines share the spare height, which centres the lines
        // beside the mascot.
        lines->addStretch();
        // The casts give the braced list a single element type; with three different label and
        // text classes it could not be deduced.
        for (QWidget *line : {static_cast<QWidget *>(m_headline), static_cast<QWidget *>(m_original),
                              static_cast<QWidget *>(m_current), static_cast<QWidget *>(m_note)})
            lines->addWidget(line);
        lines->addStretch();
        row->addLayout(lines, 1);
        m_card = statusCard(row, design::Radius::card);
        column()->addWidget(m_card);
        refresh();
    }

    void refresh() override
    {
        const std::optional<store::Screenshot> latest = state().latestTry();
        // The id is empty both when there is no screenshot and when the screenshot has none.
        const std::optional<qint64> id = latest ? latest->id : std::nullopt;
        // Only another screenshot animates the whole card. If id 7 arrives while m_cardId is
        // empty, the card animates; when 7 is later renamed the ids match, and showTry() runs
        // directly so that only the name decodes. On a page opened with no screenshot both are
        // empty, so the waiting state appears without animation.
        if (m_cardId != id) {
            m_cardId = id;
            // m_cardId is already updated, so a refresh() for the same screenshot won't start a
            // second animation. The lambda copies latest because it is a local of this call.
            animateChange(m_card, true, design::Motion::tryCardChange(), [this, latest] { showTry(latest); });
            return;
        }
        showTry(latest);
    }

private:
    void showTry(const std::optional<store::Screenshot> &latest)
    {
        m_mascot->setPose(latest ? Mascot::Pose::happy : Mascot::Pose::naming);
        m_original->setVisible(latest.has_value());
        m_current->setVisible(latest.has_value());
        m_note->setVisible(!latest);
        if (latest) {
            m_headline->setText(texts::nailedIt.toString());
            m_headline->setColor(design::PlimColor::accent);
            m_original->setText(latest->originalName);
            // The same id with the same name keeps the label, so unrelated refreshes don't restart
            // the decoding. Without an id on either side, the name alone decides.
            if (latest->id != m_shownId || m_current->text() != latest->currentName) {
                // A new screenshot, or a new name: it decodes in again.
                m_shownId = latest->id;
                auto *current = scrambledName(latest->currentName, m_current->font(), kNameScrambleSeconds);
                // The label's parent is the card, while its place is in the nested column of
                // lines; replaceWidget() searches nested layouts by default and finds it there. It
                // returns the old item, deleted here, and the old label is deleted separately.
                delete m_current->parentWidget()->layout()->replaceWidget(m_current, current);
                delete m_current;
                m_current = current;
            }
        } else {
            // Without a chosen folder the headline asks for one first. A change of folders
            // triggers refresh(), which brings the text up to date.
            m_headline->setText(
                (backend().folders().isEmpty() ? texts::pickFolderFirst : texts::waitingForScreenshot)
                    .toString());
            m_headline->setColor(design::PlimColor::ink);
        }
    }

    RaisedBox *m_card;
    // The screenshot the card last changed for, set in refresh() before the animation.
    std::optional<qint64> m_cardId;
    Mascot *m_mascot;
    TextLabel *m_headline;
    TextLabel *m_original;
    design::ScrambleText *m_current;
    // The screenshot whose name m_current last decoded, set in showTry(). It is kept when the card
    // goes back to waiting, so the same screenshot with the same name returns without decoding
    // again.
    std::optional<qint64> m_shownId;
    TextLabel *m_note;
};

// Follows two things: the shortcut, which can change while the page shows, and whether the search
// has been found.
class FindItPage : public OnboardingPage {
public:
    FindItPage(OnboardingState &state, QWidget *parent) : OnboardingPage(state, parent)
    {
        column()->addWidget(pageHeader(texts::findTitle.toString(), texts::findSubtitle.toString()));
        // Made with the current shortcut, so the first refresh() finds the cap up to date and
        // keeps it.
        m_key = new design::KeyCap(summary::hotkeyDisplay(backend().hotkey()));
        column()->addWidget(keyHint(m_key, texts::findHint.toString()));

        auto *row = new QHBoxLayout;
        row->setSpacing(int(design::Spacing::md));
        m_mascot = new Mascot(Mascot::Pose::searching, kStatusMascotSize);
        row->addWidget(m_mascot);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(int(design::Spacing::xs));
        m_headline = new TextLabel({}, design::font(design::TextStyle::headline), design::PlimColor::ink);
        m_headline->setObjectName(QStringLiteral("headline"));
        lines->addStretch();
        lines->addWidget(m_headline);
        lines->addWidget(new TextLabel(texts::searchNote.toString(), design::font(design::TextStyle::caption),
                                       design::SystemColor::secondary));
        lines->addStretch();
        row->addLayout(lines, 1);
        column()->addWidget(statusCard(row, design::Radius::card));
        refresh();
    }

    void refresh() override
    {
        const QString key = summary::hotkeyDisplay(backend().hotkey());
        if (m_key->key() != key) {
            auto *replacement = new design::KeyCap(key);
            // The cap's parent is the row from keyHint(), whose layout holds it directly. The new
            // cap takes the same position, before the hint, and the old item and cap are deleted.
            delete m_key->parentWidget()->layout()->replaceWidget(m_key, replacement);
            delete m_key;
            m_key = replacement;
        }
        const bool found = state().foundIt();
        m_mascot->setPose(found ? Mascot::Pose::happy : Mascot::Pose::searching);
        // The waiting text has the shortcut filled in, so it is set on each refresh and stays in
        // step with the cap above.
        m_headline->setText(found ? texts::foundIt.toString() : texts::goOnPress.toString().arg(key));
        m_headline->setColor(found ? design::PlimColor::accent : design::PlimColor::ink);
    }

private:
    design::KeyCap *m_key;
    Mascot *m_mascot;
    TextLabel *m_headline;
};

} // namespace

OnboardingPage *makeTryItPage(OnboardingState &state, QWidget *parent)
{
    return new TryItPage(state, parent);
}

OnboardingPage *makeFindItPage(OnboardingState &state, QWidget *parent)
{
    return new FindItPage(state, parent);
}

} // namespace screens
