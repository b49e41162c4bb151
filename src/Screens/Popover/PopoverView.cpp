/*
 * Builds the popover as a fixed column of search field, banners, content area and footer, and
 * replaces only the content area when the search model or the state signals a change.
 * wantedContent decides which kind of content applies, and rebuildContent discards the old widgets
 * and calls the add method for that kind. Hover and rename changes take a lighter path: they alter
 * m_hovered or m_editing and then refresh the existing recent rows, which keeps their widgets
 * alive. User actions go out through m_state and its screenshotActions, and their effects come
 * back as signals.
 */
#include "Screens/Popover/PopoverView.h"

#include "AppCore/SearchModel.h"
#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/CapsuleSearchField.h"
#include "DesignSystem/EmptyStateView.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Popover/InlineRenameField.h"
#include "Screens/Popover/PopoverMetrics.h"
#include "Screens/Popover/PopoverRow.h"
#include "Screens/Popover/PopoverState.h"
#include "Screens/Popover/PopoverTexts.h"
#include "Screens/Popover/RowGestures.h"
#include "Screens/Popover/StatusBanners.h"
#include "Screens/Shared/ElidedLabel.h"
#include "Screens/Shared/GlassButton.h"
#include "Screens/Shared/IconButton.h"
#include "Screens/Shared/ScreenshotLabels.h"
#include "Screens/Shared/ScreenshotRow.h"
#include "Screens/Shared/SwitchButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace screens {

namespace {
constexpr int searchLimit = 8;
// Layouts take whole pixels, so the design tokens are cut to int once here.
constexpr int stackSpacing = int(design::Spacing::inset);
constexpr int outerPadding = int(PopoverMetrics::padding);
constexpr int searchHeight = int(design::Metrics::fieldHeight);
constexpr int rowSpacing = int(design::Spacing::xxs);
constexpr int thumbnailSize = int(PopoverMetrics::rowThumbnail);

// A list of rows that shows whole rows only: when they do not all fit, its
// view ends under the last row that does, not a pixel or two into the next.
class WholeRowsArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // Borrowed, not owned: the layout belongs to the list widget inside this area.
    void setRows(QVBoxLayout *rows) { m_rows = rows; }

protected:
    // Adds up row heights and spacing until a row passes the area's height, then turns the
    // leftover strip into a bottom margin. With a height of 100, rows of 44 and spacing 2, the
    // bottoms are 44, 90 and 136, so fits is 90 and the margin is 10. Measuring against height(),
    // the area's own rather than the viewport's, keeps the result the same when the margin itself
    // resizes the viewport.
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        int fits = 0;
        int bottom = 0;
        for (int i = 0; m_rows && i < m_rows->count(); ++i) {
            // The trailing stretch is a layout item without a widget and must not count as a row.
            const QWidget *row = m_rows->itemAt(i)->widget();
            if (!row)
                continue;
            bottom += (bottom > 0 ? m_rows->spacing() : 0) + row->sizeHint().height();
            if (bottom > height())
                break;
            fits = bottom;
        }
        // No margin when all rows fit, nor when even the first one is too tall: fits is then 0 and
        // a margin would hide everything.
        setViewportMargins(0, 0, 0, bottom > height() && fits > 0 ? height() - fits : 0);
    }

private:
    QVBoxLayout *m_rows = nullptr;
};
constexpr int headerPadding = int(design::Spacing::xs);
constexpr int footerSpacing = int(design::Spacing::sm);
} // namespace

