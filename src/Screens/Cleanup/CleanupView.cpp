/*
 * Shows the library's cleanup candidates in a grid and turns clicks and keys into changes of the
 * library's keep set. The view stores no selection itself: the cards, their accessible texts and
 * the footer's totals are read from the library each time. New candidates go through refresh,
 * which refills the grid model and picks the empty state or the content; a changed keep set goes
 * through refreshFooter, which updates the totals and repaints. The footer floats over the grid
 * outside the layouts, so placeFooter positions it by hand.
 */
#include "Screens/Cleanup/CleanupView.h"

#include "AppCore/LibraryModel.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Cleanup/CleanupCardDelegate.h"
#include "Screens/Cleanup/CleanupMetrics.h"
#include "Screens/Cleanup/CleanupTexts.h"
#include "Screens/Library/LibraryActions.h"
#include "Screens/Library/LibraryEmptyState.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryPainting.h"
#include "Screens/Shared/GlassButton.h"
#include "Screens/Shared/ScreenshotLabels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace screens {

namespace {

// The floating footer's glass capsule, over the grid that scrolls under it.
class FooterBar : public QWidget {
public:
    FooterBar(QWidget *under, QWidget *parent) : QWidget(parent), m_under(under) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Under the bar's middle, so the bar's ends cast less.
        paintSoftShadow(&painter,
                        QRectF(rect()).adjusted(design::Spacing::snug, design::Spacing::xxs,
                                                -design::Spacing::snug, -design::Spacing::inset),
                        height() / 2.0, design::PlimColor::shadow, design::Shadows::footer);
        const QPainterPath shape = design::capsule(QRectF(rect()));
        // The cards' titles and ticks under the bar, blurred, never compete with its text.
        design::paintBlurredBackdrop(painter, shape, this, m_under);
        design::paintGlass(painter, shape, design::GlassMaterial::pane, design::ResolvedAppearance::of(this));
    }

private:
    // Not owned: the grid whose picture is blurred behind the glass, a sibling of the bar.
    QWidget *m_under;
};

} // namespace

