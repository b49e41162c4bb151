#pragma once

#include <QWidget>

class QLabel;

namespace screens {

// A centred empty state: a symbol above a title and a message, all plain text.
class LibraryEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit LibraryEmptyState(QWidget *parent = nullptr);

    void setContent(const QString &symbol, const QString &title, const QString &message);
    QString title() const;
    QString message() const;
    const QString &symbol() const { return m_symbol; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyPalette();

    QString m_symbol;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_message;
};

} // namespace screens
