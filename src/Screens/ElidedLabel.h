#pragma once

#include "DesignSystem/Palette.h"

#include <QString>
#include <QWidget>

namespace screens {

// One line of outside text (file names, recognised text), always drawn as
// plain text and shortened to the width it gets, never wrapped.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The text as drawn at the current width.
    QString shownText() const;
    void setStrikeOut(bool on);
    bool strikeOut() const { return m_strikeOut; }
    // Resolved for the widget's scheme at paint time.
    void setColor(const design::DynamicColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Qt::TextElideMode m_mode;
    bool m_strikeOut = false;
    design::DynamicColor m_color = design::PlimColor::ink;
};

} // namespace screens