// Creates the permanent widgets once; later changes touch only m_content, the banners' own stack
// and the switch. The signals are connected after the initial query is applied, and rebuildContent
// runs last because it needs m_contentLayout and m_search in place.
PopoverView::PopoverView(PopoverState *state, std::function<void()> openLibrary,
                         std::function<void()> openSettings, const QDateTime &now,
                         const QString &initialQuery, std::optional<qint64> initialHovered, QWidget *parent)
    : QWidget(parent), m_state(state), m_openLibrary(std::move(openLibrary)),
      m_openSettings(std::move(openSettings)), m_now(now),
      m_search(state->makeSearchModel(searchLimit, this)), m_hovered(initialHovered),
      m_layout(new QVBoxLayout(this))
{
    // Shorter only where the screen is: the rows then scroll.
    setFixedWidth(design::Metrics::popoverSize.width());
    setMaximumHeight(design::Metrics::popoverSize.height());
    m_layout->setSpacing(stackSpacing);
    m_layout->setContentsMargins(outerPadding, outerPadding, outerPadding, outerPadding);

    m_searchField = new design::CapsuleSearchField(texts::searchPrompt.toString(), searchHeight,
                                                   design::font(design::TextStyle::body), this);
    m_layout->addWidget(m_searchField);
    m_banners = new StatusBanners(state, this);
    m_layout->addWidget(m_banners);
    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(stackSpacing);
    m_layout->addWidget(m_content, 1);
    m_layout->addWidget(makeFooter());

    // textChanged is not connected yet, so the model needs the query set by hand. Doing this
    // before the connections also spares rebuilds during construction.
    if (!initialQuery.isEmpty()) {
        m_searchField->setText(initialQuery);
        m_search->setQuery(initialQuery);
        m_search->runSearch();
    }

    connect(m_searchField, &design::CapsuleSearchField::textChanged, m_search,
            &appcore::SearchModel::setQuery);
    connect(m_searchField->lineEdit(), &QLineEdit::returnPressed, this, &PopoverView::submitSearch);
    // Typing rebuilds only when the kind of content changes, such as from recent rows to search
    // results. Otherwise the old rows stay up until resultsChanged, so the list does not get
    // rebuilt on every key.
    connect(m_search, &appcore::SearchModel::queryChanged, this, [this] {
        if (wantedContent() != m_shown)
            rebuildContent();
    });
    connect(m_search, &appcore::SearchModel::resultsChanged, this, &PopoverView::rebuildContent);
    connect(m_search, &appcore::SearchModel::selectedIndexChanged, this, &PopoverView::rebuildContent);
    connect(state, &PopoverState::recentChanged, this, &PopoverView::rebuildContent);
    connect(state, &PopoverState::foldersChanged, this, &PopoverView::rebuildContent);
    connect(state, &PopoverState::pausedChanged, this, &PopoverView::refreshSwitch);
    rebuildContent();
}

PopoverView::~PopoverView() = default;

// Asks for the full popover size whatever the content is; the height is only a maximum, so a
// layout may still give less.
QSize PopoverView::sizeHint() const
{
    return design::Metrics::popoverSize;
}

// An active search wins over everything else, even with no folders. Without one, the folders
// decide between the recent list and the invitation, so recent screenshots are not shown once the
// last folder is gone.
PopoverView::Content PopoverView::wantedContent() const
{
    if (m_search->isActive())
        return m_search->results().isEmpty() ? Content::noResults : Content::results;
    if (!m_state->folders().isEmpty())
        return m_state->recent().isEmpty() ? Content::recentEmpty : Content::recent;
    return Content::invitation;
}

// Empties the content layout down to its last item, spacers included. Nested widgets such as the
// rows inside a scroll area go with their parent.
void PopoverView::clearContent()
{
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deferred: a click inside it may have caused this rebuild.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over ownership of the item, and deleting it leaves its widget untouched.
        delete item;
    }
    // These lists hold plain pointers. Left filled, refreshRows would call into rows that the
    // event loop has since deleted.
    m_recentRows.clear();
    m_resultRows.clear();
}

