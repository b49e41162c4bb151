/*
 * A card that takes dropped local files, or asks for a folder through its button, and reports
 * either by a signal. Enter, move and drop events pass through take, which accepts or refuses
 * them; an accepted enter turns the highlight on, a leave or a drop turns it off. setTargeted
 * starts the animations, each new value repaints the card, and paintEvent works out size, fill and
 * outline from the values of that moment.
 */
#include "Screens/BatchRename/BatchDropCard.h"

#include "Screens/BatchRename/BatchRenameView.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/BatchRename/BatchRenameMetrics.h"
#include "Screens/BatchRename/BatchRenameTexts.h"
#include "Screens/Library/LibrarySymbols.h"

#include <QDragEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace screens {

namespace {

constexpr int kSymbolSize = int(BatchRenameMetrics::dropSymbol);
constexpr double kMaxWidth = BatchRenameMetrics::columnWidth;
const int kGrowRoom = BatchDropCard::growRoom();

QColor mix(const QColor &from, const QColor &to, double t)
{
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

} // namespace

// The font comes first because sizeHint measures the button's text in the current font.
void makeLargeButton(QPushButton *button)
{
    button->setFont(design::font(design::TextStyle::body, QFont::DemiBold));
    button->setMinimumHeight(kLargeButtonHeight);
    button->setMinimumWidth(button->sizeHint().width() + int(design::Spacing::md));
}

BatchDropCard::BatchDropCard(QWidget *parent)
    : QWidget(parent), m_icon(new QWidget(this)), m_prompt(new QLabel(this)),
      m_choose(new QPushButton(batchtexts::chooseFolder.toString(), this))
{
    setAcceptDrops(true);
    setMaximumWidth(int(kMaxWidth) + 2 * kGrowRoom);
    auto *layout = new QVBoxLayout(this);
    // The card is drawn inset by kGrowRoom, so the margin includes that room to keep the contents
    // the xl spacing inside the drawn edge.
    const int padding = int(design::Spacing::xl) + kGrowRoom;
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(int(design::Spacing::md));
    // The symbol is painted by the card, so that it can bounce past its box.
    m_icon->setFixedSize(kSymbolSize, kSymbolSize);
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setFont(design::Look::headline());
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_prompt);
    layout->addWidget(m_choose, 0, Qt::AlignCenter);
    m_choose->setDefault(true);
    makeLargeButton(m_choose);
    connect(m_choose, &QPushButton::clicked, this, &BatchDropCard::chooseFolder);
    for (design::Animator *animator : {&m_target, &m_bounce})
        connect(animator, &design::Animator::valueChanged, this, qOverload<>(&QWidget::update));
    applyLook();
}

// The card scales about its centre, so each side needs half of the growth, rounded up. A width of
// 480 at a scale of 1.02 grows by 9.6, which is 4.8 a side and gives 5.
int BatchDropCard::growRoom()
{
    return int(std::ceil(kMaxWidth * (design::Motion::targetScale - 1) / 2));
}

QString BatchDropCard::prompt() const
{
    return m_prompt->text();
}

double BatchDropCard::cardScale() const
{
    if (design::ResolvedAppearance::of(this).reduceMotion())
        return 1;
    return 1 + (design::Motion::targetScale - 1) * m_target.value();
}

// Half a sine wave, so the symbol starts and ends at its normal size and peaks midway. With a
// bounceScale of 1.2, a value of 0.25 gives about 1.14 and 0.5 gives 1.2.
double BatchDropCard::symbolScale() const
{
    return 1 + (design::Motion::bounceScale - 1) *
                   std::sin(std::numbers::pi * std::clamp(m_bounce.value(), 0.0, 1.0));
}

void BatchDropCard::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    // Colour, stroke and size follow one spring, kept under reduce motion
    // (where the card does not grow); the symbol bounces only with motion on.
    m_target.start(design::Motion::targetSpring(), m_target.value(), targeted ? 1 : 0);
    if (!design::ResolvedAppearance::of(this).reduceMotion())
        m_bounce.start(design::Motion::symbolBounce(), 0, 1);
    applyLook();
}

