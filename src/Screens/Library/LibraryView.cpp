/*
 * Puts the library window together and keeps it in step with the models: the sidebar on the left,
 * and on the right a title bar over a stack of pages. build() makes all of it anew whenever the
 * actions announce another library. After that the controls write to the models, and the models'
 * signals lead back to refresh(), which picks the page and the titles, and to syncToolbar(), which
 * sets the buttons. The preview window outlives the rebuilds and follows the URL in the view
 * state.
 */
#include "Screens/Library/LibraryView.h"

#include "AppCore/LibraryModel.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"
#include "Indexer/ThumbnailCache.h"
#include "Screens/BatchRename/BatchRenameView.h"
#include "Screens/Cleanup/CleanupView.h"
#include "Screens/Library/LibraryActions.h"
#include "Screens/Library/LibraryEmptyState.h"
#include "Screens/Library/LibraryGrid.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryMetrics.h"
#include "Screens/Library/LibrarySidebar.h"
#include "Screens/Library/LibrarySymbols.h"
#include "Screens/Library/LibraryTexts.h"
#include "Screens/Library/QuickLookWindow.h"
#include "Screens/Shared/ElidedLabel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace screens {

namespace {

// The theme icon set here is a first one: build() ends by replacing it with a pixmap in the ink
// colour.
QToolButton *toolButton(const QString &symbol, QStringView accessible, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(symbolIcon(symbol));
    button->setAccessibleName(accessible.toString());
    button->setToolTip(accessible.toString());
    button->setAutoRaise(true);
    button->setFixedSize(LibraryMetrics::toolButtonSize);
    return button;
}

// The toolbar's search field asks only for its least width and takes what
// the title bar has left up to its full one: in a small window it gives way
// before the titles are shortened.
class ToolbarSearchField : public QLineEdit {
public:
    // Above the title bar's stretch, which takes only what the field leaves.
    static constexpr int stretch = 255;

