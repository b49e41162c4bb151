#pragma once

#include <QWidget>

class QPainter;

// The small capsules of the cards: a screenshot's category, and the mark of
// kept-out sensitive values. 20 px high, 7 px of padding each side. Views
// that paint their cards themselves (the library grid) draw them with the
// same static paint functions the widgets use, so both look the same.
namespace design {

struct ResolvedAppearance;

// The category's text with every word capitalized ("receipt" → "Receipt"),
// in white on clear glass.
class CategoryBadge : public QWidget {
    Q_OBJECT
public:
    explicit CategoryBadge(const QString &text, QWidget *parent = nullptr);

    QString shownText() const { return m_text; }
    QSize sizeHint() const override;
    // First letter of each word upper case, the rest lower case.
    static QString capitalized(const QString &text);
    // The size of the badge showing `shownText` (already capitalized).
    static QSize sizeFor(const QString &shownText);
    // Paints the badge showing `shownText` into `rect` (of sizeFor's size).
    static void paint(QPainter &painter, const QRectF &rect, const QString &shownText,
                      const ResolvedAppearance &look);
    // Whether the part `under` (logical pixels) of `backdrop` is so light that
    // white text on the clear glass would not read: the badge then takes the
    // clear material's solid fill instead.
    static bool needsSolidFill(const QImage &backdrop, const QRect &under);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// "Sensitive" with an eye-slash symbol, near-black on orange.
class SensitiveBadge : public QWidget {
    Q_OBJECT
public:
    explicit SensitiveBadge(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    static QSize badgeSize();
    // Paints the badge into `rect` (of badgeSize()).
    static void paint(QPainter &painter, const QRectF &rect, const ResolvedAppearance &look);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace design
