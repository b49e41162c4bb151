/*
 * Shows the batch model as one of four stacked pages: the drop zone, the preview list, the
 * finished page and the undone page. Presses and drops become calls on the model, save the one
 * that reveals the library, and the widgets follow the model's signals: a phase change runs
 * refresh(), which picks the page, while list and row changes go to refreshRows() and
 * refreshRow(). Row widgets are made on demand through makeRow(), so m_rows holds null for a row
 * not made yet, and m_shown remembers what each widget last drew. Both lists must be as long as
 * the model's before a row is reached by index.
 */
#include "Screens/BatchRename/BatchRenameView.h"

#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/MascotView.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Platform/WhenDone.h"
#include "Screens/BatchRename/BatchDropCard.h"
#include "Screens/BatchRename/BatchRenameMetrics.h"
#include "Screens/BatchRename/BatchRenameTexts.h"
#include "Screens/BatchRename/BatchRowColumn.h"
#include "Screens/BatchRename/BatchRowWidget.h"
#include "Screens/BatchRename/PageSwap.h"
#include "Screens/Library/LibraryActions.h"
#include "Screens/Shared/ElidedLabel.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace screens {

using Case = appcore::BatchRenameModel::Phase::Case;

namespace {

// Plain text format keeps a text with angle brackets from being read as markup. Wrapping is on, so
// a caller that wants one line has to turn it off again.
QLabel *centredLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

// A page centred in the section; on a window too small for it (a small
// screen at a large scale) it scrolls instead of laying its parts over each
// other, and where it is narrow its sides give way to its column.
class CentredPageScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    // Picks the side margins from the width at hand. The layout's minimum width includes the
    // margins now set, so they are taken off first; otherwise the choice made at the last resize
    // would sway this one. Only the sides change, top and bottom stay at the roomy value.
    void resizeEvent(QResizeEvent *event) override
    {
        // A resize can come before setWidget() has given the area its page, and then there are no
        // margins to set.
        if (QLayout *layout = widget() ? widget()->layout() : nullptr) {
            const QMargins margins = layout->contentsMargins();
            const int column = layout->minimumSize().width() - margins.left() - margins.right();
            const int roomy = int(design::Spacing::xxl);
            // Room kept for a vertical scroll bar, which may yet come.
            const int room = width() - verticalScrollBar()->sizeHint().width();
            const int side = room >= column + 2 * roomy ? roomy : int(design::Spacing::sm);
            layout->setContentsMargins(side, roomy, side, roomy);
        }
        // Runs after the margins are set, so the base class sizes the page with the new ones.
        QScrollArea::resizeEvent(event);
    }
};

// Returns the scroll area for the stack and hands the page's layout out through `layout`. Only the
// stretch above the content is added here; the caller has to end with addStretch(1), or the
// content sits at the bottom instead of in the middle.
QWidget *centredPage(QWidget *parent, QVBoxLayout **layout)
{
    auto *scroll = new CentredPageScroll(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Without a horizontal bar a page that is too wide would be cut off, which is why
    // resizeEvent() lets the sides shrink.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The viewport must not fill itself, as the backdrop is painted by the view beneath it.
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget(scroll);
    auto *outer = new QVBoxLayout(page);
    const int margin = int(design::Spacing::xxl);
    outer->setContentsMargins(margin, margin, margin, margin);
    outer->setSpacing(int(design::Spacing::lg));
    outer->addStretch(1);
    scroll->setWidget(page);
    // setWidget() turns the fill on, which would hide the backdrop.
    page->setAutoFillBackground(false);
    *layout = outer;
    return scroll;
}

// The footer's bar: window glass over the backdrop, so the list scrolling
// under it stays faintly visible.
class BarBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QPainterPath shape;
        // A bar across the window: its rim pushed out past the sides and
        // the bottom, so only its top edge shows.
        constexpr double rim = design::Stroke::glassRim;
        shape.addRect(QRectF(rect()).adjusted(-rim, 0, rim, rim));
        design::paintGlass(painter, shape, design::GlassMaterial::window,
                           design::ResolvedAppearance::of(this));
    }
};

} // namespace