// Replaces the whole content, even when the kind stays the same, because the rows are built from a
// snapshot of the data. m_shown is updated here and nowhere else, so content() and the
// queryChanged check describe what is really on screen.
void PopoverView::rebuildContent()
{
    // The edited row's new field takes the keyboard back only from its old one.
    const QWidget *focus = window()->focusWidget();
    // This has to be read before clearContent, since hiding a focused field takes its focus away.
    // With no focused widget the cast gives null and the test ends there.
    const bool editFocused = qobject_cast<const InlineRenameField *>(focus) && m_content->isAncestorOf(focus);
    clearContent();
    m_shown = wantedContent();
    switch (m_shown) {
    case Content::results:
        addResults();
        break;
    case Content::noResults:
        m_contentLayout->addWidget(
            new design::EmptyStateView(QStringLiteral("magnifyingglass"), texts::noMatchTitle.toString(),
                                       texts::noMatchMessage.toString(), std::nullopt, m_content));
        m_contentLayout->addStretch(1);
        break;
    case Content::recent:
    case Content::recentEmpty:
        addRecent(editFocused);
        break;
    case Content::invitation:
        addInvitation();
        break;
    }
}

// Returns an empty column that the caller fills. The caller must end it with a stretch, or a few
// rows would spread over the free height instead of staying at the top.
QVBoxLayout *PopoverView::addRowList()
{
    auto *scroll = new WholeRowsArea(m_content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the bar does not stop scrolling: the wheel still moves the rows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the list follow the viewport's width, so rows fill it and no sideways scrolling is
    // needed.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(rowSpacing);
    // The area takes ownership of the list, which is why it was created without a parent.
    scroll->setWidget(list);
    scroll->setRows(rows);
    // setWidget fills the list's background; the popover's glass must show through.
    list->setAutoFillBackground(false);
    m_contentLayout->addWidget(scroll, 1);
    return rows;
}

// Builds one row per result in the model's order. The highlight is fixed at construction, so a
// change of selectedIndex reaches the screen through a full rebuild.
void PopoverView::addResults()
{
    QVBoxLayout *rows = addRowList();
    const QList<store::Screenshot> results = m_search->results();
    for (qsizetype i = 0; i < results.size(); ++i) {
        const store::Screenshot shot = results[i];
        auto *row = new ScreenshotRow(shot, thumbnailSize, i == m_search->selectedIndex(),
                                      ScreenshotRow::Trailing::date(), m_now);
        // The handler captures its own copy of the screenshot because the results list is gone by
        // the time of a click. Hover and double click are left empty, and RowGestures skips empty
        // handlers.
        RowGestures::attach(row,
                            {.entered = {},
                             .left = {},
                             .clicked = [this, shot] { m_state->screenshotActions().openFromSearch(shot); },
                             .doubleClicked = {},
                             .dragPath = shot.path,
                             .draggable = true});
        rows->addWidget(row);
        m_resultRows.append(row);
    }
    rows->addStretch(1);
}

// Serves both recent and recentEmpty: the header appears in either case, followed by the rows or
// by an empty state. Rows are also recorded in m_recentRows, through which refreshRows and
// beginEdit reach them.
void PopoverView::addRecent(bool editFocused)
{
    auto *header = new ElidedLabel(texts::justRenamed.toString(), Qt::ElideRight, m_content);
    header->setFont(design::font(design::TextStyle::caption, QFont::DemiBold));
    header->setColor(design::SystemColor::secondary);
    auto *headerBox = new QWidget(m_content);
    auto *headerLayout = new QHBoxLayout(headerBox);
    headerLayout->setContentsMargins(headerPadding, 0, headerPadding, 0);
    headerLayout->addWidget(header);
    m_contentLayout->addWidget(headerBox);

    const QList<store::Screenshot> recent = m_state->recent();
    if (recent.isEmpty()) {
        m_contentLayout->addWidget(
            new design::EmptyStateView(QStringLiteral("cloud"), texts::noScreenshotsTitle.toString(),
                                       texts::noScreenshotsMessage.toString(), std::nullopt, m_content));
        m_contentLayout->addStretch(1);
        return;
    }
    // At most five rows, but under several banners they can outgrow the
    // popover: they scroll then rather than squeeze into one another.
    QVBoxLayout *rows = addRowList();
    for (const store::Screenshot &shot : recent) {
        auto *row = new PopoverRow(shot, m_now, this);
        rows->addWidget(row);
        m_recentRows.append(row);
        // Only a row being renamed has a field. Without the editFocused test, a rebuild caused by
        // a new screenshot could pull the keyboard out of the search field.
        if (row->renameField() && editFocused)
            row->renameField()->setFocus();
    }
    rows->addStretch(1);
}

void PopoverView::addInvitation()
{
    m_contentLayout->addWidget(
        new design::EmptyStateView(QStringLiteral("folder.badge.plus"), texts::pickFolderTitle.toString(),
                                   texts::pickFolderMessage.toString(), std::nullopt, m_content));
    auto *choose = new GlassButton(texts::chooseFolder.toString(), GlassButton::Style::prominent,
                                   GlassButton::Size::regular, m_content);
    choose->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Adding a folder can lead to foldersChanged and so to a rebuild that discards this very
    // button, which is why clearContent defers deletion.
    connect(choose, &QAbstractButton::clicked, this, [this] { m_state->addFolder(); });
    m_contentLayout->addWidget(choose);
    m_contentLayout->addStretch(1);
}

// Runs once from the constructor and sets m_switch and m_switchLabel, which refreshSwitch uses
// without a null check.
QWidget *PopoverView::makeFooter()
{
    auto *footer = new QWidget(this);
    // paintEvent finds the footer by this name to place the divider; changing it here alone makes
    // the divider disappear.
    footer->setObjectName(QStringLiteral("footer"));
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, int(design::Spacing::sm), 0, 0);
    layout->setSpacing(footerSpacing);
    m_switch = new SwitchButton(texts::automaticRenaming.toString(), SwitchButton::Size::small, footer);
    // A click leaves the focus in the search field; Tab still reaches it.
    m_switch->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(m_switch);
    m_switchLabel = new QLabel(footer);
    m_switchLabel->setTextFormat(Qt::PlainText);
    m_switchLabel->setFont(design::font(design::TextStyle::callout));
    layout->addWidget(m_switchLabel);
    layout->addStretch(1);
    auto *library = new GlassButton(texts::openLibrary.toString(), GlassButton::Style::glass,
                                    GlassButton::Size::regular, footer);
    library->setSymbol(QStringLiteral("photo.on.rectangle.angled"));
    connect(library, &QAbstractButton::clicked, this, [this] {
        if (m_openLibrary)
            m_openLibrary();
    });
    layout->addWidget(library);
    layout->addWidget(new IconButton(
        QStringLiteral("gearshape"), texts::settings.toString(),
        [this] {
            if (m_openSettings)
                m_openSettings();
        },
        footer));
    // The switch shows renaming as on, the opposite of paused, so the value is negated here and
    // again in refreshSwitch.
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) { m_state->setIsPaused(!on); });
    refreshSwitch();
    return footer;
}

