#pragma once

#include "DesignSystem/Tokens.h"
#include "Screens/Library/LibraryViewState.h"
#include "Store/Records.h"

#include <QWidget>

class QKeyEvent;
class QMenu;

namespace design {
class Animator;
}

namespace indexer {
class ThumbnailCache;
}

namespace screens {

class LibraryActions;
class LibraryCardDelegate;
class LibraryGridModel;
class LibraryGridView;
class LibraryInspector;
class LibraryViewState;

// The browsing area of the library window: the day-grouped grid of the
// visible screenshots and, while the model asks for it, the inspector at its
// right. Keys, clicks, the context menu and drags act on the library model,
// the view state and the actions; nothing here changes a file.
class LibraryGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int inspectorWidth = int(design::Metrics::inspectorWidth);

    LibraryGrid(LibraryActions *actions, LibraryViewState *viewState, LibraryClock now,
                indexer::ThumbnailCache *thumbnails, QWidget *parent = nullptr);

    LibraryGridView *gridView() const { return m_view; }
    LibraryGridModel *gridModel() const { return m_model; }
    LibraryInspector *inspector() const { return m_inspector; }

    // Rebuilds the cards from the library's day groups.
    void refresh();
    // The grid's key handling; false when the key is not the grid's.
    bool handleKey(QKeyEvent *event);
    // Moves the selection through the cards in grid order; false with none.
    bool moveSelection(int delta);
    int columnCount() const;
    // Fills `menu` with the commands of one card.
    void fillContextMenu(QMenu *menu, const store::Screenshot &shot);

private:
    void syncSelection();
    void applyThumbnailSize();
    void applyInspector();
    void placeInspector(double shown);

    LibraryActions *m_actions;
    LibraryViewState *m_viewState;
    LibraryClock m_now;
    LibraryGridModel *m_model;
    LibraryCardDelegate *m_delegate;
    LibraryGridView *m_view;
    QWidget *m_divider;
    LibraryInspector *m_inspector;
    // Slides the inspector in and out: 0 hidden, 1 fully shown.
    design::Animator *m_slide;
};

} // namespace screens
