#pragma once

#include "Screens/SearchSettingsSymbols.h"

#include <QWidget>

namespace screens {

// A symbol drawn at its size in a colour of the current palette, so it follows
// light and dark. Decorative: it has no accessible name.
class SymbolLabel : public QWidget {
    Q_OBJECT

public:
    enum class Tint { secondary, accent, warning };

    SymbolLabel(SearchSettingsSymbol symbol, Tint tint, int size, QWidget *parent = nullptr);

    SearchSettingsSymbol symbol() const { return m_symbol; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SearchSettingsSymbol m_symbol;
    Tint m_tint;
    int m_size;
};

} // namespace screens
