#pragma once

#include <QAbstractButton>

namespace screens {

// An on/off switch: a pill whose knob sits right and fills with the accent
// while checked. Its accessible name is the setting it switches.
class SwitchButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit SwitchButton(const QString &accessibleName, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace screens