    explicit ToolbarSearchField(QWidget *parent) : QLineEdit(parent)
    {
        setMinimumWidth(int(LibraryMetrics::toolbarSearchMinWidth));
        setMaximumWidth(int(LibraryMetrics::toolbarSearchWidth));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Reports the least width as the wanted one, so the layout starts the field there and widens
    // it through its stretch. The height stays that of a normal line edit.
    QSize sizeHint() const override { return {minimumWidth(), QLineEdit::sizeHint().height()}; }
};

} // namespace

// Without a cache of its own the view uses the shared one. The settings factory may be empty;
// buildDetailStack() then puts up a placeholder.
LibraryView::LibraryView(LibraryActions *actions, LibraryClock now, Factory settingsFactory,
                         indexer::ThumbnailCache *thumbnails, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_now(std::move(now)),
      m_settingsFactory(std::move(settingsFactory)),
      m_thumbnails(thumbnails ? thumbnails : &indexer::ThumbnailCache::shared())
{
    // The window keeps its own minimum, bounded by the screen; the view asks
    // only for what its columns need, so on a small screen it fits the window.
    m_quickLook = new QuickLookWindow(this);
    // The user closed the preview, so its URL is cleared to match. The lambda reads m_viewState
    // when it runs, since each build() puts a new one in its place.
    connect(m_quickLook, &QuickLookWindow::closedByUser, this,
            [this] { m_viewState->setPreviewURL(std::nullopt); });
    connect(m_quickLook, &QuickLookWindow::stepRequested, this, &LibraryView::stepPreview);
    // Has to exist before build(), which adds the body to it through layout().
    new QHBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    // A library model replaced at start-up reaches a fresh view at once.
    connect(actions, &LibraryActions::libraryChanged, this, &LibraryView::build);
    build();
}

LibraryView::~LibraryView() = default;

// The order matters: the old widgets go first, the signals are connected once all the new ones
// exist, and only then are the toolbar, the page and the colours set from the models.
void LibraryView::build()
{
    startAfresh();
    QWidget *detail = buildColumns();
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    detailLayout->addWidget(buildTitleBar(detail));
    detailLayout->addWidget(buildDetailStack(detail), 1);
    followModels();

    // A child added to a parent that is already visible stays hidden until it is shown, as happens
    // when the library is replaced later on.
    m_body->show();
    syncToolbar();
    refresh();
    // No event has come in; the null asks only for the colours to be applied to the new widgets.
    changeEvent(nullptr);
}

void LibraryView::startAfresh()
{
    // Takes the sidebar, the title bar and all the pages with it. It goes before the view state,
    // which the grid among those pages was given.
    delete m_body;
    delete m_viewState;
    m_quickLook->dismiss();
    // A new state, so a preview does not carry over from the last library.
    m_viewState = new LibraryViewState(this);
    connect(m_viewState, &LibraryViewState::previewURLChanged, this, &LibraryView::syncPreview);
}

// Returns the right column still empty; build() fills it. The sidebar and the divider have fixed
// widths, so the detail takes all the rest.
QWidget *LibraryView::buildColumns()
{
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto *columns = new QHBoxLayout(m_body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    m_sidebar = new LibrarySidebar(m_actions, m_body);
    columns->addWidget(m_sidebar);
    auto *divider = new QWidget(m_body);
    divider->setFixedWidth(int(design::Stroke::hairline));
    // changeEvent() finds the divider by this name in order to colour it.
    divider->setObjectName(QStringLiteral("sidebarDivider"));
    columns->addWidget(divider);

    auto *detail = new QWidget(m_body);
    detail->setMinimumSize(design::Metrics::detailMinSize);
    columns->addWidget(detail, 1);
    return detail;
}

QWidget *LibraryView::buildTitleBar(QWidget *detail)
{
    auto *bar = new QWidget(detail);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(int(design::Spacing::lg), int(design::Spacing::inset),
                                  int(design::Spacing::md), int(design::Spacing::inset));
    barLayout->setSpacing(int(design::Spacing::sm));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    // In a narrow window the titles are shortened before the toolbar is cut.
    m_titleLabel = new ElidedLabel(QString(), Qt::ElideRight, bar);
    m_titleLabel->setFont(design::Look::title());
    m_subtitleLabel = new ElidedLabel(QString(), Qt::ElideRight, bar);
    m_subtitleLabel->setFont(design::Look::caption());
    m_subtitleLabel->setColor(design::SystemColor::secondary);
    for (ElidedLabel *label : {m_titleLabel, m_subtitleLabel})
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    titles->addWidget(m_titleLabel);
    titles->addWidget(m_subtitleLabel);
    barLayout->addLayout(titles);
    barLayout->addStretch(1);
    barLayout->addWidget(buildToolbar(bar));

    // Added after the stretch and the toolbar, so the field sits at the far right of the bar.
    m_search = new ToolbarSearchField(bar);
    m_search->setPlaceholderText(texts::searchPrompt.toString());
    m_search->setAccessibleName(texts::searchPrompt.toString());
    m_search->setClearButtonEnabled(true);
    barLayout->addWidget(m_search, ToolbarSearchField::stretch);
    return bar;
}

QWidget *LibraryView::buildToolbar(QWidget *bar)
{
    m_toolbar = new QWidget(bar);
    auto *tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(int(design::Spacing::xxs));
    m_small = toolButton(QStringLiteral("square.grid.3x3"), texts::smallThumbnails, m_toolbar);
    m_large = toolButton(QStringLiteral("square.grid.2x2"), texts::largeThumbnails, m_toolbar);
    for (QToolButton *b : {m_small, m_large}) {
        b->setCheckable(true);
        // The picker's help names the picker; each segment is told apart by its label.
        b->setToolTip(texts::thumbnailSize.toString());
        tools->addWidget(b);
    }
    // Exclusive, so that one of the two sizes is pressed and pressing the other releases it.
    auto *sizes = new QButtonGroup(m_toolbar);
    sizes->addButton(m_small);
    sizes->addButton(m_large);
    sizes->setExclusive(true);
    m_toolbar->setAccessibleName(texts::thumbnailSize.toString());
    tools->addSpacing(int(design::Spacing::sm));
    m_inspectorButton = toolButton(QStringLiteral("sidebar.right"), texts::inspector, m_toolbar);
    m_inspectorButton->setText(texts::inspector.toString());
    tools->addWidget(m_inspectorButton);
    return m_toolbar;
}

QWidget *LibraryView::buildDetailStack(QWidget *detail)
{
    m_stack = new QStackedWidget(detail);
    // The factory gets the stack as the parent for its page, and may return null; the placeholder
    // then takes over, so m_settings is never null from here on.
    m_settings = m_settingsFactory ? m_settingsFactory(m_stack) : nullptr;
    if (!m_settings) {
        auto *placeholder = new LibraryEmptyState(m_stack);
        placeholder->setContent(QStringLiteral("gearshape"), texts::settingsPlaceholder.toString(), {});
        m_settings = placeholder;
    }
    m_batch = new BatchRenameView(m_actions, m_thumbnails, m_stack);
    // The clean-up page gets the time of this build, while the grid below gets the clock itself
    // and can ask again.
    m_cleanup = new CleanupView(m_actions, m_now(), m_thumbnails, m_stack);
    m_empty = new LibraryEmptyState(m_stack);
    m_grid = new LibraryGrid(m_actions, m_viewState, m_now, m_thumbnails, m_stack);
    // A braced list in a range loop needs a single element type, hence the casts.
    for (QWidget *w : {m_settings, static_cast<QWidget *>(m_batch), static_cast<QWidget *>(m_cleanup),
                       static_cast<QWidget *>(m_empty), static_cast<QWidget *>(m_grid)})
        m_stack->addWidget(w);
    return m_stack;
}

// Connects to the library and the search of this moment, which the lambdas capture; build() calls
// it again for a new library.
void LibraryView::followModels()
{
    appcore::LibraryModel *library = m_actions->library();
    appcore::SearchModel *search = library->search();
    connect(m_search, &QLineEdit::textChanged, this,
            [search](const QString &text) { search->setQuery(text); });
    connect(search, &appcore::SearchModel::queryChanged, this, [this, search] {
        // The field and the query follow each other. The comparison keeps the user's typing from
        // coming back as a setText(), which would move the cursor to the end.
        if (m_search->text() != search->query())
            m_search->setText(search->query());
        // The query may just have become empty or stopped being so, which can change the page, the
        // titles and the toolbar.
        refresh();
    });
    // A click only writes to the model. The button's look follows in syncToolbar(), so a change
    // made elsewhere shows just as well.
    connect(m_small, &QToolButton::clicked, this, [library] { library->setLargeThumbnails(false); });
    connect(m_large, &QToolButton::clicked, this, [library] { library->setLargeThumbnails(true); });
    connect(m_inspectorButton, &QToolButton::clicked, this,
            [library] { library->setShowInspector(!library->showInspector()); });
    connect(library, &appcore::LibraryModel::largeThumbnailsChanged, this, &LibraryView::syncToolbar);
    connect(library, &appcore::LibraryModel::showInspectorChanged, this, &LibraryView::syncToolbar);
    // The three signals have the same signature, which is what lets one loop connect them.
    for (auto signal : {&appcore::LibraryModel::sectionChanged, &appcore::LibraryModel::itemsChanged,
                        &appcore::LibraryModel::cleanupCandidatesChanged})
        connect(library, signal, this, &LibraryView::refresh);
    connect(search, &appcore::SearchModel::resultsChanged, this, &LibraryView::refresh);
}

bool LibraryView::hasToolbar() const
{
    // isVisible() would also be false while the window itself is not shown; this asks only whether
    // the toolbar has been hidden.
    return !m_toolbar->isHidden();
}

// Works everything out again from the models, so any signal may call it, in any order and more
// than once.
void LibraryView::refresh()
{
    const appcore::LibraryModel *library = m_actions->library();
    const bool searching = library->search()->isActive();
    const qsizetype visible = library->visibleItems().size();
    // The section, whether a search is active and the number of visible items together decide the
    // page; the switch below only carries out the decision.
    m_detail = libraryrules::detail(library->section(), searching, visible);
    switch (m_detail) {
    case LibraryDetail::settings:
        m_stack->setCurrentWidget(m_settings);
        break;
    case LibraryDetail::batch:
        m_stack->setCurrentWidget(m_batch);
        break;
    case LibraryDetail::cleanup:
        m_stack->setCurrentWidget(m_cleanup);
        break;
    case LibraryDetail::noMatch:
        // No match and an empty library share one widget, so its texts are set each time before it
        // is shown.
        m_empty->setContent(QStringLiteral("magnifyingglass"), texts::noMatchTitle.toString(),
                            texts::noMatchMessage.toString());
        m_stack->setCurrentWidget(m_empty);
        break;
    case LibraryDetail::empty:
        m_empty->setContent(QStringLiteral("cloud"), texts::emptyTitle.toString(),
                            texts::emptyMessage.toString());
        m_stack->setCurrentWidget(m_empty);
        break;
    case LibraryDetail::grid:
        m_stack->setCurrentWidget(m_grid);
        break;
    }
    m_toolbar->setVisible(libraryrules::hasToolbar(library->section(), searching));
    const QString title = libraryrules::title(library->section(), searching);
    const QString subtitle = libraryrules::subtitle(library->section(), searching, visible);
    m_titleLabel->setText(title);
    m_subtitleLabel->setText(subtitle);
    // A screen reader names the grid as the window names what it shows.
    m_grid->gridView()->setAccessibleName(title);
    // refresh() runs on many signals, so the change is announced only when a text really differs.
    // The members are updated first, so that a slot finds the new values.
    if (title != m_title || subtitle != m_subtitle) {
        m_title = title;
        m_subtitle = subtitle;
        Q_EMIT titleChanged();
    }
}

void LibraryView::syncToolbar()
{
    const appcore::LibraryModel *library = m_actions->library();
    // The checked button of an exclusive group cannot be unchecked directly, so of these two calls
    // the one passing true does the work and releases the other button. setChecked() does not emit
    // clicked(), so nothing is written back to the model.
    m_large->setChecked(library->largeThumbnails());
    m_small->setChecked(!library->largeThumbnails());
    m_inspectorButton->setToolTip(
        (library->showInspector() ? texts::hideInspector : texts::showInspector).toString());
    m_inspectorButton->setChecked(library->showInspector());
}

// The view state decides: a URL shows that file, and none closes the preview.
void LibraryView::syncPreview()
{
    const auto &url = m_viewState->previewURL();
    if (url)
        m_quickLook->showFile(*url);
    else
        m_quickLook->dismiss();
}

// Moves the grid's selection and lets the preview follow it through the view state. When the
// selection cannot move, or nothing is selected afterwards, the preview stays on its file.
void LibraryView::stepPreview(int delta)
{
    if (m_grid->moveSelection(delta)) {
        if (const auto shot = m_actions->library()->selectedScreenshot())
            m_viewState->setPreviewURL(shot->url());
    }
}

void LibraryView::changeEvent(QEvent *event)
{
    // The null event from build() must not reach the base class; real ones are passed on before
    // being filtered by type.
    if (event)
        QWidget::changeEvent(event);
    if (event && event->type() != QEvent::PaletteChange)
        return;
    const design::Look p = design::Look::of(this);
    QPalette field = m_search->palette();
    field.setColor(QPalette::PlaceholderText, p.secondary);
    m_search->setPalette(field);
    const std::pair<QToolButton *, const char *> icons[] = {
        {m_small, "square.grid.3x3"}, {m_large, "square.grid.2x2"}, {m_inspectorButton, "sidebar.right"}};
    // The ink colour is fixed into the pixels, so the icons have to be drawn again each time the
    // palette changes.
    for (const auto &[button, symbol] : icons)
        button->setIcon(
            QIcon(symbolPixmap(QString::fromLatin1(symbol), LibraryMetrics::toolIconPixels, p.ink)));
    // A plain widget paints no background by itself; it shows the hairline colour only with
    // auto-fill turned on.
    if (auto *divider = m_body->findChild<QWidget *>(QStringLiteral("sidebarDivider"))) {
        QPalette d = divider->palette();
        d.setColor(QPalette::Window, p.hairline);
        divider->setPalette(d);
        divider->setAutoFillBackground(true);
    }
}

void LibraryView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const design::Look p = design::Look::of(this);
    // The whole view first, then the sidebar's column over it. The list in that column is
    // transparent, so the shade painted here is what lies behind its rows.
    painter.fillRect(rect(), p.windowBackground);
    // The sidebar's column is a shade apart from the detail.
    painter.fillRect(QRect(0, 0, LibrarySidebar::width, height()), p.surface);
}

} // namespace screens
