#include "Screens/BatchRename/BatchRowWidget.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Library/LibraryPalette.h"
#include "Screens/Library/LibrarySymbols.h"
#include "Screens/Library/LibraryTexts.h"
#include "Screens/Shared/Spinner.h"
#include "Screens/Shared/ThumbnailLabel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace screens {

BatchRowWidget::BatchRowWidget(appcore::BatchRenameModel *batch, qsizetype index,
                               indexer::ThumbnailCache *thumbnails, QWidget *parent)
    : QWidget(parent), m_batch(batch), m_index(index), m_include(new QCheckBox(this)),
      m_thumbnail(new ThumbnailLabel(thumbnails, 120, 10, 1.5, this)), m_current(new QLabel(this)),
      m_name(new QLineEdit(this)), m_naming(new QWidget(this)),
      m_spinner(new Spinner(int(design::Spacing::md), m_naming)), m_namingText(new QLabel(m_naming)),
      m_status(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 3, 12, 3);
    layout->setSpacing(12);
    m_include->setAccessibleName(texts::batchInclude.toString());
    layout->addWidget(m_include);
    m_thumbnail->setFixedSize(60, 40);
    layout->addWidget(m_thumbnail);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_current->setTextFormat(Qt::PlainText);
    const QFont mono = design::font(design::TextStyle::caption, std::nullopt, design::FontDesign::monospaced);
    m_current->setFont(mono);
    m_current->setMinimumWidth(1);
    m_current->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->setPlaceholderText(texts::batchNewName.toString());
    m_name->setFont(LibraryPalette::headline());
    // The plain text-field style: the name reads as text, with no box.
    m_name->setFrame(false);
    m_name->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_name->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *naming = new QHBoxLayout(m_naming);
    naming->setContentsMargins(0, 0, 0, 0);
    naming->setSpacing(6);
    m_namingText->setTextFormat(Qt::PlainText);
    m_namingText->setText(texts::batchNaming.toString());
    m_namingText->setFont(LibraryPalette::callout());
    naming->addWidget(m_spinner, 0, Qt::AlignVCenter);
    naming->addWidget(m_namingText, 0, Qt::AlignVCenter);
    naming->addStretch(1);
    names->addWidget(m_current);
    names->addWidget(m_name);
    names->addWidget(m_naming);
    layout->addLayout(names, 1);
    layout->addSpacing(8);
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);

    // The name is shortened again whenever its room changes.
    m_current->installEventFilter(this);
    connect(m_include, &QCheckBox::clicked, this,
            [this](bool checked) { m_batch->setRowIncluded(m_index, checked); });
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_batch->setRowName(m_index, text); });
}

void BatchRowWidget::elideCurrentName()
{
    m_current->setText(m_current->fontMetrics().elidedText(m_fullName, Qt::ElideMiddle,
                                                           std::max(1, m_current->contentsRect().width())));
}

bool BatchRowWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_current && event->type() == QEvent::Resize)
        elideCurrentName();
    return QWidget::eventFilter(watched, event);
}

bool BatchRowWidget::isNaming() const
{
    return !m_naming->isHidden();
}

void BatchRowWidget::showRow(const appcore::BatchRenameModel::Row &row, bool locked)
{
    const LibraryPalette p = LibraryPalette::resolve(this);
    const bool hasProposal = row.proposal.has_value();
    m_include->setChecked(row.include);
    m_include->setEnabled(hasProposal && !row.renamed && !locked);
    m_thumbnail->setSource(row.url, row.thumbnailKey);

    const QString fileName = QFileInfo(row.url.toLocalFile()).fileName();
    QFont currentFont = m_current->font();
    currentFont.setStrikeOut(row.include && hasProposal);
    m_current->setFont(currentFont);
    m_fullName = fileName;
    elideCurrentName();
    m_current->setToolTip(fileName);

    const bool showField = hasProposal || row.error.has_value();
    m_name->setVisible(showField);
    m_naming->setVisible(!showField);
    if (m_name->text() != row.name)
        m_name->setText(row.name);
    m_name->setEnabled(hasProposal && !row.renamed && !locked);
    m_name->setAccessibleName(texts::batchNewNameFor.toString().arg(fileName));

    m_status->setPixmap({});
    m_status->setText({});
    m_status->setToolTip({});
    if (row.renamed) {
        m_statusText = texts::batchRenamedMark.toString();
        m_status->setPixmap(symbolPixmap(QStringLiteral("checkmark.circle.fill"), 18, p.accent));
    } else if (row.error) {
        m_statusText = *row.error;
        m_status->setPixmap(symbolPixmap(QStringLiteral("exclamationmark.triangle"), 18, p.orange));
        m_status->setToolTip(*row.error);
    } else if (hasProposal && row.proposal->alreadyNamed) {
        m_statusText = texts::batchAlreadyNamed.toString();
        m_status->setText(m_statusText);
    } else {
        m_statusText.clear();
    }
    m_status->setAccessibleName(m_statusText);

    // Dimmed by colour rather than by an opacity effect, which renders
    // misplaced on high-density screens.
    const qreal opacity = row.include || row.renamed ? 1.0 : 0.55;
    m_thumbnail->setOpacity(opacity);
    const auto dim = [opacity](QColor c) {
        c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
        return c;
    };
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, dim(p.ink));
    pal.setColor(QPalette::Text, dim(p.ink));
    m_name->setPalette(pal);
    m_status->setPalette(pal);
    pal.setColor(QPalette::WindowText, dim(p.secondary));
    m_current->setPalette(pal);
    m_namingText->setPalette(pal);
}

} // namespace screens
