#pragma once

#include "Namer/NamingTypes.h"

namespace namer {

// Names a screenshot without a model: the line a person names it by (the
// largest text on screen, or its window's title) as title, without stray
// marks at its ends, the first web domain in the text as app. Never throws.
class HeuristicNamer final : public ScreenshotNamer {
public:
    NamerKind kind() const override { return NamerKind::heuristic; }
    NamingOutput name(const NamingInput &input) const override;
};

// A title without the marks that stood beside its line (a gutter's or a
// frame's bar, a bullet, a lone dash or symbol) at its ends: its first and
// last words that hold no letter or digit, and such marks glued to them.
QString withoutStrayEnds(const QString &title);

} // namespace namer
