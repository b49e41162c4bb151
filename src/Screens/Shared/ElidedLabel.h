#pragma once

#include "DesignSystem/Palette.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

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
    // Room above and below the baseline for the font's ink, measured once per font.
    struct LineBox {
        int above = 0;
        int below = 0;
    };
    LineBox lineBox() const;

    QString m_text;
    Qt::TextElideMode m_mode;
    bool m_strikeOut = false;
    design::DynamicColor m_color = design::PlimColor::ink;
    mutable std::optional<QFont> m_measuredFont;
    mutable LineBox m_lineBox;
};

} // namespace screens
