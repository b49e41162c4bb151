#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

namespace screens {

// The pointer gestures a caller attaches to a row from outside: enter and
// leave, a single or double click, and dragging the screenshot's file out.
// Owned by the row it watches.
class RowGestures : public QObject {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void()> entered;
        std::function<void()> left;
        std::function<void()> clicked;
        std::function<void()> doubleClicked;
        // The file dragged out (an empty drag when it cannot be read).
        QString dragPath;
        bool draggable = false;
    };

    static RowGestures *attach(QWidget *row, Handlers handlers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RowGestures(QWidget *row, Handlers handlers);

    Handlers m_handlers;
    QPoint m_pressAt;
    bool m_pressed = false;
};

} // namespace screens
