#pragma once

#include <QWidget>

#include <functional>

namespace shell {

// Whether translucent windows are composited here (X11: a compositing
// manager owns _NET_WM_CM_S<n>; Wayland: always). Without, panels fill opaque.
bool compositingActive();

// The frameless panel of the search panel and the tray popover: stays above
// other windows, closes on Esc or when it loses activation, tells its owner
// when it closes, and hands Ctrl+C to `onCopy` when no text is selected.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    explicit FloatingPanel(const QSize &size, QWidget *parent = nullptr);

    // Replaces the hosted content (the old one is deleted).
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Tried on Ctrl+C when no text is selected; true when it copied.
    std::function<bool()> onCopy;
    // Run after every close.
    std::function<void()> onClose;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_content = nullptr;
    bool m_translucent = false;
};

} // namespace shell