// `actions` must not be null, as the model is read from it in the initialiser list. The widgets
// are built before the model's signals are connected, because the handlers write straight into
// them.
BatchRenameView::BatchRenameView(LibraryActions *actions, indexer::ThumbnailCache *thumbnails,
                                 QWidget *parent)
    : QWidget(parent), m_actions(actions), m_batch(actions->batch()), m_thumbnails(thumbnails)
{
    build();
    connect(m_batch, &appcore::BatchRenameModel::phaseChanged, this, &BatchRenameView::refresh);
    // A new list is drawn whole; a change of one row draws that row alone, so
    // a long pile costs the same per proposal or keystroke as a short one.
    connect(m_batch, &appcore::BatchRenameModel::rowsReplaced, this, &BatchRenameView::refreshRows);
    // Carries the index of the changed row; refreshRow() falls back to the whole list when that
    // index does not fit what the view holds.
    connect(m_batch, &appcore::BatchRenameModel::rowChanged, this, &BatchRenameView::refreshRow);
    // These three touch only the header and footer texts, the progress and the buttons, so no row
    // is looked at.
    for (auto signal :
         {&appcore::BatchRenameModel::proposedChanged, &appcore::BatchRenameModel::appliedCountChanged,
          &appcore::BatchRenameModel::folderChanged})
        connect(m_batch, signal, this, &BatchRenameView::refreshHeader);
    // The value is cut to the target before rounding, so the title cannot pass the real count:
    // with a target of 12, 11.4 shows 11 and 12.7 shows 12, not 13.
    connect(&m_count, &design::Animator::valueChanged, this, [this](double value) {
        m_finishedTitle->setText(renamedTitle(std::llround(std::min(value, m_count.target()))));
    });
    // setChecked() does not emit clicked, so following the model here does not send the value back
    // to it.
    connect(m_batch, &appcore::BatchRenameModel::includeAllImagesChanged, this,
            [this] { m_includeAll->setChecked(m_batch->includeAllImages()); });
    // The model may already be past its first phase when the view is made, and no signal would
    // tell of that.
    refresh();
}

void BatchRenameView::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    // In the order of Page.
    m_stack->addWidget(buildDropZone());
    m_stack->addWidget(buildPreview());
    m_stack->addWidget(buildFinished());
    m_stack->addWidget(buildUndone());
    // Comes last because it searches the finished stack for labels, and its refreshRows() writes
    // into the preview's widgets.
    applyPalette();
}

QWidget *BatchRenameView::buildDropZone()
{
    QVBoxLayout *drop = nullptr;
    QWidget *dropPage = centredPage(m_stack, &drop);
    drop->addWidget(new design::MascotView(design::MascotPose::pliming, int(BatchRenameMetrics::dropMascot),
                                           true, dropPage),
                    0, Qt::AlignHCenter);
    drop->addWidget(centredLabel(batchtexts::dropTitle.toString(), design::Look::title(true), dropPage));
    QLabel *intro = centredLabel(batchtexts::dropIntro.toString(), font(), dropPage);
    intro->setFixedWidth(int(BatchRenameMetrics::columnWidth));
    // A wrapping label can be squeezed below the height its lines need. Pinning the height for the
    // fixed width keeps the intro whole, and a small window scrolls instead.
    intro->setMinimumHeight(intro->heightForWidth(int(BatchRenameMetrics::columnWidth)));
    intro->setForegroundRole(QPalette::PlaceholderText);
    drop->addWidget(intro, 0, Qt::AlignHCenter);
    m_dropCard = new BatchDropCard(dropPage);
    // The card keeps growRoom() free on both sides of itself, so that room is added twice for the
    // drawn card to keep its narrowest width of 360.
    m_dropCard->setMinimumWidth(int(BatchRenameMetrics::dropCardMinWidth) + 2 * BatchDropCard::growRoom());
    drop->addWidget(m_dropCard, 0, Qt::AlignHCenter);
    m_includeAll = new QCheckBox(batchtexts::includeAll.toString(), dropPage);
    m_includeAll->setFont(design::Look::caption());
    m_includeAll->setChecked(m_batch->includeAllImages());
    drop->addWidget(m_includeAll, 0, Qt::AlignHCenter);
    drop->addStretch(1);
    connect(m_dropCard, &BatchDropCard::dropped, this,
            [this](const QList<QUrl> &files) { m_batch->dropItems(files); });
    connect(m_dropCard, &BatchDropCard::chooseFolder, this, [this] { m_batch->chooseFolder(); });
    // Listens to clicked rather than toggled, so only a press by the user reaches the model, not
    // the setChecked() that follows the model.
    connect(m_includeAll, &QCheckBox::clicked, this, [this](bool on) { m_batch->setIncludeAllImages(on); });
    return dropPage;
}

