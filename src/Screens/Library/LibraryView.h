#pragma once

#include "Screens/Library/LibraryViewState.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace indexer {
class ThumbnailCache;
}

namespace screens {

class BatchRenameView;
class CleanupView;
class ElidedLabel;
class LibraryActions;
class LibraryEmptyState;
class LibraryGrid;
class LibrarySidebar;
class QuickLookWindow;

// The library window's root: the sidebar at the left and, by the library's
// section and search, the settings, batch-rename or cleanup screen, an empty
// state or the grid with its inspector. A search field, the thumbnail-size
// picker and the inspector toggle sit above the detail. The view's own state
// (preview, focus request, grid width) starts afresh with each view.
class LibraryView : public QWidget {
    Q_OBJECT

public:
    // Builds the settings screen into the detail column; the lead wires it.
    using Factory = std::function<QWidget *(QWidget *parent)>;

    // `thumbnails` defaults to the shared cache.
    LibraryView(LibraryActions *actions, LibraryClock now, Factory settingsFactory = {},
                indexer::ThumbnailCache *thumbnails = nullptr, QWidget *parent = nullptr);
    ~LibraryView() override;

    LibraryViewState *viewState() const { return m_viewState; }
    LibraryDetail detail() const { return m_detail; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool hasToolbar() const;

    LibrarySidebar *sidebar() const { return m_sidebar; }
    LibraryGrid *grid() const { return m_grid; }
    CleanupView *cleanupView() const { return m_cleanup; }
    BatchRenameView *batchView() const { return m_batch; }
    LibraryEmptyState *emptyState() const { return m_empty; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *smallButton() const { return m_small; }
    QToolButton *largeButton() const { return m_large; }
    QToolButton *inspectorButton() const { return m_inspectorButton; }
    QuickLookWindow *quickLook() const { return m_quickLook; }

Q_SIGNALS:
    // The window's title or subtitle changed.
    void titleChanged();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Builds the view anew, in the steps below, for a fresh library model.
    void build();
    void startAfresh();
    // The sidebar and the detail column beside it; returns the detail column.
    QWidget *buildColumns();
    // Title, subtitle, toolbar and search field over the detail.
    QWidget *buildTitleBar(QWidget *detail);
    QWidget *buildToolbar(QWidget *bar);
    // The screens the detail column switches between.
    QWidget *buildDetailStack(QWidget *detail);
    void followModels();
    void refresh();
    void syncToolbar();
    void syncPreview();
    void stepPreview(int delta);

    LibraryActions *m_actions;
    LibraryClock m_now;
    Factory m_settingsFactory;
    indexer::ThumbnailCache *m_thumbnails;

    LibraryViewState *m_viewState = nullptr;
    QWidget *m_body = nullptr;
    LibrarySidebar *m_sidebar = nullptr;
    ElidedLabel *m_titleLabel = nullptr;
    ElidedLabel *m_subtitleLabel = nullptr;
    QWidget *m_toolbar = nullptr;
    QToolButton *m_small = nullptr;
    QToolButton *m_large = nullptr;
    QToolButton *m_inspectorButton = nullptr;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_settings = nullptr;
    BatchRenameView *m_batch = nullptr;
    CleanupView *m_cleanup = nullptr;
    LibraryEmptyState *m_empty = nullptr;
    LibraryGrid *m_grid = nullptr;
    QuickLookWindow *m_quickLook = nullptr;

    LibraryDetail m_detail = LibraryDetail::grid;
    QString m_title;
    QString m_subtitle;
};

} // namespace screens
