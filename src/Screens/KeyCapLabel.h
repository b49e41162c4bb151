#pragma once

#include <QString>
#include <QWidget>

namespace screens {

// A key cap: the key's text, verbatim, on a small rounded control fill.
class KeyCapLabel : public QWidget {
    Q_OBJECT

public:
    explicit KeyCapLabel(QString key, QWidget *parent = nullptr);

    const QString &key() const { return m_key; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont capFont() const;

    QString m_key;
};

} // namespace screens
