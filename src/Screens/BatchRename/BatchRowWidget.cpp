/*
 * Builds one row's widgets once and then fills them from the model's row each time showRow is
 * called. Edits travel the other way, from the box and the field to the model under the row's
 * fixed index. showRow settles texts, visibility and status mark first, then sets or starts the
 * fade. Each fade step runs applyOpacity, which hands the opacity to the thumbnail, box and mark
 * and rebuilds the text palettes.
 */
#include "Screens/BatchRename/BatchRowWidget.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/BatchRename/BatchRenameMetrics.h"
#include "Screens/BatchRename/BatchRenameTexts.h"
#include "Screens/BatchRename/BatchRowMarks.h"
#include "Screens/Library/LibrarySymbols.h"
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

// The spinner and its text are children of m_naming, so hiding that one widget hides both. Members
// initialise in declaration order, so m_naming must stay declared before them.
BatchRowWidget::BatchRowWidget(appcore::BatchRenameModel *batch, qsizetype index,
                               indexer::ThumbnailCache *thumbnails, QWidget *parent)
    : QWidget(parent), m_batch(batch), m_index(index), m_include(new DimmingCheckBox(this)),
      m_thumbnail(new ThumbnailLabel(
          thumbnails, BatchRenameMetrics::rowThumbnailPixels, design::Radius::thumbnail,
          qreal(BatchRenameMetrics::rowThumbnail.width()) / BatchRenameMetrics::rowThumbnail.height(), this)),
      m_current(new QLabel(this)), m_name(new QLineEdit(this)), m_naming(new QWidget(this)),
      m_spinner(new Spinner(BatchRenameMetrics::rowSpinner, m_naming)), m_namingText(new QLabel(m_naming)),
      m_status(new BatchStatusMark(this))
{
    auto *layout = new QHBoxLayout(this);
    const int padding = int(BatchRenameMetrics::rowVerticalPadding);
    layout->setContentsMargins(int(design::Spacing::md), padding, int(design::Spacing::md), padding);
    layout->setSpacing(int(design::Spacing::md));
    m_include->setAccessibleName(batchtexts::include.toString());
    layout->addWidget(m_include);
    m_thumbnail->setFixedSize(BatchRenameMetrics::rowThumbnail);
    layout->addWidget(m_thumbnail);
    auto *names = new QVBoxLayout;
    names->setSpacing(int(design::Spacing::xxs));
    m_current->setTextFormat(Qt::PlainText);
    const QFont mono = design::font(design::TextStyle::caption, std::nullopt, design::FontDesign::monospaced);
    m_current->setFont(mono);
    // Together with the ignored width below, this lets the label become narrower than its text;
    // otherwise a long file name would widen the whole row and never be shortened.
    m_current->setMinimumWidth(1);
    m_current->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->setPlaceholderText(batchtexts::newName.toString());
    m_name->setFont(design::Look::headline());
    // The plain text-field style: the name reads as text, with no box.
    m_name->setFrame(false);
    m_name->setAttribute(Qt::WA_MacShowFocusRect, false);
    // No fill either, by palette: a style sheet on every row would cost a
    // long pile most of its loading time.
    QPalette plain = m_name->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    m_name->setPalette(plain);
    auto *naming = new QHBoxLayout(m_naming);
    naming->setContentsMargins(0, 0, 0, 0);
    naming->setSpacing(int(design::Spacing::snug));
    m_namingText->setTextFormat(Qt::PlainText);
    m_namingText->setText(batchtexts::naming.toString());
    m_namingText->setFont(design::Look::callout());
    naming->addWidget(m_spinner, 0, Qt::AlignVCenter);
    naming->addWidget(m_namingText, 0, Qt::AlignVCenter);
    naming->addStretch(1);
    names->addWidget(m_current);
    names->addWidget(m_name);
    names->addWidget(m_naming);
    layout->addLayout(names, 1);
    layout->addSpacing(int(design::Spacing::sm));
    layout->addWidget(m_status);

    // The name is shortened again whenever its room changes.
    m_current->installEventFilter(this);
    // clicked and textEdited fire for the user's actions but not for setChecked or setText, so
    // showRow can fill the widgets without writing back to the model.
    connect(m_include, &QCheckBox::clicked, this,
            [this](bool checked) { m_batch->setRowIncluded(m_index, checked); });
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_batch->setRowName(m_index, text); });
    connect(&m_fade, &design::Animator::valueChanged, this, &BatchRowWidget::applyOpacity);
}

// Shortens from m_fullName, not from the label's present text, so letters come back when the room
// grows. Cutting in the middle keeps the start and the extension readable. The width is at least
// 1, as the label may have none before its first layout.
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

// Takes the taller of field and naming note, whichever is showing: a label of 15, a field of 20
// and a note of 18 count as 15 + 20 plus the spacing. It relies on size hints and the thumbnail's
// fixed size, so it works before the row is laid out.
int BatchRowWidget::rowHeight() const
{
    const QMargins margins = layout()->contentsMargins();
    const int names = m_current->sizeHint().height() + int(design::Spacing::xxs) +
                      std::max(m_name->sizeHint().height(), m_naming->sizeHint().height());
    const int tallest = std::max({names, m_thumbnail->height(), m_include->sizeHint().height()});
    return tallest + margins.top() + margins.bottom();
}

