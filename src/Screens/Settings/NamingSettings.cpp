/*
 * Builds the controls for how files are named and runs the restore of original names. Each picker
 * or switch writes one setting and then showStored reads all of them back, which also renews the
 * preview name. Change signals from the settings and from the local model end in the same method.
 * Restoring takes a separate path: the confirmer is asked first, the work then runs as a future,
 * and its counts become a line of text under the button.
 */
#include "Screens/Settings/NamingSettings.h"

#include "AppCore/PlimSettings.h"
#include "AppCore/SettingChoices.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"
#include "Platform/WhenDone.h"
#include "Screens/Settings/SettingsActions.h"
#include "Screens/Settings/SettingsSection.h"
#include "Screens/Settings/SettingsTexts.h"
#include "Screens/Shared/SwitchButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace screens {

namespace texts = settingstexts;

namespace {

// In minutes, and in the same order as the labels put into m_maxAge: index 1 is both the second
// label and 10. A new choice has to go into both lists at the same place.
constexpr qint64 ageChoices[] = {5, 10, 30};

} // namespace

// Blocks in the dialog's own event loop until it is closed. Return presses the restore button, as
// it is the default; Escape counts as Cancel and gives false.
bool confirmRestoreWithDialog(QWidget *parent)
{
    QMessageBox box(parent);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(texts::restoreConfirmWindowTitle.toString());
    box.setText(texts::restoreConfirmTitle.toString());
    box.setInformativeText(texts::restoreConfirmMessage.toString());
    QPushButton *restore = box.addButton(texts::restoreConfirmAction.toString(), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(restore);
    box.exec();
    // Compares the button itself, because exec's return value is not a standard button code for a
    // button added with custom text.
    return box.clickedButton() == restore;
}

// Nothing in `counts` means there was no library. Otherwise {1, 0} gives the singular text, {0, 0}
// and {5, 0} the plural with the number, and {3, 2} the text with failures.
QString NamingSettings::restoreResultText(const std::optional<std::pair<qint64, qint64>> &counts)
{
    if (!counts)
        return texts::restoreWithoutLibrary.toString();
    const auto [restored, failed] = *counts;
    if (failed == 0)
        return restored == 1 ? texts::restoredOne.toString() : texts::restoredMany.toString().arg(restored);
    // No singular here: "1 were changed" is the wording whatever the counts.
    return texts::restoredWithFailures.toString().arg(restored).arg(failed);
}

// The confirmer is kept for restoreAll and may be empty. As showStored uses controls made
// throughout this constructor, it is called last.
NamingSettings::NamingSettings(SettingsActions &actions, RestoreConfirmer confirm, QWidget *parent)
    : SettingsForm(parent), m_actions(actions), m_confirm(std::move(confirm))
{
    appcore::PlimSettings &settings = m_actions.settings();
    SettingsSection *first = addSection();

    m_template = picker(texts::nameStyle.toString());
    // These labels are written out here, while the handler and showStored look positions up in
    // namer::allNameTemplates(). The two orders must agree: choosing the third label stores the
    // third template of that list.
    for (const QStringView option :
         {texts::templateName, texts::templateNameDate, texts::templateDateName, texts::templateAppName})
        m_template->addItem(option.toString());
    first->addRow(labeledRow(texts::nameStyle.toString(), m_template));
    connect(m_template, &QComboBox::activated, this, [this](int index) {
        m_actions.settings().setNameTemplate(namer::allNameTemplates().value(index));
        showStored();
    });

    m_dateStyle = picker(texts::dateFormat.toString());
    // Filled from the same list that the handler indexes, so labels and values cannot get out of
    // order. Each entry is an example of its style.
    for (const appcore::DateStyle dateStyle : appcore::allDateStyles())
        m_dateStyle->addItem(appcore::example(dateStyle));
    first->addRow(labeledRow(texts::dateFormat.toString(), m_dateStyle));
    connect(m_dateStyle, &QComboBox::activated, this, [this](int index) {
        m_actions.settings().setDateStyle(appcore::allDateStyles().value(index));
        showStored();
    });

    m_preview = new QLabel;
    // Plain text shows a character such as "<" in a name as it is, instead of reading it as
    // markup.
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_preview->setFont(design::fixedFont(design::pixelSize(design::TextStyle::callout)));
    first->addRow(labeledRow(texts::preview.toString(), m_preview));

    m_maxAge = picker(texts::maxAge.toString());
    for (const QStringView option : {texts::minutes5, texts::minutes10, texts::minutes30})
        m_maxAge->addItem(option.toString());
    first->addRow(labeledRow(texts::maxAge.toString(), m_maxAge));
    connect(m_maxAge, &QComboBox::activated, this, [this](int index) {
        // A plain array has no checked access, so the range is tested before reading it. With an
        // index outside 0 to 2 nothing is stored, but the picker still returns to the stored
        // value.
        if (index >= 0 && index < int(std::size(ageChoices)))
            m_actions.settings().setMaxAgeMinutes(ageChoices[index]);
        showStored();
    });

    // A fixed text, not a setting: showStored leaves it alone and no signal is connected to it.
    m_language = new QLabel(texts::english.toString());
    m_language->setTextFormat(Qt::PlainText);
    m_language->setForegroundRole(QPalette::PlaceholderText);
    QWidget *languageRow = labeledRow(texts::nameLanguage.toString(), m_language);
    languageRow->setToolTip(texts::moreLanguages.toString());
    first->addRow(languageRow);

    // Where a desktop would turn its model on: here the local model is shown
    // as the program finds it.
    // A sentence rather than a value: it gets the row's width under its title.
    auto *modelRow = new QWidget;
    auto *modelColumn = new QVBoxLayout(modelRow);
    modelColumn->setContentsMargins(0, 0, 0, 0);
    modelColumn->setSpacing(int(design::Spacing::xs));
    auto *modelTitle = new QLabel(texts::localModel.toString(), modelRow);
    modelTitle->setTextFormat(Qt::PlainText);
    modelColumn->addWidget(modelTitle);
    // Starts empty; showStored puts the text in, at the end of the constructor and again whenever
    // the local model changes.
    m_model = captionText(QString(), modelRow);
    m_model->setTextInteractionFlags(Qt::TextSelectableByMouse);
    modelColumn->addWidget(m_model);
    first->addRow(modelRow);
    connect(&m_actions, &SettingsActions::localModelChanged, this, &NamingSettings::showStored);

    first->addRow(toggleRow(texts::writeTags.toString(), &m_tags));
    connect(m_tags, &SwitchButton::clicked, this, [this](bool on) {
        m_actions.settings().setWriteFinderTags(on);
        showStored();
    });

    SettingsSection *restore = addSection(QString(), texts::restoreFooter.toString());
    auto *restoreBox = new QWidget;
    auto *restoreColumn = new QVBoxLayout(restoreBox);
    restoreColumn->setContentsMargins(0, 0, 0, 0);
    restoreColumn->setSpacing(int(design::Spacing::xs));
    m_restore = new QPushButton(texts::restoreAll.toString(), restoreBox);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_restore);
    // The stretch takes the spare width, so the button keeps its own size at the start of the row.
    buttonRow->addStretch(1);
    restoreColumn->addLayout(buttonRow);
    m_restoreResult = captionText(QString(), restoreBox);
    m_restoreResult->hide();
    restoreColumn->addWidget(m_restoreResult);
    restore->addRow(restoreBox);
    connect(m_restore, &QPushButton::clicked, this, &NamingSettings::restoreAll);

    // All four signals run the whole of showStored, so the preview is computed again whichever
    // setting changed.
    for (auto signal :
         {&appcore::PlimSettings::nameTemplateChanged, &appcore::PlimSettings::dateStyleChanged,
          &appcore::PlimSettings::maxAgeMinutesChanged, &appcore::PlimSettings::writeFinderTagsChanged})
        connect(&settings, signal, this, &NamingSettings::showStored);
    showStored();
}

