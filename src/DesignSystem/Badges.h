#pragma once

#include <QWidget>

// The small capsules of the cards: a screenshot's category, and the mark of
// kept-out sensitive values. 20 px high, 7 px of padding each side.
namespace design {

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

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace design
