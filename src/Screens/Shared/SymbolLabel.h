#pragma once

#include <QString>
#include <QWidget>

namespace screens {

// One of the design's symbols at its size, in a colour resolved at paint time,
// so it follows light and dark. Decorative: it has no accessible name.
class SymbolLabel : public QWidget {
    Q_OBJECT

public:
    enum class Tint { secondary, accent, warning };

    SymbolLabel(QString symbol, Tint tint, int size, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    Tint m_tint;
    int m_size;
};

} // namespace screens
