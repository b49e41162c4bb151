#pragma once

#include "DesignSystem/FocusRing.h"
#include "DesignSystem/Palette.h"

#include <QAbstractButton>
#include <QPainterPath>
#include <QString>

#include <optional>

namespace design {
struct ResolvedAppearance;
}

namespace screens {

// Control glass with the edge light mode needs: light glass is white on the
// white cards it sits on, and its highlight is white too, so without an edge
// a button or field reads as loose text. The dark glass's highlight rims it.
void paintControlGlass(QPainter &painter, const QPainterPath &shape, const design::ResolvedAppearance &look);

// The focus ring of a capsule button, drawn when design::showsFocusRing says
// so: an accent ring along its edge, or,
// on a filled button where the accent would vanish, a ring of the label's
// colour just inside the edge.
void paintFocusRing(QPainter &painter, const QRectF &capsuleBounds, const design::ResolvedAppearance &look,
                    std::optional<QColor> onFill = std::nullopt);

// A titled button drawn as a capsule: the plain glass style, the prominent
// (accent-filled, or tinted) style, or the light-on-dark style of the naming capsule.
class GlassButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { glass, prominent, onDark };
    enum class Size { small, regular };

    GlassButton(const QString &title, Style style, Size size = Size::regular, QWidget *parent = nullptr);

    // A symbol drawn before the title.
    void setSymbol(const QString &symbol);
    // The colour of the prominent style's glass in place of the accent.
    void setTint(const design::DynamicColor &tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int symbolSpace() const;

    Style m_style;
    Size m_size;
    QString m_symbol;
    std::optional<design::DynamicColor> m_tint;
};

} // namespace screens