void BatchDropCard::applyLook()
{
    const design::Look p = design::Look::of(this);
    m_prompt->setText((m_targeted ? batchtexts::dropTargeted : batchtexts::dropHere).toString());
    m_symbol = symbolPixmap(m_targeted ? QStringLiteral("arrow.down.circle.fill")
                                       : QStringLiteral("folder.badge.plus"),
                            kSymbolSize, p.accent);
    QPalette pal = m_prompt->palette();
    pal.setColor(QPalette::WindowText, p.ink);
    m_prompt->setPalette(pal);
    update();
}

void BatchDropCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const design::Look p = design::Look::of(this);
    const double t = std::clamp(m_target.value(), 0.0, 1.0);
    const QRectF card = QRectF(rect()).adjusted(kGrowRoom, kGrowRoom, -kGrowRoom, -kGrowRoom);
    painter.save();
    const double scale = cardScale();
    // Moving the centre to the origin and back makes the card grow evenly to all sides.
    painter.translate(card.center());
    painter.scale(scale, scale);
    painter.translate(-card.center());
    QPainterPath path;
    const double width =
        design::Stroke::dropOutline + (design::Stroke::dropOutlineTargeted - design::Stroke::dropOutline) * t;
    // A pen paints half its width on either side of the path, so the inset of half a width keeps
    // the whole outline inside the card.
    path.addRoundedRect(card.adjusted(width / 2, width / 2, -width / 2, -width / 2), design::Radius::card,
                        design::Radius::card);
    painter.setOpacity(design::Opacity::dropCardFill + (1 - design::Opacity::dropCardFill) * t);
    painter.fillPath(path, p.raised);
    painter.setOpacity(1.0);
    QPen pen(mix(p.tertiary, p.accent, t), width);
    // Qt counts dashes in pen widths, so dividing keeps their length fixed while the stroke
    // thickens: a dash of 6 is 3 units at width 2 and 2 units at width 3.
    pen.setDashPattern({design::Stroke::dropDash / width, design::Stroke::dropGap / width});
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawPath(path);
    painter.restore();

    // Drawn after restore, so the symbol does not grow with the card; it has its own scale about
    // the centre of the slot that m_icon reserves in the layout.
    const QRectF slot(m_icon->geometry());
    const double grow = symbolScale();
    const QSizeF size = QSizeF(kSymbolSize, kSymbolSize) * grow;
    painter.drawPixmap(QRectF(slot.center() - QPointF(size.width(), size.height()) / 2, size), m_symbol,
                       QRectF(m_symbol.rect()));
}

std::optional<Qt::DropAction> BatchDropCard::takenAction(Qt::DropActions offered)
{
    // A drop taken as a move tells the source it may delete its files; the
    // batch only reads them, so it asks for a copy, or a link where the
    // source offers no copy, and refuses a drag that can only move.
    if (offered & Qt::CopyAction)
        return Qt::CopyAction;
    if (offered & Qt::LinkAction)
        return Qt::LinkAction;
    return std::nullopt;
}

// The chosen action is set before accept, so the source is told of a copy or a link even when it
// proposed a move. A drag without local files is refused.
bool BatchDropCard::take(QDropEvent *event)
{
    const std::optional<Qt::DropAction> action = takenAction(event->possibleActions());
    if (!action || BatchRenameView::localFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return false;
    }
    event->setDropAction(*action);
    event->accept();
    return true;
}

void BatchDropCard::dragEnterEvent(QDragEnterEvent *event)
{
    if (take(event))
        setTargeted(true);
}

void BatchDropCard::dragMoveEvent(QDragMoveEvent *event)
{
    // Each move is answered afresh, so the chosen action applies here too; the highlight is left
    // to the other handlers.
    take(event);
}

void BatchDropCard::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    setTargeted(false);
}

void BatchDropCard::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight is ended here, whether or not the
    // drop is then accepted.
    setTargeted(false);
    if (take(event))
        Q_EMIT dropped(BatchRenameView::localFiles(event->mimeData()));
}

void BatchDropCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace screens
