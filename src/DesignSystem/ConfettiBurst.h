#pragma once

#include "DesignSystem/Palette.h"

#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

// A decorative burst of small coloured pieces from the widget's centre,
// fired by every change of the trigger. Each piece flies along a straight
// line, spins and fades within 1.4 s; the burst is dropped 1.6 s after it
// was fired. Nothing fires under reduce motion. Clicks pass through to the
// widgets below, and its frame timer runs only while pieces fly. Lay it
// over the area to celebrate:
//
//     auto *confetti = new design::ConfettiBurst(0, 34, card);
//     confetti->setGeometry(card->rect());
//     … on success: confetti->setTrigger(confetti->trigger() + 1);
namespace design {

class ConfettiBurst : public QWidget {
    Q_OBJECT
public:
    struct Piece {
        int colorIndex; // into palette(): 0 is the accent, which follows the scheme
        double angle;   // radians; -π/2 is straight up
        double distance;
        double spin; // degrees over the whole flight
        QSizeF size;
        bool round; // a circle of the width; else a rounded rectangle
    };

    // The initial trigger fires nothing.
    ConfettiBurst(int trigger, int pieces, QWidget *parent = nullptr);

    int trigger() const { return m_trigger; }
    void setTrigger(int trigger);

    // The six colours pieces take, for a scheme.
    static QList<QColor> palette(ColorScheme scheme);
    static Piece makePiece(QRandomGenerator &random);
    // Where a piece is at `progress` (0 to 1 of its flight) from the centre.
    static QPointF offset(const Piece &piece, double progress);

    int liveBursts() const { return int(m_bursts.size()); }
    QList<Piece> burstPieces(int index) const { return m_bursts.at(index).pieces; }
    bool isAnimating() const { return m_frames.isActive(); }

Q_SIGNALS:
    void burstRemoved();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Burst {
        quint64 id;
        QList<Piece> pieces;
        QElapsedTimer clock;
        double scale; // the time scale when it was fired
    };
    void fire();
    double progress(const Burst &burst) const;

    int m_trigger;
    int m_pieces;
    quint64 m_nextId = 1;
    QList<Burst> m_bursts;
    QTimer m_frames;
    QRandomGenerator m_random;
};

} // namespace design
