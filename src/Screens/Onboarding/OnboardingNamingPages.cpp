/*
 * Builds two pages: one lists example renames, the other picks a name template and shows a sample
 * name with it. Both build their fixed parts in the constructor and then call refresh(), which the
 * base page repeats on each change of the guide's state or backend. As many of those changes don't
 * concern a page, each keeps what it last showed and rebuilds its rows, sample or banner only when
 * that differs. A click on a template goes to the backend alone, and the page follows when
 * refresh() reads the backend again.
 */
#include "Screens/Onboarding/OnboardingBackend.h"
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Onboarding/OnboardingPage.h"
#include "Screens/Onboarding/OnboardingTexts.h"
#include "Screens/Shared/GlassButton.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Onboarding/OnboardingMetrics.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

namespace screens {

namespace texts = onboardingtexts;
using namespace onboardingcontrols;

namespace {

constexpr double kPileMascotSize = OnboardingMetrics::pileMascot;
constexpr double kStyleMascotSize = OnboardingMetrics::styleMascot;
constexpr double kSampleHeight = OnboardingMetrics::sampleHeight;
constexpr double kSampleScrambleSeconds = design::Motion::sampleScramble;
constexpr int kPlaceholderRows = 3;

// Shows one of three things in the list: the example renames, a tip with the preview problem, or
// placeholder rows while there is neither.
class PilePage : public OnboardingPage {
public:
    PilePage(OnboardingState &state, QWidget *parent) : OnboardingPage(state, parent)
    {
        column()->addWidget(headerWithMascot(texts::pileTitle.toString(), texts::pileSubtitle.toString(),
                                             Mascot::Pose::naming, kPileMascotSize));
        m_list = new QVBoxLayout;
        m_list->setSpacing(int(design::Spacing::sm));
        column()->addLayout(m_list);
        refresh();
    }

    void refresh() override
    {
        const QList<OnboardingState::Example> examples = state().examples();
        const std::optional<QString> problem = state().previewProblem();
        // m_shown starts without a value, which differs from an empty list, so the first call
        // fills the page even with no examples. Later calls with the same examples and problem
        // leave the rows alone.
        if (m_shown && *m_shown == examples && m_problem == problem)
            return;
        m_shown = examples;
        m_problem = problem;
        // takeAt() hands over the layout item, and deleting an item does not delete its widget, so
        // both are deleted here. The loop ends when the layout is empty and takeAt() returns null.
        while (QLayoutItem *item = m_list->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Examples win over a problem: with two examples and a problem set, two rows appear and no
        // tip.
        if (!examples.isEmpty()) {
            for (const OnboardingState::Example &example : examples)
                m_list->addWidget(new ExampleRow(example.original, example.name, true));
        } else if (problem) {
            m_list->addWidget(tipRow(QStringLiteral("text.viewfinder"), *problem));
        } else {
            for (int i = 0; i < kPlaceholderRows; ++i)
                m_list->addWidget(namingPlaceholderRow());
        }
    }

private:
    QVBoxLayout *m_list;
    std::optional<QList<OnboardingState::Example>> m_shown;
    std::optional<QString> m_problem;
};

// The four name templates as one row of segments.
class TemplatePicker : public QWidget {
public:
    // The backend is kept by reference and must outlive the picker.
    explicit TemplatePicker(OnboardingBackend &backend, QWidget *parent = nullptr)
        : QWidget(parent), m_backend(backend)
    {
        setAccessibleName(texts::nameStyle.toString());
        auto *layout = new QHBoxLayout(this);
        const int inset = int(design::Metrics::segmentInset);
        layout->setContentsMargins(inset, inset, inset, inset);
        layout->setSpacing(0);
        const QList<std::pair<namer::NameTemplate, QStringView>> segments{
            {namer::NameTemplate::name, texts::templateName},
            {namer::NameTemplate::nameDate, texts::templateNameDate},
            {namer::NameTemplate::dateName, texts::templateDateName},
            {namer::NameTemplate::appName, texts::templateAppName},
        };
        for (const auto &[value, title] : segments) {
            auto *segment = new StyleSegment(title.toString());
            // The template's enum value is the button's id, so a clicked id casts straight back to
            // its template and refresh() can find a segment by template. The order of the list
            // above decides only the order on screen.
            m_group.addButton(segment, static_cast<int>(value));
            layout->addWidget(segment, 1);
        }
        // idClicked comes from clicks, not from setChecked(), so refresh() can check a segment
        // without writing the template back to the backend.
        connect(&m_group, &QButtonGroup::idClicked, this,
                [this](int id) { m_backend.setNameTemplate(static_cast<namer::NameTemplate>(id)); });
        refresh();
    }