QWidget *BatchRenameView::buildPreview()
{
    // Set before the three builders below run, as they use m_preview as the parent of their
    // widgets.
    m_preview = new QWidget(m_stack);
    auto *preview = new QVBoxLayout(m_preview);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->setSpacing(0);
    preview->addLayout(buildPreviewHeader());
    // The stretch of 1 gives the list all spare height, while header and footer keep their own.
    preview->addWidget(buildRowList(), 1);
    preview->addWidget(buildFooter());
    // Rename is the window's default action while the list shows: Return
    // presses it wherever the focus is (a name field, the sidebar).
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The shortcut belongs to the preview page, and Qt does not fire the shortcuts of a hidden
        // widget, so Return does not start a batch from the other pages.
        auto *shortcut = new QShortcut(QKeySequence(key), m_preview);
        shortcut->setContext(Qt::WindowShortcut);
        // Goes through click(), so key and mouse take the same way to applyBatch(), and a disabled
        // button holds off both.
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_rename->isEnabled())
                m_rename->click();
        });
    }
    return m_preview;
}

// The widgets get m_preview as their parent at once, since a layout does not own widgets. The
// layout itself is returned without a parent and gets one when buildPreview() adds it.
QLayout *BatchRenameView::buildPreviewHeader()
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(int(design::Spacing::lg), int(design::Spacing::md), int(design::Spacing::lg),
                               int(design::Spacing::md));
    header->setSpacing(int(design::Spacing::md));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(int(design::Spacing::xxs));
    // A long folder name ends in an ellipsis at the room the header leaves it.
    m_title = new ElidedLabel(QString(), Qt::ElideRight, m_preview);
    m_title->setFont(design::Look::headline());
    m_status = new QLabel(m_preview);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(design::Look::caption());
    m_status->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(m_title);
    titles->addWidget(m_status);
    header->addLayout(titles);
    header->addStretch(1);
    m_progress = new QProgressBar(m_preview);
    m_progress->setFixedWidth(int(BatchRenameMetrics::progressWidth));
    m_progress->setTextVisible(false);
    header->addWidget(m_progress);
    m_select = new QToolButton(m_preview);
    m_select->setText(batchtexts::select.toString());
    // The button has no action of its own; a press opens the menu straight away.
    m_select->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_select);
    connect(menu->addAction(batchtexts::selectAll.toString()), &QAction::triggered, this,
            [this] { m_batch->setAllIncluded(true); });
    connect(menu->addAction(batchtexts::selectNone.toString()), &QAction::triggered, this,
            [this] { m_batch->setAllIncluded(false); });
    m_select->setMenu(menu);
    header->addWidget(m_select);
    m_startOver = new QPushButton(batchtexts::startOver.toString(), m_preview);
    header->addWidget(m_startOver);
    connect(m_startOver, &QPushButton::clicked, this, [this] { m_batch->startOver(); });
    return header;
}

