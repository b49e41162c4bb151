#pragma once

#include <QWidget>

namespace screens {

// A small spinning progress indicator, `size` points square. It turns only
// while shown and motion is on; every spinner turns on one shared clock,
// which runs only while some spinner is shown and repaints only those drawn
// since its last turn (those on screen), so a long list of waiting rows costs
// one timer and a flag each, not a repaint each.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr);
    Spinner(int size, QWidget *parent);
    ~Spinner() override;
    QSize sizeHint() const override;
    bool isSpinning() const;
    // Whether it was drawn since the last call: then it is on screen.
    bool takePainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    bool m_painted = false;
};

} // namespace screens
