#pragma once

#include "DesignSystem/ResolvedAppearance.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

class QPainter;

// The painted backdrop behind windows and panels: a pale mist of coloured
// glows in light mode; in dark mode a night gradient with two glows and a
// field of small stars; the plain window colour under reduce transparency.
// Our art "AtmosphereMist" / "AtmosphereNight" goes over it when present.
// Decoration only: it takes no clicks. Put it behind a screen's content:
//
//     auto *backdrop = new design::AtmosphereBackground(design::AtmosphereBackground::Intensity::subtle,
//     this); backdrop->lower(); // and keep it at the screen's size
namespace design {

struct Glow {
    QColor color;
    double opacity;
    QPointF centre; // unit point of the area: (0, 0) top left, (1, 1) bottom right
    double radius;  // where it has faded to nothing, in pixels
};

class AtmosphereBackground : public QWidget {
    Q_OBJECT
public:
    enum class Intensity { full, subtle };

    explicit AtmosphereBackground(Intensity intensity, QWidget *parent = nullptr);
    Intensity intensity() const { return m_intensity; }

    // The glows of each mist, bottom to top, and the night's number of stars.
    static QList<Glow> lightGlows(Intensity intensity);
    static QList<Glow> nightGlows(Intensity intensity);
    static int starCount(Intensity intensity);
    // The art's name for a scheme.
    static QString artName(ColorScheme scheme);

    // Paints the backdrop into `rect`; for views that draw it themselves.
    static void paint(QPainter &painter, const QRectF &rect, Intensity intensity,
                      const ResolvedAppearance &appearance);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Intensity m_intensity;
};

} // namespace design
