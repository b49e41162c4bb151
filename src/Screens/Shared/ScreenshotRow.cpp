/*
 * Lays out one screenshot as a row and paints its highlight. The constructor builds the thumbnail
 * and the two name labels once; the trailing part is built last and replaced as a whole whenever
 * setTrailing is called. The time passed to the constructor is kept and serves both the age text
 * and the accessible name. The highlight is no widget of its own, only a flag that the paint
 * handler reads.
 */
#include "Screens/Shared/ScreenshotRow.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/ThumbnailView.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Shared/ElidedLabel.h"
#include "Screens/Shared/IconButton.h"
#include "Screens/Shared/ScreenshotLabels.h"
#include "Screens/Shared/SharedTexts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace screens {

namespace {
constexpr int rowSpacing = int(design::Spacing::md);
constexpr int rowPadding = int(design::Spacing::snug);
constexpr int nameSpacing = int(design::Spacing::xxs);
constexpr int actionSpacing = int(design::Spacing::xs);
constexpr qreal highlightRadius = design::Radius::rowHighlight;
} // namespace

// The values follow the order of the fields in Trailing. The three callbacks share one type, so
// reordering the fields would swap the actions without a compile error.
ScreenshotRow::Trailing ScreenshotRow::Trailing::actions(std::function<void()> undo,
                                                         std::function<void()> edit,
                                                         std::function<void()> reveal)
{
    return {Kind::actions, std::move(undo), std::move(edit), std::move(reveal)};
}

ScreenshotRow::ScreenshotRow(const store::Screenshot &shot, int thumbnailSize, bool isHighlighted,
                             Trailing trailing, const QDateTime &now, QWidget *parent)
    : QWidget(parent), m_shot(shot), m_now(now), m_highlighted(isHighlighted), m_trailing(std::move(trailing))
{
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(rowSpacing);
    m_layout->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);

    // Thumbnails are asked for at three times the point size, for sharp HiDPI.
    m_thumbnailPixelSize = thumbnailSize * 3;
    // The view is asked for more pixels than it covers: a thumbnailSize of 40 requests 120 while
    // the widget stays 40 wide.
    m_thumbnail = new design::ThumbnailView(shot.url(), shot.contentHash, m_thumbnailPixelSize,
                                            design::Radius::thumbnail, this);
    m_thumbnail->setFixedSize(thumbnailSize, thumbnailSize);
    m_layout->addWidget(m_thumbnail, 0, Qt::AlignVCenter);

    auto *names = new QVBoxLayout;
    names->setSpacing(nameSpacing);
    names->setContentsMargins(0, 0, 0, 0);
    m_oldName = new ElidedLabel(shot.originalName, Qt::ElideMiddle, this);
    m_oldName->setFont(
        design::font(design::TextStyle::caption2, std::nullopt, design::FontDesign::monospaced));
    m_oldName->setColor(design::SystemColor::secondary);
    // Full names are compared, so a changed extension alone also strikes the old name, although
    // the new label shows only the stem.
    m_oldName->setStrikeOut(shot.originalName != shot.currentName);
    m_newName = new ElidedLabel(nameStem(shot.currentName), Qt::ElideRight, this);
    m_newName->setFont(design::font(design::TextStyle::headline));
    m_newName->setColor(design::PlimColor::ink);
    // Equal stretches above and below keep the two names together in the middle when the row is
    // taller than they are.
    names->addStretch(1);
    names->addWidget(m_oldName);
    names->addWidget(m_newName);
    names->addStretch(1);
    // The names alone have a stretch factor, so they take the spare width and push the trailing
    // part to the right end.
    m_layout->addLayout(names, 1);
    m_layout->addSpacing(int(design::Spacing::xs));

    // Has to follow the other layout calls, because it appends its widget at the end of the
    // layout.
    buildTrailing();
    setAccessibleName(screenshotAccessibilityLabel(shot, now));
    // Makes Qt repaint the row and send it hover events when the pointer enters or leaves.
    setAttribute(Qt::WA_Hover);
}

