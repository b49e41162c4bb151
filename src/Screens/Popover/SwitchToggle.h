#pragma once

#include <QAbstractButton>

namespace screens {

// A small on/off switch; its accessible name is given by the caller.
class SwitchToggle : public QAbstractButton {
    Q_OBJECT

public:
    explicit SwitchToggle(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace screens
