/*
 * Paints one search hit as a custom widget and turns mouse input on it into either a click signal
 * or a file drag. The setters change a field, refresh the accessible name and schedule a repaint,
 * and painting then reads everything afresh. Thumbnails arrive later than the first paint:
 * painting asks the loader, and the loader's ready signal repaints the row. Press, move and
 * release share one pressed flag, which a starting drag clears so that one gesture cannot be both
 * drag and click.
 */
#include "Screens/SearchPanel/SearchResultRow.h"

#include "DesignSystem/Look.h"
#include "DesignSystem/ThumbnailPainting.h"
#include "DesignSystem/Tokens.h"
#include "Screens/SearchPanel/ResultSubtitle.h"
#include "Screens/SearchPanel/SearchPanelMetrics.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace screens {

namespace {

// The row as assistive technology sees it: a list item that says whether it
// is the selected one.
class SearchResultRowAccessible : public QAccessibleWidget {
public:
    explicit SearchResultRowAccessible(SearchResultRow *row) : QAccessibleWidget(row, QAccessible::ListItem)
    {
    }
    // The selection is read from the widget at each query, so there is no second copy to keep in
    // step; the event sent by updateAccessibleName tells clients to ask again.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<const SearchResultRow *>(widget())->isSelected();
        return state;
    }
};

// The name must match the meta-object's, namespace included, or the row falls back to a generic
// interface; the match is also what makes the cast valid. Null leaves the object to Qt's other
// factories.
QAccessibleInterface *rowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("screens::SearchResultRow"))
        return new SearchResultRowAccessible(static_cast<SearchResultRow *>(object));
    return nullptr;
}

} // namespace

namespace {
constexpr int thumbnailWidth = SearchPanelMetrics::resultThumbnail.width();
constexpr int thumbnailHeight = SearchPanelMetrics::resultThumbnail.height();
constexpr int horizontalPadding = int(design::Spacing::md);
constexpr int verticalPadding = int(SearchPanelMetrics::resultVerticalPadding);
constexpr int columnSpacing = int(SearchPanelMetrics::resultColumnSpacing);
constexpr int minimumGap = int(design::Spacing::sm);
constexpr int textSpacing = int(SearchPanelMetrics::resultLineSpacing);
} // namespace

SearchResultRow::SearchResultRow(store::Screenshot screenshot, QString subtitle, QWidget *parent)
    : QWidget(parent), m_screenshot(std::move(screenshot)), m_subtitle(std::move(subtitle)),
      m_thumbnails(new design::ThumbnailLoader(this))
{
    // Runs once per process, with the first row. It has to come before updateAccessibleName below,
    // which can make Qt create and cache this row's interface.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(rowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    updateAccessibleName();
    // The signal's arguments are dropped: the repaint simply asks the loader again for the image.
    connect(m_thumbnails, &design::ThumbnailLoader::thumbnailReady, this, qOverload<>(&QWidget::update));
}

// Cuts at the last dot only: "a.b.png" gives "a.b", a name without a dot stays whole, and ".png"
// gives an empty text.
QString SearchResultRow::nameText() const
{
    const QString &name = m_screenshot.currentName;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString SearchResultRow::dateText() const
{
    return dayMonthText(m_screenshot.createdAt);
}

void SearchResultRow::setSubtitle(const QString &subtitle)
{
    if (m_subtitle == subtitle)
        return;
    m_subtitle = subtitle;
    updateAccessibleName();
    update();
}

void SearchResultRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateAccessibleName();
    update();
}