void NamingSettings::restoreAll()
{
    // An empty confirmer counts as a refusal, so nothing is restored without an explicit yes.
    if (!m_confirm || !m_confirm(this))
        return;
    // The page does not wait; a page closed meanwhile shows nothing.
    platform::whenDone(m_actions.restoreAllOriginalNames(), this,
                       [this](const QFuture<std::optional<std::pair<qint64, qint64>>> &done) {
                           const auto counts = platform::resultOf(done);
                           // There are two layers of optional. An empty outer one means the future
                           // gave no result, and the result line stays as it was. A filled outer
                           // one with nothing inside is a real answer, no library, and
                           // restoreResultText has a text for it.
                           if (!counts)
                               return;
                           m_restoreResult->setText(restoreResultText(*counts));
                           m_restoreResult->show();
                       });
}

// Reads and never stores. A template or date style missing from its list gives index -1, and the
// picker then shows no choice.
void NamingSettings::showStored()
{
    const appcore::PlimSettings &settings = m_actions.settings();
    m_template->setCurrentIndex(int(namer::allNameTemplates().indexOf(settings.nameTemplate())));
    m_dateStyle->setCurrentIndex(int(appcore::allDateStyles().indexOf(settings.dateStyle())));
    // Built from a sample title and app name, so the preview needs no screenshot.
    m_preview->setText(settings.previewName(texts::previewTitle.toString(), texts::previewApp.toString()));
    // A stored 30 is found at position 2 and selects the third entry; a stored 15 is not found and
    // gives -1.
    const auto age = std::find(std::begin(ageChoices), std::end(ageChoices), settings.maxAgeMinutes());
    // A stored limit that is not on offer stays in effect; nothing shows as chosen.
    m_maxAge->setCurrentIndex(age == std::end(ageChoices) ? -1 : int(age - std::begin(ageChoices)));
    m_tags->setChecked(settings.writeFinderTags());
    // This line comes from the actions, not from the settings, hence the separate
    // localModelChanged connection.
    m_model->setText(m_actions.localModelLine());
}

} // namespace screens