bool BatchRowWidget::isNaming() const
{
    // Asks for the note's own hidden state; isVisible would also be false whenever a parent is
    // hidden.
    return !m_naming->isHidden();
}

void BatchRowWidget::showRow(const appcore::BatchRenameModel::Row &row, bool locked)
{
    const design::Look p = design::Look::of(this);
    const bool hasProposal = row.proposal.has_value();
    m_include->setChecked(row.include);
    // Without a proposal there is nothing to include, and a renamed row or a running batch must
    // not be changed. The name field below follows the same rule.
    m_include->setEnabled(hasProposal && !row.renamed && !locked);
    m_thumbnail->setSource(row.url, row.thumbnailKey);

    const QString fileName = QFileInfo(row.url.toLocalFile()).fileName();
    QFont currentFont = m_current->font();
    // Struck through only when a new name exists and the row takes part, so an excluded row keeps
    // its current name plain.
    currentFont.setStrikeOut(row.include && hasProposal);
    m_current->setFont(currentFont);
    m_fullName = fileName;
    elideCurrentName();
    m_current->setToolTip(fileName);

    // A row that failed has no name to wait for, so it shows the disabled field instead of the
    // spinner.
    const bool showField = hasProposal || row.error.has_value();
    m_name->setVisible(showField);
    m_naming->setVisible(!showField);
    // Setting the same text again would move the cursor to the end and clear the field's undo
    // history while the user is typing.
    if (m_name->text() != row.name)
        m_name->setText(row.name);
    m_name->setEnabled(hasProposal && !row.renamed && !locked);
    m_name->setAccessibleName(batchtexts::newNameFor.toString().arg(fileName));

    // The row's change of state animates only when it was renamed or put
    // back; under reduce motion that is a plain, quicker fade.
    const bool reduce = design::ResolvedAppearance::of(this).reduceMotion();
    const design::Animation &change = design::Motion::adapt(design::Motion::rowChange(), reduce);
    // Compared before the stored value is overwritten. On the first showing nothing is stored, so
    // a row made while scrolling that was renamed long before shows its check mark without
    // animation.
    const bool renamedChanged = m_shownRenamed && *m_shownRenamed != row.renamed;
    m_shownRenamed = row.renamed;
    // The order decides which mark wins: renamed, then error, then already named. A row that has
    // been renamed shows the check mark even if its proposal says it was already named.
    if (row.renamed) {
        m_statusText = batchtexts::renamedMark.toString();
        m_status->showKind(BatchStatusMark::Kind::renamed, m_statusText,
                           symbolPixmap(QStringLiteral("checkmark.circle.fill"),
                                        int(design::Metrics::largeSymbol), p.accent),
                           renamedChanged, change, reduce);
    } else if (row.error) {
        m_statusText = *row.error;
        m_status->showKind(BatchStatusMark::Kind::error, m_statusText,
                           symbolPixmap(QStringLiteral("exclamationmark.triangle"),
                                        int(design::Metrics::largeSymbol), p.orange),
                           false, change, reduce);
    } else if (hasProposal && row.proposal->alreadyNamed) {
        m_statusText = batchtexts::alreadyNamed.toString();
        m_status->showKind(BatchStatusMark::Kind::alreadyNamed, m_statusText, {}, false, change, reduce);
    } else {
        m_statusText.clear();
        // A change seen here means the row was just put back, so the check mark shrinks away; in
        // other cases the flag is false and the mark is simply empty.
        m_status->showKind(BatchStatusMark::Kind::none, {}, {}, renamedChanged, change, reduce);
    }

    // Dimmed by colour rather than by an opacity effect, which renders
    // misplaced on high-density screens.
    const double opacity = row.include || row.renamed ? 1.0 : design::Opacity::excluded;
    // Starts from the present value, so a reversal halfway does not jump. A repeated call with the
    // same target lets a running fade go on, while a new target, such as the box being unticked
    // meanwhile, takes effect at once.
    if (renamedChanged)
        m_fade.start(change, m_fade.value(), opacity);
    else if (!m_fade.isRunning() || m_fade.target() != opacity)
        m_fade.stop(opacity);
    // Needed even when the opacity has not moved, because the text colours are read from the
    // current look and put on the widgets only there.
    applyOpacity();
}

void BatchRowWidget::applyOpacity()
{
    const design::Look p = design::Look::of(this);
    const double opacity = m_fade.value();
    m_thumbnail->setOpacity(opacity);
    m_include->setOpacity(opacity);
    // Multiplies the colour's own alpha, so one of 0.6 at an opacity of 0.55 ends at 0.33.
    const auto dim = [opacity](QColor c) {
        c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
        return c;
    };
    // One palette serves the field first and then, with WindowText changed, both labels. Colours
    // set by role apply to the disabled state too, so a locked field is not greyed by the style.
    // The transparent base is repeated because this palette replaces the one set in the
    // constructor.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, dim(p.ink));
    pal.setColor(QPalette::Text, dim(p.ink));
    pal.setColor(QPalette::Base, Qt::transparent);
    m_name->setPalette(pal);
    m_status->setRowOpacity(opacity);
    pal.setColor(QPalette::WindowText, dim(p.secondary));
    m_current->setPalette(pal);
    m_namingText->setPalette(pal);
}

double BatchRowWidget::rowOpacity() const
{
    return m_fade.value();
}

} // namespace screens
