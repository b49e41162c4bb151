#pragma once

#include <QWidget>

namespace screens {

// One line of plain text, cut with an ellipsis where it does not fit.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    ElidedLabel(QString text, Qt::TextElideMode mode, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    // The text as drawn at the current width.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Qt::TextElideMode m_mode;
};

} // namespace screens
