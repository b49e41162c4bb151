#include "Screens/Settings/SettingsWindow.h"

#include "DesignSystem/Tokens.h"
#include "Screens/Settings/SettingsMetrics.h"
#include "Screens/Settings/SettingsTexts.h"
#include "Screens/Shared/OwnedWindow.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace screens {

// Of the dialog type: X window managers keep only those (not plain windows)
// transient for their owner.
SettingsWindow::SettingsWindow(QWidget *view, QWidget *owner) : QWidget(owner, Qt::Dialog), m_view(view)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(settingstexts::windowTitle.toString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    resize(SettingsMetrics::windowSize);
    setMinimumSize(design::Metrics::detailMinSize);
}

void SettingsWindow::showOverOwner()
{
    // Each opening comes up over the owner, wherever that is now.
    if (!isVisible())
        placeOverOwner(*this);
    show();
    raise();
    activateWindow();
}

void SettingsWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The keyboard goes back to the window the settings were opened over.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }
}

} // namespace screens