// Members are initialised in the order the class declares them, and several take an earlier one as
// parent or argument: m_content before the labels and the grid, m_view before the footer, m_footer
// before its labels and buttons. Reordering the declarations would pass uninitialised pointers.
CleanupView::CleanupView(LibraryActions *actions, const QDateTime &, indexer::ThumbnailCache *thumbnails,
                         QWidget *parent)
    : QWidget(parent), m_actions(actions), m_empty(new LibraryEmptyState(this)), m_content(new QWidget(this)),
      m_header(new QLabel(m_content)), m_hint(new QLabel(m_content)), m_model(new LibraryGridModel(this)),
      m_view(new LibraryGridView(m_content)), m_footer(new FooterBar(m_view, m_content)),
      m_summary(new QLabel(m_footer)), m_recoverable(new QLabel(m_footer)),
      m_keepAll(new QPushButton(cleanuptexts::keepAll.toString(), m_footer)),
      m_trash(new GlassButton(QString(), GlassButton::Style::prominent, GlassButton::Size::regular, m_footer))
{
    // refresh and showsEmptyState cast layout() back to this type without a check, so it has to
    // remain the view's own layout.
    auto *stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_empty);
    stack->addWidget(m_content);
    m_empty->setContent(QStringLiteral("cloud"), cleanuptexts::emptyTitle.toString(),
                        cleanuptexts::emptyMessage.toString());

    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *head = new QVBoxLayout;
    constexpr int padding = int(design::Spacing::lg);
    head->setContentsMargins(padding, padding, padding, int(design::Spacing::md));
    head->setSpacing(int(design::Spacing::xs));
    m_header->setTextFormat(Qt::PlainText);
    m_header->setFont(design::Look::title(true));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setText(cleanuptexts::hint.toString());
    m_hint->setWordWrap(true);
    head->addWidget(m_header);
    head->addWidget(m_hint);
    layout->addLayout(head);
    layout->addWidget(m_view, 1);

    LibraryGridView::Columns columns;
    columns.centred = true;
    // makeCurrent leaves the same room free when it scrolls, so a card moved to by key stops clear
    // of the footer.
    columns.bottomPadding = int(CleanupMetrics::footerRoom);
    m_view->setColumns(columns);
    m_view->setShowsHeaders(false);
    // The header sits on the grid's backdrop, without a seam where the grid begins.
    m_view->setBackdropHost(this);
    m_view->setThumbnailCache(thumbnails);
    // The grid gets the delegate's own geometry functions, here and for the card height below, so
    // its idea of a card agrees with what paint draws.
    m_view->setThumbnailGeometry(&CleanupCardDelegate::thumbnailRect);
    m_view->setItemDelegate(new CleanupCardDelegate(actions->library(), this));
    m_view->setCardHeight(&CleanupCardDelegate::cardHeight);
    m_view->setModel(m_model);
    // Read as the card shows it: the name, whether it stays or goes, and
    // selected while it is to go.
    m_view->setCardAccessibility([this](int row) {
        const store::Screenshot &shot = m_model->screenshot(row);
        const bool kept = isKept(m_actions->library(), shot);
        return LibraryGridView::CardAccessibility{
            nameStem(shot.currentName), (kept ? cleanuptexts::keep : cleanuptexts::trashValue).toString(),
            !kept};
    });
    // A card is a button: it toggles when released over the card it was
    // pressed on, and it is not dragged.
    m_view->viewport()->installEventFilter(this);
    m_view->setKeyHandler([this](QKeyEvent *event) { return handleKey(event); });

    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(int(design::Spacing::xl), 0, int(design::Spacing::md), 0);
    footer->setSpacing(int(design::Spacing::md));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(int(design::Spacing::tight));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(design::font(design::TextStyle::callout, QFont::DemiBold));
    m_recoverable->setTextFormat(Qt::PlainText);
    m_recoverable->setText(cleanuptexts::recoverable.toString());
    m_recoverable->setFont(design::Look::caption());
    // Stretches above and below keep the two lines together in the middle of
    // the bar rather than spread over its height.
    texts->addStretch(1);
    texts->addWidget(m_summary);
    texts->addWidget(m_recoverable);
    texts->addStretch(1);
    footer->addLayout(texts);
    footer->addStretch(1);
    footer->addWidget(m_keepAll);
    // The destructive action: red prominent glass with the trash symbol.
    m_trash->setSymbol(QStringLiteral("trash"));
    m_trash->setTint(design::PlimColor::red);
    footer->addWidget(m_trash);
    // placeFooter reads this height back from the widget to find the bar's top.
    m_footer->setFixedHeight(int(CleanupMetrics::footerHeight));
    connect(m_keepAll, &QPushButton::clicked, this, &CleanupView::keepAll);
    connect(m_trash, &QPushButton::clicked, this, [this] { m_actions->trashCleanupSelection(); });

    appcore::LibraryModel *library = actions->library();
    connect(library, &appcore::LibraryModel::cleanupCandidatesChanged, this, &CleanupView::refresh);
    // A changed keep set skips refresh, so toggling a card does not refill the grid model.
    connect(library, &appcore::LibraryModel::cleanupKeepChanged, this, &CleanupView::refreshFooter);
    // changeEvent reacts to later palette changes; the first colours have to be set here.
    applyPalette();
    refresh();
}

void CleanupView::refresh()
{
    const QList<store::Screenshot> &candidates = m_actions->library()->cleanupCandidates();
    auto *stack = static_cast<QStackedLayout *>(layout());
    stack->setCurrentWidget(candidates.isEmpty() ? static_cast<QWidget *>(m_empty) : m_content);
    // The candidates go in as a single group without a day, since the grid shows no headers. With
    // no candidates the model gets an empty list, not one group without items.
    appcore::ScreenshotDayGroup all;
    all.items = candidates;
    m_model->setGroups(candidates.isEmpty() ? QList<appcore::ScreenshotDayGroup>() : QList{all});
    m_header->setText(cleanuptexts::header.toString().arg(candidates.size()));
    refreshFooter();
    placeFooter();
}

