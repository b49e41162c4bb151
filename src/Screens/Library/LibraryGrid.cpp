/*
 * Connects the grid view, its model and the inspector to the library: library signals rebuild or
 * restyle the grid, while clicks, keys and menu choices go to the library model, the view state or
 * the screenshot actions. The selection belongs to the library model as an id; syncSelection turns
 * it into the row the view marks. That row depends on the current groups, so the groups have to be
 * set before the selection is synced. The inspector's width follows a slide value between 0 and 1.
 */
#include "Screens/Library/LibraryGrid.h"

#include "AppCore/LibraryModel.h"
#include "DesignSystem/Animator.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Library/LibraryActions.h"
#include "Screens/Library/LibraryCardDelegate.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryInspector.h"
#include "Screens/Library/LibraryTexts.h"
#include "Screens/Library/LibraryViewState.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>

#include <cmath>

namespace screens {

LibraryGrid::LibraryGrid(LibraryActions *actions, LibraryViewState *viewState, LibraryClock now,
                         indexer::ThumbnailCache *thumbnails, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_viewState(viewState), m_now(now),
      m_model(new LibraryGridModel(this)), m_delegate(new LibraryCardDelegate(this)),
      m_view(new LibraryGridView(this)), m_divider(new QWidget(this)),
      m_inspector(new LibraryInspector(actions, viewState, now, thumbnails, this)),
      m_slide(new design::Animator(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    m_divider->setFixedWidth(int(design::Stroke::hairline));
    m_divider->setAutoFillBackground(true);
    layout->addWidget(m_divider);
    m_inspector->setFixedWidth(inspectorWidth);
    layout->addWidget(m_inspector);
    connect(m_slide, &design::Animator::valueChanged, this, &LibraryGrid::placeInspector);

    m_view->setThumbnailCache(thumbnails);
    m_view->setThumbnailGeometry(&LibraryCardDelegate::thumbnailRect);
    m_view->setItemDelegate(m_delegate);
    m_view->setModel(m_model);
    m_view->setCardHeight(&LibraryCardDelegate::cardHeight);
    m_view->setKeyHandler([this](QKeyEvent *event) { return handleKey(event); });

    connect(m_view, &LibraryGridView::widthMeasured, this,
            [this](double width) { m_viewState->setGridWidth(width); });
    // The view emits clicks for rows that rowAt found to be cards, so screenshot(row) is valid
    // here. The ring follows through selectionChanged.
    connect(m_view, &LibraryGridView::clicked, this,
            [this](int row) { m_actions->library()->setSelection(m_model->screenshot(row).id); });
    connect(m_view, &LibraryGridView::doubleClicked, this, [this](int row) {
        // A copy, because opening the screenshot may lead to a refresh that replaces the groups
        // the model's reference points into.
        const store::Screenshot shot = m_model->screenshot(row);
        if (m_actions->library()->search()->isActive())
            m_actions->screenshotActions().openFromSearch(shot);
        else
            m_actions->screenshotActions().openScreenshot(shot);
    });
    connect(m_view, &LibraryGridView::contextMenuRequested, this, [this](int row, const QPoint &pos) {
        QMenu menu(this);
        fillContextMenu(&menu, m_model->screenshot(row));
        menu.exec(pos);
    });

    appcore::LibraryModel *library = m_actions->library();
    connect(library, &appcore::LibraryModel::itemsChanged, this, &LibraryGrid::refresh);
    connect(library, &appcore::LibraryModel::cleanupCandidatesChanged, this, &LibraryGrid::refresh);
    connect(library, &appcore::LibraryModel::sectionChanged, this, &LibraryGrid::refresh);
    connect(library->search(), &appcore::SearchModel::resultsChanged, this, &LibraryGrid::refresh);
    connect(library->search(), &appcore::SearchModel::queryChanged, this, &LibraryGrid::refresh);
    connect(library, &appcore::LibraryModel::selectionChanged, this, &LibraryGrid::syncSelection);
    connect(library, &appcore::LibraryModel::largeThumbnailsChanged, this, &LibraryGrid::applyThumbnailSize);
    connect(library, &appcore::LibraryModel::showInspectorChanged, this, &LibraryGrid::applyInspector);
    // The signals above report later changes; the state the library already has must be applied
    // once by hand.
    applyThumbnailSize();
    placeInspector(m_actions->library()->showInspector() ? 1 : 0);
    refresh();
}

void LibraryGrid::refresh()
{
    // Set before the groups, so that whatever reads a card's spoken text during the reset gets the
    // new reference time.
    m_model->setNow(m_now());
    m_model->setGroups(m_actions->library()->dayGroups());
    // The model reset has just put the view's selected row back to -1; without this call the ring
    // would vanish on a refresh.
    syncSelection();
    const design::Look p = design::Look::of(this);
    QPalette dividerPalette = m_divider->palette();
    dividerPalette.setColor(QPalette::Window, p.hairline);
    m_divider->setPalette(dividerPalette);
}

void LibraryGrid::syncSelection()
{
    const auto selection = m_actions->library()->selection();
    // Without a selection, or with a selected id that has no card in the current groups, the row
    // is -1 and no ring shows.
    m_view->setSelectedRow(selection ? m_model->rowOfId(*selection) : -1);
}

void LibraryGrid::applyThumbnailSize()
{
    m_view->setColumns(libraryrules::libraryColumns(m_actions->library()->largeThumbnails()));
}

void LibraryGrid::applyInspector()
{
    // The same ease-out under reduce motion: the grid narrows as it slides in.
    const double target = m_actions->library()->showInspector() ? 1 : 0;
    // Starting at the current value lets a slide turn round midway: hidden again at 0.4, it runs
    // from 0.4 to 0 without jumping to 1 first.
    m_slide->start(design::Motion::slide(), m_slide->value(), target);
    placeInspector(m_slide->value());
}

void LibraryGrid::placeInspector(double shown)
{
    // Shown from the first moment it slides in, so it can take the focus.
    const bool visible = shown > 0 || m_slide->target() == 1;
    m_divider->setVisible(visible);
    m_inspector->setVisible(visible);
    // At 0.5 the inspector takes half its full width, and the layout gives the rest to the grid
    // view.
    m_inspector->setFixedWidth(static_cast<int>(std::lround(inspectorWidth * shown)));
    if (!m_slide->isRunning())
        m_slide->stop(shown);
}

int LibraryGrid::columnCount() const
{
    // Up and Down use this as their step: with 4 columns they pass -4 and 4, counted in flatIds,
    // where day headers have no place.
    return libraryrules::gridColumnCount(m_viewState->gridWidth(), m_actions->library()->largeThumbnails());
}

bool LibraryGrid::moveSelection(int delta)
{
    const auto target =
        libraryrules::moveSelection(m_model->flatIds(), m_actions->library()->selection(), delta);
    // False lets the key go back to the view, which ignores an arrow that moved nothing.
    if (!target)
        return false;
    m_actions->library()->setSelection(target);
    return true;
}

bool LibraryGrid::handleKey(QKeyEvent *event)
{
    appcore::LibraryModel *library = m_actions->library();
    switch (event->key()) {
    case Qt::Key_Space: {
        const auto shot = library->selectedScreenshot();
        // With nothing selected the preview URL is cleared, and the key still counts as handled.
        m_viewState->setPreviewURL(shot ? std::optional<QUrl>(shot->url()) : std::nullopt);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The focus request is in the view state before the inspector is shown, so it is already
        // there when the inspector appears.
        m_viewState->setRenameFocus(true);
        library->setShowInspector(true);
        return true;
    case Qt::Key_Left:
        return moveSelection(-1);
    case Qt::Key_Right:
        return moveSelection(1);
    case Qt::Key_Up:
        return moveSelection(-columnCount());
    case Qt::Key_Down:
        return moveSelection(columnCount());
    default:
        return false;
    }
}

void LibraryGrid::fillContextMenu(QMenu *menu, const store::Screenshot &shot)
{
    // The commands hold their own copies of the screenshot: the reference passed in can point into
    // the grid model, which may be reset while the menu is open.
    const auto add = [&](QStringView title, std::function<void()> run) {
        QAction *action = menu->addAction(title.toString());
        connect(action, &QAction::triggered, this, std::move(run));
        return action;
    };
    ScreenshotActions *act = &m_actions->screenshotActions();
    add(texts::menuOpen, [act, shot] { act->openScreenshot(shot); });
    add(texts::menuQuickLook, [this, shot] { m_viewState->setPreviewURL(shot.url()); });
    add(texts::menuShowInFolder, [act, shot] { act->revealInFinder(shot); });
    add(texts::menuCopyImage, [act, shot] { act->copyScreenshot(shot); });
    add(texts::menuCopyText, [act, shot] { act->copyRecognizedText(shot); });
    menu->addSeparator();
    add(texts::menuRenameAgain, [act, shot] { act->renameScreenshotAgain(shot); });
    if (shot.status == store::ScreenshotStatus::named ||
        shot.status == store::ScreenshotStatus::fallbackNamed)
        add(texts::menuUndoRename, [act, shot] { act->undoScreenshot(shot); });
    menu->addSeparator();
    add(texts::menuMoveToTrash, [act, shot] { act->trashScreenshot(shot); });
}

} // namespace screens