// Copies the paused flag from the state into the switch and its label, so both follow a pause made
// elsewhere, such as by the banner's resume button.
void PopoverView::refreshSwitch()
{
    const bool paused = m_state->isPaused();
    // Without the blocker, setChecked would emit toggled and send the value straight back to
    // setIsPaused.
    const QSignalBlocker blocker(m_switch);
    m_switch->setChecked(!paused);
    m_switchLabel->setText(paused ? texts::paused.toString() : texts::renaming.toString());
    m_switch->update();
}

QString PopoverView::renamingLabel() const
{
    return m_switchLabel->text();
}

// Return ignores the selected index and takes the first result; with no results it does nothing.
void PopoverView::submitSearch()
{
    // Typed just before Return: open the first result of what was typed.
    m_search->flushPendingSearch();
    // Fetched after the flush, since an earlier copy could belong to the previous query.
    const QList<store::Screenshot> results = m_search->results();
    if (!results.isEmpty())
        m_state->screenshotActions().openFromSearch(results.constFirst());
}

// Lets each recent row read hovered, editing and draft again without being recreated. Search
// result rows are not included, as they use none of these.
void PopoverView::refreshRows()
{
    for (PopoverRow *row : std::as_const(m_recentRows))
        row->refresh();
}

// Repeated enters for the same row stop here and cause no refresh.
void PopoverView::rowEntered(std::optional<qint64> id)
{
    if (m_hovered == id)
        return;
    m_hovered = id;
    refreshRows();
}

