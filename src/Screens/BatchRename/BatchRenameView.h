#pragma once

#include "AppCore/BatchRenameModel.h"
#include "DesignSystem/Animator.h"

#include <QList>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLayout;
class QMimeData;
class QPainter;
class QRectF;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace indexer {
class ThumbnailCache;
}

namespace screens {

class BatchDropCard;
class BatchRowColumn;
class BatchRowWidget;
class ElidedLabel;
class LibraryActions;
class PageSwap;

// The batch-rename screen: a drop zone for a folder or image files, the
// preview list of proposed names with its Rename button, and the finished and
// undone screens. Every action is an operation of the batch model (or, for
// Show in Library, of the actions); the screen itself changes no file.
class BatchRenameView : public QWidget {
    Q_OBJECT

public:
    enum class Page { dropZone, preview, finished, undone };

    BatchRenameView(LibraryActions *actions, indexer::ThumbnailCache *thumbnails, QWidget *parent = nullptr);

    Page page() const;
    BatchDropCard *dropCard() const { return m_dropCard; }
    QCheckBox *includeAllBox() const { return m_includeAll; }
    QPushButton *renameButton() const { return m_rename; }
    QString titleText() const;
    // The title line as drawn.
    ElidedLabel *titleLabel() const { return m_title; }
    QString statusText() const;
    QProgressBar *progressBar() const { return m_progress; }
    // The row widgets made so far, by row; none where a row was not yet in view.
    const QList<BatchRowWidget *> &rowWidgets() const { return m_rows; }
    // The widget of the row at `index`, made now when it was not yet.
    BatchRowWidget *rowWidget(qsizetype index) const;
    QString finishedTitle() const;
    // The finished page's title for `renamed` screenshots.
    static QString renamedTitle(qint64 renamed);
    QString finishedFailure() const;
    QString undoneTitle() const;
    QPushButton *button(QStringView text) const;

    // How far a page grows in as it comes (and shrinks as it leaves); 1 fades only.
    static double pageScale(Page page);

    // The status line under the title: naming progress, renaming progress or
    // the count of screenshots and of selected ones.
    static QString statusLine(appcore::BatchRenameModel::Phase::Case phase, qint64 rows, qint64 proposed,
                              qint64 applied, qint64 pending);
    // The local files of a drop, in drop order; other URLs are left out.
    static QList<QUrl> localFiles(const QMimeData *data);
    // The list's title for the rows' folder: its last path component.
    static QString folderTitle(const QUrl &folder);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    // The four pages of the stack, and the three parts of the preview.
    QWidget *buildDropZone();
    QWidget *buildPreview();
    QLayout *buildPreviewHeader();
    QWidget *buildRowList();
    QWidget *buildFooter();
    QWidget *buildFinished();
    QWidget *buildUndone();
    void applyPalette();
    void refresh();
    // Turns to `next`, with the motion of the page that leaves and the one
    // that comes; the swap drawn meanwhile, if any.
    PageSwap *showPage(Page next);
    // Counts the finished page's title up from 0 to `renamed`, once `swap`
    // (if any) has brought the page in.
    void countUpTo(qint64 renamed, PageSwap *swap);
    void paintBackdrop(QPainter &painter, const QRectF &area) const;
    void refreshRows();
    BatchRowWidget *makeRow(qsizetype index, QWidget *holder);
    void refreshRow(qsizetype index);
    // Draws the row at `index` again when the model's row differs from it.
    void showRow(qsizetype index);
    void refreshHeader();

    LibraryActions *m_actions;
    appcore::BatchRenameModel *m_batch;
    indexer::ThumbnailCache *m_thumbnails;

    QStackedWidget *m_stack = nullptr;
    BatchDropCard *m_dropCard = nullptr;
    QCheckBox *m_includeAll = nullptr;
    QWidget *m_preview = nullptr;
    ElidedLabel *m_title = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QToolButton *m_select = nullptr;
    QPushButton *m_startOver = nullptr;
    BatchRowColumn *m_rowColumn = nullptr;
    QList<BatchRowWidget *> m_rows;
    // What each row widget shows, and whether the rows were locked then;
    // none where it must be drawn again.
    QList<std::optional<appcore::BatchRenameModel::Row>> m_shown;
    bool m_shownLocked = false;
    QPushButton *m_rename = nullptr;
    QWidget *m_finished = nullptr;
    QLabel *m_finishedTitle = nullptr;
    QLabel *m_finishedFailure = nullptr;
    design::Animator m_count;
    QWidget *m_undone = nullptr;
    QLabel *m_undoneTitle = nullptr;
    // An Undo All is running.
    bool m_undoing = false;
    // The backdrop as last painted, and what it was painted for.
    struct BackdropKey {
        QSize size;
        qreal ratio = 0;
        bool dark = false;
        bool solid = false;
        bool operator==(const BackdropKey &) const = default;
    };
    mutable BackdropKey m_backdropKey;
    mutable QPixmap m_backdrop;
};

} // namespace screens
