#pragma once

#include "DesignSystem/Animator.h"
#include "DesignSystem/ThumbnailPainting.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Popover/CapsuleState.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QPainter;

namespace indexer {
class ThumbnailCache;
}

namespace screens {

class GlassButton;

// The content of the floating capsule under the tray icon: a small dark pill
// with a moving bar wave while a screenshot is named, a wide pill with the
// thumbnail, the old and new names and Undo after a rename, nothing while
// hidden. It only reads the phase; Undo calls `undo` with the shown record.
// It never takes focus, so Undo is a click (Edit > Undo covers the keyboard).
// The shell frames it 460 x 92 with 6 pixels of top padding.
class NamingCapsuleView : public QWidget {
    Q_OBJECT

public:
    using UndoHandler = std::function<void(const store::Screenshot &)>;

    // `thumbnails` null means the shared cache; it must outlive the view.
    NamingCapsuleView(CapsuleState *state, UndoHandler undo, QWidget *parent = nullptr,
                      indexer::ThumbnailCache *thumbnails = nullptr);

    // Height of bar `index` (0 to 6) for the wave's phase, between 8 and 20.
    static double barHeight(int index, double phase);
    // The bars as drawn now: still at phase 0 under reduce motion.
    QList<double> barHeights() const;
    // Whether the wave's frame timer runs (only while the naming pill shows
    // and motion is allowed).
    bool isWaveRunning() const { return m_frames.isActive(); }
    // Whether a new renamed face waits for its thumbnail before it turns.
    bool isWaitingForThumbnail() const { return m_thumbnailWait.isActive(); }
    // The pill's rectangle as drawn at rest; empty while hidden.
    QRectF pillRect() const;
    QAbstractButton *undoButton() const;
    // The old name as drawn in the renamed pill at the current width.
    QString shownOldName() const;
    QString shownNewName() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Layout {
        QRectF pill;
        QRectF thumbnail;
        QRectF text;
        QRectF button;
    };

    // A renamed face whose thumbnail is not in memory waits for its load to
    // end, at most a quarter of a second, before it turns (showPhase).
    void phaseChanged();
    void endThumbnailWait(const QString &key, int pixelSize);
    void showPhase();
    void updateWave();
    void updateAccessibleName();
    void placeButton();
    QRectF restingPill(const CapsuleState::Phase &phase) const;
    // The scale a phase's pill is drawn at while it enters or leaves, and
    // its rectangle so drawn (empty once it has gone).
    static double faceScale(const CapsuleState::Phase &phase, double progress, bool entering);
    QRectF drawnPill(const CapsuleState::Phase &phase, double progress, bool entering) const;
    void shapeHostWindow();
    double wavePhase() const;
    Layout renamedLayout() const;
    void paintFace(QPainter &painter, const CapsuleState::Phase &phase, double progress, bool entering) const;
    void paintNaming(QPainter &painter, const QRectF &pill) const;
    void paintRenamed(QPainter &painter, const store::Screenshot &shot, const Layout &layout) const;
    // The pill's soft shadow, made once per size and kept.
    QImage shadowImage(const QSizeF &pill, double radius, double opacity) const;
    void paintPill(QPainter &painter, const QRectF &pill, const design::Shadow &shadow) const;

    CapsuleState *m_state;
    UndoHandler m_undo;
    CapsuleState::Phase m_shown = CapsuleState::Phase::hidden();
    std::optional<CapsuleState::Phase> m_leaving;
    design::Animator m_morph;
    QTimer m_frames;
    GlassButton *m_undoButton;
    // Asked while painting; it only starts loads and remembers them.
    mutable design::ThumbnailLoader m_thumbnails;
    QTimer m_thumbnailWait;
    mutable QHash<QString, QImage> m_shadows;
};

} // namespace screens