void ScreenshotRow::setHighlighted(bool on)
{
    // An unchanged state costs no repaint.
    if (on == m_highlighted)
        return;
    m_highlighted = on;
    update();
}

void ScreenshotRow::setTrailing(Trailing trailing)
{
    m_trailing = std::move(trailing);
    buildTrailing();
}

QString ScreenshotRow::trailingText() const
{
    return m_trailingLabel ? m_trailingLabel->text() : QString();
}

QList<IconButton *> ScreenshotRow::actionButtons() const
{
    // Testing the kind first keeps an age or date label from being searched for buttons.
    if (m_trailing.kind != Trailing::Kind::actions || !m_trailingWidget)
        return {};
    // The search covers the current container only, so buttons of a replaced one that still awaits
    // deletion are not returned.
    return m_trailingWidget->findChildren<IconButton *>(QString(), Qt::FindDirectChildrenOnly);
}

QString ScreenshotRow::dayAndMonth(const QDateTime &date)
{
    const QLocale locale;
    const QDate day = date.toLocalTime().date();
    // Month first where the locale writes dates that way.
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat).trimmed();
    const bool monthFirst = shortFormat.startsWith(QLatin1Char('M'));
    return locale.toString(day, monthFirst ? QStringLiteral("MMM d") : QStringLiteral("d MMM"));
}

// Replaces the right end of the row to match m_trailing. Afterwards m_trailingLabel is set only
// for an age or date, where it is the same object as m_trailingWidget; trailingText relies on it
// being null while the actions show.
void ScreenshotRow::buildTrailing()
{
    if (m_trailingWidget) {
        m_layout->removeWidget(m_trailingWidget);
        // Deferred: the pointer may leave the row through one of these
        // buttons, and Qt still walks the widgets it left after the row hears.
        m_trailingWidget->hide();
        m_trailingWidget->deleteLater();
        // Both pointers may name the widget now due for deletion, so both are cleared before
        // anything new is built.
        m_trailingWidget = nullptr;
        m_trailingLabel = nullptr;
    }
    if (m_trailing.kind == Trailing::Kind::actions) {
        m_trailingWidget = new QWidget(this);
        auto *buttons = new QHBoxLayout(m_trailingWidget);
        buttons->setSpacing(actionSpacing);
        buttons->setContentsMargins(0, 0, 0, 0);
        const auto add = [&](const char *symbol, QStringView label, const std::function<void()> &action) {
            buttons->addWidget(
                new IconButton(QString::fromLatin1(symbol), label.toString(), action, m_trailingWidget));
        };
        add("arrow.uturn.backward", texts::undoRename, m_trailing.undo);
        add("pencil", texts::editName, m_trailing.edit);
        add("folder", texts::showInFolder, m_trailing.reveal);
    } else {
        // m_now does not advance, so an age built again later still counts up to the time given to
        // the constructor.
        const QString text = m_trailing.kind == Trailing::Kind::age ? ageText(m_shot.processedAt, m_now)
                                                                    : dayAndMonth(m_shot.createdAt);
        m_trailingLabel = new ElidedLabel(text, Qt::ElideNone, this);
        m_trailingLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_trailingLabel->setFont(design::font(design::TextStyle::caption));
        m_trailingLabel->setColor(design::SystemColor::secondary);
        // The text is not elided, so the layout must not make the label narrower than its hint;
        // the hint is read after the font is set.
        m_trailingLabel->setMinimumWidth(m_trailingLabel->sizeHint().width());
        m_trailingWidget = m_trailingLabel;
    }
    m_layout->addWidget(m_trailingWidget, 0, Qt::AlignVCenter);
}

void ScreenshotRow::paintEvent(QPaintEvent *)
{
    // Without a highlight the row paints nothing itself, and whatever lies behind it shows
    // through.
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), highlightRadius, highlightRadius);
    // The colour is resolved at each paint, so a changed appearance shows at the next repaint.
    painter.fillPath(shape, design::withOpacity(design::ResolvedAppearance::of(this).color(
                                                    design::SystemColor::primaryOpaque),
                                                design::Opacity::rowHover));
}

} // namespace screens