void CleanupView::refreshFooter()
{
    const appcore::LibraryModel *library = m_actions->library();
    const qsizetype selected = library->cleanupSelection().size();
    // SI units count in thousands, with one decimal: 1,500,000 bytes read as 1.5 MB in an English
    // locale.
    const QString size =
        QLocale().formattedDataSize(library->cleanupSelectionSize(), 1, QLocale::DataSizeSIFormat);
    // Each arg() fills the lowest numbered place left, so the count has to come before the size.
    m_summary->setText(cleanuptexts::summary.toString().arg(selected).arg(size));
    m_trash->setText(cleanuptexts::moveToTrash.toString().arg(selected));
    m_trash->setAccessibleName(m_trash->text());
    m_trash->setEnabled(selected > 0);
    // The delegate looks up the keep set while painting, so a repaint is enough to show a toggled
    // card. The model reports no change for it, so the accessible states are announced separately.
    m_view->viewport()->update();
    m_view->announceCardStates();
}

void CleanupView::keepAll()
{
    // The whole set is replaced at once. Toggling card by card would release those already kept. A
    // candidate without an id cannot be in the set and stays selected.
    QSet<qint64> ids;
    for (const store::Screenshot &shot : m_actions->library()->cleanupCandidates())
        if (shot.id)
            ids.insert(*shot.id);
    m_actions->library()->setCleanupKeep(ids);
}

bool CleanupView::showsEmptyState() const
{
    return static_cast<QStackedLayout *>(layout())->currentWidget() == m_empty;
}

QString CleanupView::headerText() const
{
    return m_header->text();
}
QString CleanupView::summaryText() const
{
    return m_summary->text();
}

QString CleanupView::takenText(const QDateTime &createdAt)
{
    // Converted to local time before the date is taken: 23:30 UTC on 4 March is 5 March in a zone
    // two hours ahead.
    return QLocale().toString(createdAt.toLocalTime().date(), QStringLiteral("d MMM"));
}

bool CleanupView::isKept(const appcore::LibraryModel *library, const store::Screenshot &shot)
{
    // The id is optional and must be tested before it is dereferenced.
    return shot.id && library->cleanupKeep().contains(*shot.id);
}

// Returning true keeps an event from the grid's viewport, so the grid's own handling of left
// presses and drags does not run. Other buttons, hovering and the remaining events pass through
// with false.
bool CleanupView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double click in place of a press. Taking it
    // as a press lets two fast clicks toggle twice, which ends in the starting state.
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressedRow = m_view->rowAt(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        // For a move, button() is empty and buttons() tells what is held. Swallowing moves with
        // the left button down is what prevents a drag.
        return static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Cleared before the toggle, so one press serves one release. Pressing on row 3 and
        // releasing over row 4 toggles nothing and leaves -1 behind.
        const int row = std::exchange(m_pressedRow, -1);
        if (row >= 0 && row == m_view->rowAt(mouse->position().toPoint()))
            m_actions->library()->toggleKeep(m_model->screenshot(row));
        return true;
    }
    default:
        return false;
    }
}

