/*
 * A line edit that turns Escape into a cancelled() signal and leaves other keys to QLineEdit.
 */
#include "Screens/Popover/InlineRenameField.h"

#include "DesignSystem/Fonts.h"
#include "Screens/Popover/PopoverTexts.h"

#include <QKeyEvent>

namespace screens {

InlineRenameField::InlineRenameField(const QString &text, QWidget *parent) : QLineEdit(text, parent)
{
    setPlaceholderText(texts::renamePlaceholder.toString());
    setAccessibleName(texts::renameLabel.toString());
    setFont(design::font(design::TextStyle::body));
}

void InlineRenameField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event stops Escape from propagating to parent widgets, which might act on
        // it too.
        event->accept();
        Q_EMIT cancelled();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace screens
