#pragma once

#include <QWidget>

namespace design {
class EmptyStateView;
}

namespace screens {

// The design's empty state (picture, title, message), whose content can be
// changed in place.
class LibraryEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit LibraryEmptyState(QWidget *parent = nullptr);

    void setContent(const QString &symbol, const QString &title, const QString &message);
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    const QString &symbol() const { return m_symbol; }

private:
    QString m_symbol;
    QString m_title;
    QString m_message;
    design::EmptyStateView *m_view = nullptr;
};

} // namespace screens
