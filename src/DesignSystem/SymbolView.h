#pragma once

#include "DesignSystem/Palette.h"

#include <QWidget>

// One symbol of our set at a fixed size, in a colour of the palette that
// follows the widget's light or dark appearance. Hidden from accessibility:
// the text beside it says what it means.
namespace design {

class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString &name, double pixelSize, const DynamicColor &color, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    void setColor(const DynamicColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    double m_size;
    DynamicColor m_color;
};

} // namespace design
