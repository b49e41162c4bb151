#pragma once

#include <QPointer>
#include <QWidget>

namespace screens {

// The settings in a window of their own, for a window that cannot show them
// in place (the welcome guide). It belongs to that window: the window manager
// keeps it above its owner while the owner is in use. It comes up centred over
// the owner, raised and with the keyboard; Escape or its close button close
// it and give the keyboard back to the owner. Not modal: the owner stays
// usable. A plain window of the dialog type, not a dialog: Return stays with
// the focused control instead of pressing the page's first button.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    // Holds `view` (the settings view, which it takes) for `owner`.
    SettingsWindow(QWidget *view, QWidget *owner);

    QWidget *view() const { return m_view; }
    // Shows the window over its owner, or raises it there when it shows already.
    void showOverOwner();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> m_view;
};

} // namespace screens