void PopoverView::rowLeft(std::optional<qint64> id)
{
    // The first test covers a row without an id: two empty optionals compare equal, so the second
    // test alone would let it through to a needless refresh.
    if (!m_hovered || m_hovered != id)
        return;
    m_hovered.reset();
    refreshRows();
}

void PopoverView::openRow(const store::Screenshot &shot)
{
    m_state->screenshotActions().openScreenshot(shot);
}
void PopoverView::undoRow(const store::Screenshot &shot)
{
    m_state->screenshotActions().undoScreenshot(shot);
}
void PopoverView::revealRow(const store::Screenshot &shot)
{
    m_state->screenshotActions().revealInFinder(shot);
}

// The draft and the id are set before refreshRows because the rows read them from here, and the
// fields are looked up only afterwards. Starting on another row simply overwrites the previous
// edit, dropping its draft without renaming.
void PopoverView::beginEdit(const store::Screenshot &shot)
{
    m_draft = nameStem(shot.currentName);
    m_editing = shot.id;
    refreshRows();
    for (PopoverRow *row : std::as_const(m_recentRows))
        if (row->renameField()) {
            row->renameField()->setFocus();
            row->renameField()->selectAll();
        }
}

// Only the row being edited may submit. A second submit of the same edit finds m_editing empty and
// returns, so the rename is not requested twice.
void PopoverView::submitEdit(const store::Screenshot &shot)
{
    if (!m_editing || m_editing != shot.id)
        return;
    m_state->screenshotActions().renameScreenshot(shot, m_draft);
    m_editing.reset();
    refreshRows();
}

// The draft is left as it is, since beginEdit replaces it before the next edit.
void PopoverView::cancelEdit()
{
    m_editing.reset();
    refreshRows();
}

// No refresh is needed: the text is just kept for submitEdit and for a row that is rebuilt during
// the edit.
void PopoverView::setDraft(const QString &text)
{
    m_draft = text;
}

void PopoverView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Typing can start a search as soon as the popover appears.
    m_searchField->setFieldFocus(true);
}

void PopoverView::paintEvent(QPaintEvent *)
{
    const auto look = design::ResolvedAppearance::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The backdrop, its corners following the glass the shell puts around it:
    // square with an edge where the panel cannot blend its corners.
    const QPainterPath outline = design::windowGlassShape(
        this, QRectF(rect()), design::Radius::inner(design::Radius::popover, design::Spacing::md));
    // The clip must cover the backdrop only; restoring drops it before the edge and the divider
    // are drawn.
    painter.save();
    painter.setClipPath(outline);
    design::AtmosphereBackground::paint(painter, QRectF(rect()),
                                        design::AtmosphereBackground::Intensity::subtle, look);
    painter.restore();
    design::paintWindowEdge(painter, outline, this);

    // The divider over the footer's top edge.
    const QWidget *footer = findChild<QWidget *>(QStringLiteral("footer"));
    if (!footer)
        return;
    // Without antialiasing, and with y moved by half a pixel to the pixel's centre, the line stays
    // sharp instead of blurring over two rows.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(look.color(design::PlimColor::hairline), design::Stroke::hairline));
    const int y = footer->geometry().top();
    // QRect::right() is left + width - 1, hence the + 1: a footer at 12 with width 336 has right()
    // 347, and the line ends at 348.
    painter.drawLine(QPointF(footer->geometry().left(), y + 0.5),
                     QPointF(footer->geometry().right() + 1, y + 0.5));
}

} // namespace screens
