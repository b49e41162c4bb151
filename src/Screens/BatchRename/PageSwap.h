#pragma once

#include "DesignSystem/Animator.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace screens {

// One change of the batch screen's page, drawn over the screen while it
// runs: the page that leaves fades out while shrinking to its scale, the one
// that comes fades in while growing from its own (a scale of 1 is a plain
// fade), both over the screen's backdrop. The screen below already shows the
// new page and the overlay lets clicks through; it deletes itself when done.
// A change of look ends it at once: its pictures show the old one.
class PageSwap : public QWidget {
    Q_OBJECT

public:
    using PaintBackdrop = std::function<void(QPainter &, const QRectF &)>;

    // Grabs `pages` (a child of `host`), runs `change`, grabs it again and
    // animates between the two; returns the overlay, or null when nothing
    // would move (host hidden, time scale 0).
    static PageSwap *run(QWidget *host, QWidget *pages, double leavingScale, double comingScale,
                         const design::Animation &animation, PaintBackdrop backdrop,
                         const std::function<void()> &change);

    double leavingScale() const { return m_leavingScale; }
    double comingScale() const { return m_comingScale; }
    const design::Animator &animator() const { return m_animator; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PageSwap(QWidget *host, QRect pagesArea, QPixmap before, QPixmap after, double leavingScale,
             double comingScale, PaintBackdrop backdrop);

    QRect m_pagesArea;
    QPixmap m_before;
    QPixmap m_after;
    double m_leavingScale;
    double m_comingScale;
    PaintBackdrop m_backdrop;
    QPixmap m_backdropPicture;
    design::Animator m_animator;
};

} // namespace screens
