#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

namespace screens {

// A round, icon-only button whose one label is both what assistive
// technology reads and its tooltip. The label is shown verbatim.
class IconButton : public QAbstractButton {
    Q_OBJECT

public:
    IconButton(const QString &symbol, const QString &label, std::function<void()> action,
               QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    QString label() const { return m_label; }
    // Only the symbol, no glass: for small secondary actions beside a button.
    void setBorderless(bool on);
    bool isBorderless() const { return m_borderless; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbol;
    QString m_label;
    std::function<void()> m_action;
    bool m_hovered = false;
    bool m_borderless = false;
};

} // namespace screens
