#pragma once

#include <QString>
#include <QWidget>

namespace screens {

// A centred notice for an empty list: a symbol, a title and a message, all
// plain text; read as one element by assistive technology.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(const QString &symbol, const QString &title, const QString &message,
               QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QString m_title;
    QString m_message;
};

} // namespace screens