// Moves by position in the list of shown rows and translates back to a model row at the end. False
// tells the caller that the key was not used.
bool CleanupView::handleKey(QKeyEvent *event)
{
    const QList<int> rows = m_view->shownRows();
    if (rows.isEmpty())
        return false;
    // -1 when there is no current card or it is not among the shown rows.
    const qsizetype at = rows.indexOf(m_view->selectedRow());
    qsizetype step = 0;
    switch (event->key()) {
    case Qt::Key_Space:
        // Without a current card Space picks the first one and toggles nothing, so the user sees
        // which card the next Space will change.
        if (at < 0)
            makeCurrent(rows.constFirst());
        else
            m_actions->library()->toggleKeep(m_model->screenshot(rows.at(at)));
        return true;
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        // A line up or down is one column count away in the list: with 4 columns, position 5 goes
        // up to 1 and down to 9.
        step = -m_view->columnCount();
        break;
    case Qt::Key_Down:
        step = m_view->columnCount();
        break;
    default:
        return false;
    }
    if (at < 0) {
        makeCurrent(rows.constFirst());
        return true;
    }
    // Left and Right run on across line ends: with 4 columns, Right from position 3 reaches 4, the
    // start of the next line. A step past either end leaves the current card as it is, so Down
    // from position 5 of 7 cards is refused rather than clamped to the last.
    const qsizetype target = at + step;
    if (target < 0 || target >= rows.size())
        return false;
    makeCurrent(rows.at(target));
    return true;
}

void CleanupView::makeCurrent(int row)
{
    m_view->setSelectedRow(row);
    // Scrolled so that the whole card shows.
    const QRect card = m_view->visualRect(row);
    QScrollBar *bar = m_view->verticalScrollBar();
    const int bottomRoom = int(CleanupMetrics::footerRoom);
    // The card's rectangle is in viewport coordinates, so a negative top is the part hidden above.
    // Below, the limit is the viewport less the footer's room: at 600 high it is 504, and a card
    // ending at 540 scrolls by 36 plus the small margin. The scroll bar clamps values beyond its
    // range.
    if (card.top() < 0)
        bar->setValue(bar->value() + card.top() - int(design::Spacing::md));
    else if (card.bottom() > m_view->viewport()->height() - bottomRoom)
        bar->setValue(bar->value() + card.bottom() - (m_view->viewport()->height() - bottomRoom) +
                      int(design::Spacing::md));
}

void CleanupView::paintEvent(QPaintEvent *event)
{
    if (showsEmptyState())
        return;
    const design::ResolvedAppearance look = design::ResolvedAppearance::of(this);
    const qreal dpr = devicePixelRatioF();
    const QSize size = this->size();
    // The size is compared in device pixels, so 800 by 600 at a ratio of 2 needs a picture of 1600
    // by 1200. The null image of a new view fails the test and is painted on first use.
    if (m_backdrop.size() != size * dpr || m_backdrop.devicePixelRatio() != dpr ||
        m_backdropDark != look.isDark() || m_backdropSolid != look.reduceTransparency()) {
        m_backdrop = LibraryGridView::paintedBackdrop(size, dpr, look);
        m_backdropDark = look.isDark();
        m_backdropSolid = look.reduceTransparency();
    }
    QPainter painter(this);
    // The target is in logical pixels and the source in the image's own: at a ratio of 2, an area
    // at (10, 20) sized 100 by 50 is copied from (20, 40) sized 200 by 100.
    painter.drawImage(event->rect(), m_backdrop,
                      QRectF(QPointF(event->rect().topLeft()) * dpr, QSizeF(event->rect().size()) * dpr));
}

void CleanupView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFooter();
}

void CleanupView::placeFooter()
{
    const int margin = int(design::Spacing::md);
    // A view narrower than its two margins gives a width of 0 instead of a negative one.
    const int width = std::max(0, this->width() - 2 * margin);
    // These are coordinates of m_content, which match the view's because the stacked layout has no
    // margins.
    m_footer->setGeometry(margin, height() - margin - m_footer->height(), width, m_footer->height());
    m_footer->raise();
}

void CleanupView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

void CleanupView::applyPalette()
{
    // Colours go to the labels and not to the view's own palette, so a call from changeEvent does
    // not set off another palette change on the view.
    const design::Look p = design::Look::of(this);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, p.ink);
    m_header->setPalette(pal);
    m_summary->setPalette(pal);
    // The header and summary already hold their copies, so the same palette can be reused for the
    // two quieter labels.
    pal.setColor(QPalette::WindowText, p.secondary);
    m_hint->setPalette(pal);
    m_recoverable->setPalette(pal);
}

} // namespace screens