    void refresh()
    {
        // A button group is exclusive by default, so checking one segment unchecks the previous
        // one. For a template without a segment button() returns null and the choice stays as it
        // was.
        if (QAbstractButton *button = m_group.button(static_cast<int>(m_backend.nameTemplate())))
            button->setChecked(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the capsule's outline on pixel centres and inside the widget:
        // a 300 by 32 rectangle becomes 299 by 31, starting at 0.5, 0.5.
        design::paintGlass(p, design::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)),
                           design::GlassMaterial::control, design::ResolvedAppearance::of(this));
    }

private:
    OnboardingBackend &m_backend;
    // Destroyed before the segments, which the QWidget base deletes as its children; the group
    // does not own its buttons.
    QButtonGroup m_group;
};

// Stacks the picker, the sample box and a slot for the model's banner. refresh() uses all three,
// so the constructor creates them before calling it.
class StylePage : public OnboardingPage {
public:
    StylePage(OnboardingState &state, QWidget *parent) : OnboardingPage(state, parent)
    {
        column()->addWidget(headerWithMascot(texts::styleTitle.toString(), texts::styleSubtitle.toString(),
                                             Mascot::Pose::naming, kStyleMascotSize));
        m_picker = new TemplatePicker(backend());
        column()->addWidget(m_picker);
        m_sampleBox = new RaisedBox(design::Radius::thumbnail);
        m_sampleBox->setMinimumHeight(int(kSampleHeight));
        auto *sampleLayout = new QHBoxLayout(m_sampleBox);
        sampleLayout->setContentsMargins(int(design::Spacing::md), 0, int(design::Spacing::md), 0);
        // makeSample() also records the current template, so the refresh() at the end of the
        // constructor finds no change and keeps this label.
        m_sample = makeSample();
        sampleLayout->addWidget(m_sample);
        column()->addWidget(m_sampleBox);
        m_bannerSlot = new QVBoxLayout;
        m_bannerSlot->setContentsMargins(0, 0, 0, 0);
        column()->addLayout(m_bannerSlot);
        refresh();
    }

    void refresh() override
    {
        m_picker->refresh();
        const QString sample =
            backend().previewName(texts::sampleTitle.toString(), texts::sampleApp.toString());
        if (backend().nameTemplate() != m_sampleTemplate) {
            // Another template decodes its sample in again; a date style only changes the text.
            auto *replacement = makeSample();
            // replaceWidget() returns the old layout item, which the caller must delete, and
            // leaves the old label a child of the box, so that is deleted on its own. Only then
            // may m_sample point to the replacement.
            delete m_sampleBox->layout()->replaceWidget(m_sample, replacement);
            delete m_sample;
            m_sample = replacement;
        }
        // Runs on both paths. When the template is unchanged, this is what brings a changed sample
        // name into the existing label.
        m_sample->setText(sample);
        m_sampleBox->setAccessibleName(texts::previewLabel.toString().arg(sample));
        const appcore::ModelBanner banner = backend().modelBanner();
        // m_banner starts without a value, so the first call builds a tip even when the banner is
        // none. Later calls rebuild the slot only for a different banner.
        if (m_banner && *m_banner == banner)
            return;
        m_banner = banner;
        while (QLayoutItem *item = m_bannerSlot->takeAt(0)) {
            delete item->widget();
            delete item->layout();
            delete item;
        }
        // The value none still shows a tip, the one saying the model is ready. The slot was
        // emptied above, so each case adds exactly one widget.
        switch (banner) {
        case appcore::ModelBanner::none:
            m_bannerSlot->addWidget(tipRow(QStringLiteral("sparkles"), texts::modelReady.toString()));
            break;
        case appcore::ModelBanner::intelligenceOff: {
            auto *row = new QWidget;
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(int(design::Spacing::sm));
            // The tip takes the height its text needs; the button stays at the top.
            layout->addWidget(tipRow(QStringLiteral("sparkles"), texts::modelOff.toString()), 1);
            // Asked only when the row is built, so the button's presence is settled until the
            // banner changes. Deleting the row later deletes the button and ends its connection.
            if (backend().canOpenModelSettings()) {
                auto *open = new GuideButton(texts::openSettings.toString(), GuideButton::Kind::glass);
                connect(open, &QAbstractButton::clicked, this, [this] { backend().openModelSettings(); });
                layout->addWidget(open, 0, Qt::AlignTop);
            }
            m_bannerSlot->addWidget(row);
            break;
        }
        case appcore::ModelBanner::downloading:
            m_bannerSlot->addWidget(
                tipRow(QStringLiteral("arrow.down.circle"), texts::modelDownloading.toString()));
            break;
        case appcore::ModelBanner::notEligible:
            m_bannerSlot->addWidget(
                tipRow(QStringLiteral("text.viewfinder"), texts::modelNotEligible.toString()));
            break;
        }
    }

private:
    // Creates the label and records its template together, so that m_sampleTemplate describes the
    // label on screen. The label has no parent until the caller puts it in a layout.
    design::ScrambleText *makeSample()
    {
        m_sampleTemplate = backend().nameTemplate();
        auto *sample = scrambledName(
            backend().previewName(texts::sampleTitle.toString(), texts::sampleApp.toString()),
            design::font(design::TextStyle::callout, std::nullopt, design::FontDesign::monospaced),
            kSampleScrambleSeconds);
        sample->setObjectName(QStringLiteral("sample"));
        return sample;
    }

    TemplatePicker *m_picker;
    RaisedBox *m_sampleBox;
    design::ScrambleText *m_sample;
    // The initial value is never compared: makeSample() overwrites it in the constructor before
    // the first refresh().
    namer::NameTemplate m_sampleTemplate = namer::NameTemplate::name;
    QVBoxLayout *m_bannerSlot;
    std::optional<appcore::ModelBanner> m_banner;
};

} // namespace

OnboardingPage *makePilePage(OnboardingState &state, QWidget *parent)
{
    return new PilePage(state, parent);
}

OnboardingPage *makeStylePage(OnboardingState &state, QWidget *parent)
{
    return new StylePage(state, parent);
}

} // namespace screens
