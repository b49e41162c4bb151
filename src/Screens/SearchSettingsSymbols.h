#pragma once

#include <QColor>
#include <QPixmap>

namespace screens {

// The small line symbols of the search panel and the settings pages, drawn
// in one stroke style so they look alike on every desktop theme.
enum class SearchSettingsSymbol { magnifier, folder, warning, minusCircle, lockShield, eyeSlash };

QPixmap symbolPixmap(SearchSettingsSymbol symbol, const QColor &colour, int size, qreal devicePixelRatio);

} // namespace screens