void SearchResultRow::updateAccessibleName()
{
    // One element for the whole row.
    setAccessibleName(nameText() + QStringLiteral(", ") + m_subtitle + QStringLiteral(", ") + dateText());
    // The event marks `selected` as changed even when only the subtitle did; clients get the real
    // value from state().
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QSize SearchResultRow::sizeHint() const
{
    return {int(SearchPanelMetrics::resultRowWidth), heightHint()};
}

// Takes the taller of the thumbnail and the two text lines, plus padding above and below. With a
// thumbnail of 40, text of 18 + 2 + 14 = 34 and padding of 6, a row is 52 high. Fonts and spacing
// must stay those of paintEvent, or the lines no longer fit.
int SearchResultRow::heightHint()
{
    const QFont body = design::font(design::TextStyle::body, QFont::Medium);
    const QFont caption = design::font(design::TextStyle::caption);
    const int textHeight = QFontMetrics(body).height() + textSpacing + QFontMetrics(caption).height();
    return std::max(thumbnailHeight, textHeight) + 2 * verticalPadding;
}

QImage SearchResultRow::thumbnail()
{
    // The hash is passed to the loader along with the path; with none, no load starts and the row
    // is painted with a null image.
    if (m_screenshot.contentHash.isEmpty())
        return {};
    return m_thumbnails->thumbnail(QUrl::fromLocalFile(m_screenshot.path), m_screenshot.contentHash,
                                   SearchPanelMetrics::resultThumbnailPixels);
}

void SearchResultRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const design::Look look = design::Look::of(this);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(design::withOpacity(look.accent, design::Opacity::selection));
        p.drawRoundedRect(QRectF(rect()), int(design::Radius::row), int(design::Radius::row));
    }

    const QRect inner =
        rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    // QRect::center() names a pixel, so 0.5 moves to that pixel's middle: top 6 and height 41 give
    // centre 26 and a true middle of 26.5.
    const QRectF thumb(inner.left(), inner.center().y() - thumbnailHeight / 2.0 + 0.5, thumbnailWidth,
                       thumbnailHeight);
    design::paintThumbnail(p, thumb, thumbnail(), design::Radius::selection, look.appearance.scheme);

    const QFont body = design::font(design::TextStyle::body, QFont::Medium);
    const QFont caption = design::font(design::TextStyle::caption);
    const QFontMetrics bodyMetrics(body);
    const QFontMetrics captionMetrics(caption);

    const QString date = dateText();
    const int dateWidth = captionMetrics.horizontalAdvance(date);
    const int textLeft = int(thumb.right()) + columnSpacing;
    // The date gets its full width first and the text column takes what is left: a right edge of
    // 300, a date of 60 and a gap of 8 end the text at 232. In a very narrow row the difference
    // turns negative, hence the clamp to 0 below.
    const int textRight = inner.right() - dateWidth - minimumGap;
    const int textWidth = std::max(0, textRight - textLeft);
    const int textHeight = bodyMetrics.height() + textSpacing + captionMetrics.height();
    const int top = inner.center().y() - textHeight / 2 + 1;

    p.setPen(look.ink);
    p.setFont(body);
    p.drawText(QRect(textLeft, top, textWidth, bodyMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               bodyMetrics.elidedText(nameText(), Qt::ElideRight, textWidth));
    p.setPen(look.secondary);
    p.setFont(caption);
    // Only the painted copy loses its tabs; m_subtitle and the accessible name keep them.
    const QString line = QString(m_subtitle).replace(QLatin1Char('\t'), QLatin1Char(' '));
    p.drawText(QRect(textLeft, top + bodyMetrics.height() + textSpacing, textWidth, captionMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, captionMetrics.elidedText(line, Qt::ElideRight, textWidth));
    p.drawText(QRect(inner.right() - dateWidth, inner.top(), dateWidth, inner.height()),
               Qt::AlignRight | Qt::AlignVCenter, date);
}

// The caller owns the new object; in mouseMoveEvent QDrag takes it over. The disk is checked at
// each call, and a folder at that path yields no URL either.
QMimeData *SearchResultRow::dragData(const store::Screenshot &screenshot)
{
    auto *data = new QMimeData;
    if (QFileInfo(screenshot.path).isFile())
        data->setUrls({QUrl::fromLocalFile(screenshot.path)});
    return data;
}

void SearchResultRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_pressAt = event->position().toPoint();
}

void SearchResultRow::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: with a threshold of 10, a move of 6 right and 4 down
    // already starts the drag.
    if (!m_pressed ||
        (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, which runs its own event loop until the drop: later moves then start no
    // second drag, and a release emits no click.
    m_pressed = false;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData(m_screenshot));
    // A thumbnail that is not loaded yet leaves the drag without a picture, but the drag still
    // goes ahead.
    if (const QImage image = thumbnail(); !image.isNull())
        drag->setPixmap(QPixmap::fromImage(
            image.scaled(thumbnailWidth, thumbnailHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    drag->exec(Qt::CopyAction);
}

void SearchResultRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // Releasing outside the row cancels the click. The signal comes last, so nothing of the row is
    // read after its receivers have run.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT activated();
}

void SearchResultRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace screens
