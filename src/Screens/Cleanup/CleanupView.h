#pragma once

#include "Store/Records.h"

#include <QDateTime>
#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

namespace appcore {
class LibraryModel;
}

namespace indexer {
class ThumbnailCache;
}

namespace screens {

class GlassButton;
class LibraryActions;
class LibraryEmptyState;
class LibraryGridModel;
class LibraryGridView;

// The cleanup screen: the screenshots not opened for 30 days as cards that
// start out selected; a click keeps a card, Keep All keeps every one, and the
// footer moves the rest to the Trash through the actions.
class CleanupView : public QWidget {
    Q_OBJECT

public:
    CleanupView(LibraryActions *actions, const QDateTime &now, indexer::ThumbnailCache *thumbnails,
                QWidget *parent = nullptr);

    bool showsEmptyState() const;
    QString headerText() const;
    QString summaryText() const;
    QLabel *summaryLabel() const { return m_summary; }
    QLabel *recoverableLabel() const { return m_recoverable; }
    GlassButton *trashButton() const { return m_trash; }
    QPushButton *keepAllButton() const { return m_keepAll; }
    LibraryGridView *gridView() const { return m_view; }
    LibraryEmptyState *emptyState() const { return m_empty; }

    void keepAll();
    // Keys on the cards, as on the library grid: the arrows move the current
    // card, Space toggles whether it stays.
    bool handleKey(QKeyEvent *event);
    // The date text of a card: day and abbreviated month.
    static QString takenText(const QDateTime &createdAt);
    // Whether the user keeps this candidate; one without an id never is.
    static bool isKept(const appcore::LibraryModel *library, const store::Screenshot &shot);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void makeCurrent(int row);
    void refreshFooter();
    void placeFooter();
    void applyPalette();

    LibraryActions *m_actions;
    LibraryEmptyState *m_empty;
    QWidget *m_content;
    QLabel *m_header;
    QLabel *m_hint;
    LibraryGridModel *m_model;
    LibraryGridView *m_view;
    QWidget *m_footer;
    QLabel *m_summary;
    QLabel *m_recoverable;
    QPushButton *m_keepAll;
    GlassButton *m_trash;
    // The card a left press went down on, until its release.
    int m_pressedRow = -1;
    // The backdrop behind the header, painted once per size and look.
    QImage m_backdrop;
    bool m_backdropDark = false;
    bool m_backdropSolid = false;
};

} // namespace screens
