#pragma once

#include <QAbstractButton>

namespace screens {

// The on/off switch of every screen: a pill whose knob sits right and whose
// track fills with the accent while checked. Its accessible name is the
// setting it switches.
class SwitchButton : public QAbstractButton {
    Q_OBJECT

public:
    // Small in the tray popover's footer, regular in forms.
    enum class Size { small, regular };

    explicit SwitchButton(const QString &accessibleName, Size size = Size::regular,
                          QWidget *parent = nullptr);
    explicit SwitchButton(const QString &accessibleName, QWidget *parent)
        : SwitchButton(accessibleName, Size::regular, parent)
    {
    }

    Size size() const { return m_size; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Size m_size;
};

} // namespace screens
