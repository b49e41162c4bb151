#pragma once

#include <QTimer>
#include <QWidget>

namespace screens {

// A small spinning progress indicator, `size` points square; it turns only
// while shown and motion is on, so a hidden one costs no timer.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr);
    Spinner(int size, QWidget *parent);
    QSize sizeHint() const override;
    bool isSpinning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace screens
