/*
 * Lays out two statements with symbols, one switch and a paragraph on network use. Only the switch
 * has state: a click stores the new value and reads it back, and the setting's change signal sets
 * the switch again when the value changes elsewhere.
 */
#include "Screens/Settings/PrivacySettings.h"

#include "AppCore/PlimSettings.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Settings/SettingsSection.h"
#include "Screens/Settings/SettingsTexts.h"
#include "Screens/Shared/SwitchButton.h"
#include "Screens/Shared/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace screens {

namespace texts = settingstexts;

namespace {

// Returns a row without a parent; the caller passes it on to a section.
QWidget *symbolLabel(const QString &glyph, QStringView text)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(design::Spacing::md));
    // Aligned to the top, so the symbol stays beside the first line when the text wraps.
    layout->addWidget(
        new SymbolLabel(glyph, SymbolLabel::Tint::accent, int(design::Metrics::largeSymbol), row), 0,
        Qt::AlignTop);
    auto *label = new QLabel(text.toString(), row);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The stretch of 1 gives the text all the width the symbol leaves.
    layout->addWidget(label, 1);
    return row;
}

} // namespace

// The settings are kept by reference and used in later clicks, so they must outlive the page's
// use.
PrivacySettings::PrivacySettings(appcore::PlimSettings &settings, QWidget *parent)
    : SettingsForm(parent), m_settings(settings)
{
    SettingsSection *facts = addSection();
    facts->addRow(symbolLabel(QStringLiteral("lock.shield"), texts::privacyLocal));
    facts->addRow(symbolLabel(QStringLiteral("eye.slash"), texts::privacySensitive));

    SettingsSection *flagged = addSection(QString(), texts::excludeFlaggedFooter.toString());
    flagged->addRow(toggleRow(texts::excludeFlagged.toString(), &m_exclude));
    connect(m_exclude, &SwitchButton::clicked, this, [this](bool on) {
        m_settings.setExcludeFlaggedText(on);
        // Reads back instead of trusting `on`, so the switch shows what was really stored.
        m_exclude->setChecked(m_settings.excludeFlaggedText());
    });
    connect(&m_settings, &appcore::PlimSettings::excludeFlaggedTextChanged, this,
            [this] { m_exclude->setChecked(m_settings.excludeFlaggedText()); });
    // The signal reports later changes only; the first state has to be set here.
    m_exclude->setChecked(m_settings.excludeFlaggedText());

    SettingsSection *network = addSection(texts::networkHeader.toString());
    network->addRow(captionText(texts::networkText.toString()));
}

} // namespace screens
