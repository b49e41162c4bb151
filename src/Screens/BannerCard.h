#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace screens {

// One notice on a small card: a symbol, its text (wrapping, plain) and an
// action area on the right.
class BannerCard : public QWidget {
    Q_OBJECT

public:
    BannerCard(const QString &symbol, const QString &text, QWidget *action, QWidget *parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyColors();

    QString m_symbol;
    QLabel *m_icon;
    QLabel *m_text;
};

} // namespace screens
