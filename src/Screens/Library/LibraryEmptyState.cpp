/*
 * Keeps one empty-state view in a layout without margins and replaces it with a newly built one
 * when its picture, title or message changes.
 */
#include "Screens/Library/LibraryEmptyState.h"

#include "DesignSystem/EmptyStateView.h"

#include <QVBoxLayout>

namespace screens {

LibraryEmptyState::LibraryEmptyState(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void LibraryEmptyState::setContent(const QString &symbol, const QString &title, const QString &message)
{
    // The view is tested too, so the first call builds one even for three empty strings.
    if (m_view && symbol == m_symbol && title == m_title && message == m_message)
        return;
    m_symbol = symbol;
    m_title = title;
    m_message = message;
    delete m_view;
    m_view = new design::EmptyStateView(symbol, title, message, std::nullopt, this);
    layout()->addWidget(m_view);
    setAccessibleName(title);
}

} // namespace screens