QWidget *BatchRenameView::buildRowList()
{
    auto *scroll = new QScrollArea(m_preview);
    scroll->setObjectName(QStringLiteral("batchRows"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    m_rowColumn = new BatchRowColumn(scroll);
    // Set before the first setRows() in refreshRows(), so the column can already make rows when it
    // learns how many there are.
    m_rowColumn->setRowMaker([this](qsizetype index, QWidget *holder) { return makeRow(index, holder); });
    scroll->setWidget(m_rowColumn);
    // setWidget() turns the fill back on, which would hide the backdrop.
    m_rowColumn->setAutoFillBackground(false);
    return scroll;
}

QWidget *BatchRenameView::buildFooter()
{
    auto *footerBox = new BarBackground(m_preview);
    footerBox->setObjectName(QStringLiteral("batchFooter"));
    auto *footer = new QHBoxLayout(footerBox);
    const int footerMargin = int(design::Spacing::lg);
    footer->setContentsMargins(footerMargin, footerMargin, footerMargin, footerMargin);
    footer->setSpacing(int(design::Spacing::md));
    QLabel *reassure = centredLabel(batchtexts::reassurance.toString(), design::Look::caption(), footerBox);
    // Undoes the centring and, below, the wrapping that centredLabel() sets, as this text is one
    // line at the left edge.
    reassure->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    reassure->setWordWrap(false);
    reassure->setForegroundRole(QPalette::PlaceholderText);
    footer->addWidget(reassure);
    footer->addStretch(1);
    m_rename = new QPushButton(batchtexts::rename.toString(), footerBox);
    m_rename->setMinimumWidth(int(BatchRenameMetrics::renameMinWidth));
    m_rename->setDefault(true);
    m_rename->setAutoDefault(true);
    footer->addWidget(m_rename);
    connect(m_rename, &QPushButton::clicked, this, [this] { m_batch->applyBatch(); });
    return footerBox;
}

QWidget *BatchRenameView::buildFinished()
{
    QVBoxLayout *done = nullptr;
    m_finished = centredPage(m_stack, &done);
    done->addWidget(new design::MascotView(design::MascotPose::happy, int(BatchRenameMetrics::doneMascot),
                                           true, m_finished),
                    0, Qt::AlignHCenter);
    // Both labels start empty; refresh() fills them from the phase when a batch has finished.
    m_finishedTitle = centredLabel({}, design::Look::title(true), m_finished);
    m_finishedFailure = centredLabel({}, font(), m_finished);
    m_finishedFailure->setForegroundRole(QPalette::PlaceholderText);
    done->addWidget(m_finishedTitle);
    done->addWidget(m_finishedFailure);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(int(design::Spacing::md));
    buttons->addStretch(1);
    auto *undoAll = new QPushButton(batchtexts::undoAll.toString(), m_finished);
    auto *another = new QPushButton(batchtexts::anotherFolder.toString(), m_finished);
    auto *show = new QPushButton(batchtexts::showInLibrary.toString(), m_finished);
    show->setDefault(true);
    for (QPushButton *b : {undoAll, another, show}) {
        b->setObjectName(QStringLiteral("finishedButton"));
        makeLargeButton(b);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    done->addLayout(buttons);
    done->addStretch(1);
    connect(undoAll, &QPushButton::clicked, this, [this] {
        // A second press while the undo runs would undo nothing and report
        // that count over the real one.
        if (m_undoing)
            return;
        m_undoing = true;
        // The result is ignored, because the undone page and its count come with the phase change
        // through refresh(). Clearing the flag lets a later batch be undone from the same button.
        platform::whenDone(m_batch->undoAll(), this, [this](const auto &) { m_undoing = false; });
    });
    connect(another, &QPushButton::clicked, this, [this] { m_batch->startOver(); });
    connect(show, &QPushButton::clicked, this,
            [this] { m_actions->revealLibrary(appcore::LibrarySection::all()); });
    return m_finished;
}

QWidget *BatchRenameView::buildUndone()
{
    QVBoxLayout *undone = nullptr;
    m_undone = centredPage(m_stack, &undone);
    undone->addWidget(new design::MascotView(design::MascotPose::idle, int(BatchRenameMetrics::undoneMascot),
                                             true, m_undone),
                      0, Qt::AlignHCenter);
    // Filled by refresh() with the number of names put back.
    m_undoneTitle = centredLabel({}, design::Look::title(true), m_undone);
    undone->addWidget(m_undoneTitle);
    auto *back = new QPushButton(batchtexts::back.toString(), m_undone);
    back->setDefault(true);
    back->setObjectName(QStringLiteral("undoneButton"));
    makeLargeButton(back);
    undone->addWidget(back, 0, Qt::AlignHCenter);
    undone->addStretch(1);
    connect(back, &QPushButton::clicked, this, [this] { m_batch->startOver(); });
    return m_undone;
}

// applyPalette() sets palettes on labels and rows but not on this view, so it does not bring this
// event about again.
void BatchRenameView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

// Everything above leaves its background unfilled or paints glass, so this one backdrop shows
// behind all the pages.
void BatchRenameView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackdrop(painter, QRectF(rect()));
}

// Hands the current colours down to the labels and rows. Labels inside a row or the drop card are
// passed over: a row is given the view's palette as a whole, and the card looks after its own
// colours.
void BatchRenameView::applyPalette()
{
    const design::Look p = design::Look::of(this);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, p.ink);
    // Labels whose foreground role is PlaceholderText, such as the intro and the status line, take
    // their colour from this entry.
    pal.setColor(QPalette::PlaceholderText, p.secondary);
    for (QLabel *label : m_stack->findChildren<QLabel *>())
        if (!qobject_cast<BatchRowWidget *>(label->parentWidget()) && label->parentWidget() != m_dropCard)
            label->setPalette(pal);
    // Entries are null for rows that have not come into view yet.
    for (BatchRowWidget *row : std::as_const(m_rows))
        if (row)
            row->setPalette(palette());
    // Every row again, in the new colours.
    m_shown.clear();
    // The emptied m_shown no longer matches the row count, so refreshRows() refills it with empty
    // entries, and an empty entry differs from any row.
    refreshRows();
}

// The cast holds only while build() adds the pages in the order of the enum.
BatchRenameView::Page BatchRenameView::page() const
{
    return static_cast<Page>(m_stack->currentIndex());
}

// Brings the widgets in line with the model's phase. Texts and rows are updated before showPage(),
// so the page coming in is already complete when the swap begins.
void BatchRenameView::refresh()
{
    const auto phase = m_batch->phase();
    Page next = Page::dropZone;
    switch (phase.kind) {
    case Case::empty:
        break;
    // These three share the preview page; what tells them apart is the header's text, the progress
    // bar, the buttons and whether the rows are locked.
    case Case::previewing:
    case Case::ready:
    case Case::applying:
        next = Page::preview;
        break;
    case Case::finished:
        m_finishedFailure->setText(batchtexts::failedLine.toString().arg(phase.failed));
        // Hidden rather than left empty, so the label takes no room in the layout when nothing
        // failed.
        m_finishedFailure->setVisible(phase.failed >= 1);
        next = Page::finished;
        break;
    case Case::undone:
        m_undoneTitle->setText(phase.reverted == 1 ? batchtexts::restoredOne.toString()
                                                   : batchtexts::restoredMany.toString().arg(phase.reverted));
        next = Page::undone;
        break;
    }
    refreshRows();
    // The finished page comes in at 0 and counts up once it stands still: a
    // count running under the swap's picture would jump when the picture goes.
    const bool counting = next == Page::finished && page() != Page::finished && phase.renamed > 0 &&
                          !design::ResolvedAppearance::of(this).reduceMotion();
    // Only on the way into the page: a further refresh while it shows must not set a running count
    // back.
    if (next == Page::finished && page() != Page::finished) {
        m_count.stop(counting ? 0 : double(phase.renamed));
        // Set directly, not left to the animator. With 12 renamed the title starts as "Renamed 0
        // screenshots" if a count follows, and reads "Renamed 12 screenshots" at once under reduce
        // motion.
        m_finishedTitle->setText(renamedTitle(counting ? 0 : phase.renamed));
    }
    PageSwap *swap = showPage(next);
    if (counting)
        countUpTo(phase.renamed, swap);
}

// Also used for the steps of the count, so the wording turns singular for the moment the count
// stands at 1.
QString BatchRenameView::renamedTitle(qint64 renamed)
{
    return renamed == 1 ? batchtexts::renamedOne.toString() : batchtexts::renamedMany.toString().arg(renamed);
}

// Starts the count when the swap's animation ends, or at once when there is no swap to wait for.
// `renamed` is captured by value because the start may come long after refresh() has returned.
void BatchRenameView::countUpTo(qint64 renamed, PageSwap *swap)
{
    const auto start = [this, renamed] { m_count.start(design::Motion::countUp(), 0, double(renamed)); };
    if (swap)
        connect(&swap->animator(), &design::Animator::finished, this, start);
    else
        start();
}

// Gives the scale a page leaves or comes in with. Going from the drop zone to the preview scales
// only the drop zone; from the preview to the undone page both stay at 1.
double BatchRenameView::pageScale(Page page)
{
    switch (page) {
    case Page::dropZone:
        return design::Motion::contentScale;
    case Page::finished:
        return design::Motion::contentScaleLarge;
    case Page::preview:
    case Page::undone:
        break;
    }
    return 1; // a plain fade
}

// Turns the stack to `next` with an animated swap and returns it, or null when that page already
// shows, which tells the caller there is nothing to wait for.
PageSwap *BatchRenameView::showPage(Page next)
{
    const Page shown = page();
    // Passed to the swap as a callback; `next` is copied in, so the step stays valid whenever the
    // swap runs it.
    const auto change = [this, next] { m_stack->setCurrentIndex(static_cast<int>(next)); };
    if (next == shown) {
        change();
        return nullptr;
    }
    const bool reduce = design::ResolvedAppearance::of(this).reduceMotion();
    // Under reduce motion the pages only fade, and quicker.
    return PageSwap::run(
        this, m_stack, reduce ? 1 : pageScale(shown), reduce ? 1 : pageScale(next),
        design::Motion::adapt(design::Motion::contentSpring(), reduce),
        [this](QPainter &painter, const QRectF &area) { paintBackdrop(painter, area); }, change);
}

// Used by paintEvent() and by the page swap, so both show the same backdrop. It is const although
// it refills the cached picture.
void BatchRenameView::paintBackdrop(QPainter &painter, const QRectF &area) const
{
    // The backdrop's glows cost a whole frame to paint; they change only with
    // the size and the look, so they are painted once and then copied.
    const design::ResolvedAppearance look = design::ResolvedAppearance::of(this);
    // A painter without a device counts as an ordinary screen with a ratio of 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Has to name everything the picture depends on: a setting left out of the key would leave the
    // old picture on screen after it changed.
    const BackdropKey key{area.size().toSize(), ratio, look.isDark(), look.reduceTransparency()};
    // Only one picture is kept, so asking for another size replaces it.
    if (m_backdrop.isNull() || !(key == m_backdropKey)) {
        m_backdropKey = key;
        // The pixmap is sized in device pixels: 800 by 600 at a ratio of 1.5 makes 1200 by 900.
        // Setting the ratio before the painter opens lets the drawing below work in logical
        // pixels.
        m_backdrop = QPixmap(key.size * ratio);
        m_backdrop.setDevicePixelRatio(ratio);
        m_backdrop.fill(Qt::transparent);
        QPainter cache(&m_backdrop);
        design::AtmosphereBackground::paint(cache, QRectF(QPointF(0, 0), QSizeF(key.size)),
                                            design::AtmosphereBackground::Intensity::subtle, look);
    }
    // The picture is painted from the origin and moved here, so the same one serves an area at any
    // position.
    painter.drawPixmap(area.topLeft(), m_backdrop);
}

void BatchRenameView::refreshRows()
{
    const auto &rows = m_batch->rows();
    // The lock is not part of a model row, so comparing rows would miss it; a change of it
    // therefore empties m_shown and has each made row drawn again.
    const bool locked = m_batch->phase().kind == Case::applying;
    // Only rows that differ from what their widgets show are drawn again.
    if (m_shown.size() != rows.size() || locked != m_shownLocked)
        m_shown = QList<std::optional<appcore::BatchRenameModel::Row>>(rows.size());
    m_shownLocked = locked;
    // A new list of the same length keeps its widgets, and the loop below redraws those whose
    // content differs.
    if (rows.size() != m_rows.size()) {
        // Rows are made as they come into view (each shows its model row when
        // made); every row is as high as the first.
        m_rows = QList<BatchRowWidget *>(rows.size(), nullptr);
        int rowHeight = 0;
        // The probe shows row 0, which an empty list does not have; the height then stays 0. The
        // probe is gone again at the end of the block.
        if (!rows.isEmpty()) {
            // Measured in the column, with the look its rows take there.
            const BatchRowWidget probe(m_batch, 0, m_thumbnails, m_rowColumn);
            rowHeight = probe.rowHeight();
        }
        // Comes after m_rows, m_shown and m_shownLocked are up to date, because makeRow() writes
        // into both lists by index and draws with the lock.
        m_rowColumn->setRows(rows.size(), rowHeight);
    }
    // Cheap for a long list, as showRow() returns at once for a row that is not made or has not
    // changed.
    for (qsizetype i = 0; i < rows.size(); ++i)
        showRow(i);
    refreshHeader();
}

// The column's row maker. The widget has to be in m_rows before showRow() runs, which skips a null
// entry, and the m_shown entry is emptied so that the new widget is drawn even if an earlier one
// showed the same content.
BatchRowWidget *BatchRenameView::makeRow(qsizetype index, QWidget *holder)
{
    auto *row = new BatchRowWidget(m_batch, index, m_thumbnails, holder);
    m_rows[index] = row;
    m_shown[index].reset();
    showRow(index);
    return row;
}

// The cast holds because makeRow() is the column's row maker and returns nothing but
// BatchRowWidget.
BatchRowWidget *BatchRenameView::rowWidget(qsizetype index) const
{
    return static_cast<BatchRowWidget *>(m_rowColumn->row(index));
}

void BatchRenameView::refreshRow(qsizetype index)
{
    // A row signal can reach the view while its lists still have another length. With 4 rows held,
    // a change of row 5 rebuilds the list instead of reading past its end.
    if (index < 0 || index >= m_rows.size() || m_shown.size() != m_rows.size())
        return refreshRows();
    showRow(index);
    refreshHeader();
}

// Draws one row if its widget exists and shows something else. An empty m_shown entry never equals
// a row, so it forces the drawing. The index must be valid for the model and both lists.
void BatchRenameView::showRow(qsizetype index)
{
    const auto &row = m_batch->rows().at(index);
    if (!m_rows.at(index) || m_shown.at(index) == row)
        return;
    m_rows.at(index)->showRow(row, m_shownLocked);
    m_shown[index] = row;
}

void BatchRenameView::refreshHeader()
{
    const auto phase = m_batch->phase().kind;
    const qint64 rows = m_batch->rows().size();
    const qint64 pending = m_batch->pendingCount();
    const auto &folder = m_batch->folder();
    // Loose files have no common folder, so a general title stands in for its name.
    m_title->setText(folder ? folderTitle(*folder) : batchtexts::droppedFiles.toString());
    m_status->setText(statusLine(phase, rows, m_batch->proposed(), m_batch->appliedCount(), pending));
    m_progress->setVisible(phase == Case::previewing);
    // The upper end is at least 1, because QProgressBar takes a range of 0 to 0 as a busy
    // indicator. The range goes before the value, since the bar ignores a value outside its range.
    m_progress->setRange(0, static_cast<int>(std::max<qint64>(rows, 1)));
    m_progress->setValue(static_cast<int>(m_batch->proposed()));
    const bool applying = phase == Case::applying;
    m_select->setEnabled(!applying);
    m_startOver->setEnabled(!applying);
    m_rename->setText(pending > 0 ? batchtexts::renameCount.toString().arg(pending)
                                  : batchtexts::rename.toString());
    // Stays enabled during the preview phase, so names already there can be applied early. The
    // Return shortcut obeys this state too.
    m_rename->setEnabled(pending > 0 && !applying);
}

QString BatchRenameView::statusLine(Case phase, qint64 rows, qint64 proposed, qint64 applied, qint64 pending)
{
    if (phase == Case::previewing)
        return QStringLiteral("Naming %1 of %2\u2026").arg(proposed).arg(rows);
    // Counts against the pending rows, not the whole list: with 5 of 12 selected and 2 done it
    // reads "Renaming 2 of 5".
    if (phase == Case::applying)
        return QStringLiteral("Renaming %1 of %2\u2026").arg(applied).arg(pending);
    // Serves all other phases. One row gives "1 screenshot", 12 give "12 screenshots", and the
    // second placeholder is just the plural ending.
    return QStringLiteral("%1 screenshot%2 \u00b7 %3 selected")
        .arg(rows)
        .arg(rows == 1 ? QString() : QStringLiteral("s"))
        .arg(pending);
}

QString BatchRenameView::folderTitle(const QUrl &folder)
{
    // A folder written with a trailing "/" still has its own name; the root is "/".
    const QString path = QDir::cleanPath(folder.toLocalFile());
    // "/pics/old/" is cleaned to "/pics/old" and gives "old"; uncleaned, its file name would be
    // empty. For "/" the name is empty even so, and the path itself is returned.
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

// Keeps the local files in their given order and leaves out the rest: two files and a web address
// give two. Null data or data without URLs gives an empty list, as does a drag of remote URLs
// alone.
QList<QUrl> BatchRenameView::localFiles(const QMimeData *data)
{
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url);
    return files;
}

QString BatchRenameView::titleText() const
{
    return m_title->text();
}
QString BatchRenameView::statusText() const
{
    return m_status->text();
}
QString BatchRenameView::finishedTitle() const
{
    return m_finishedTitle->text();
}
QString BatchRenameView::finishedFailure() const
{
    // Asks isHidden(), which is true only if the label itself was hidden. isVisible() would also
    // be false whenever another page of the stack is showing.
    return m_finishedFailure->isHidden() ? QString() : m_finishedFailure->text();
}
QString BatchRenameView::undoneTitle() const
{
    return m_undoneTitle->text();
}

// Finds the first push button whose present text matches exactly, on hidden pages too, or null.
// The Rename button carries its count, so with 7 pending it answers to "Rename 7", and Select is a
// tool button, so it is not found here.
QPushButton *BatchRenameView::button(QStringView text) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace screens
