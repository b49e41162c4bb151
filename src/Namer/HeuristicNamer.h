#pragma once

#include "Namer/NamingTypes.h"

namespace namer {

// Names a screenshot without a model: the largest text on screen as title,
// the first web domain in the text as app. Never throws.
class HeuristicNamer final : public ScreenshotNamer {
public:
    NamerKind kind() const override { return NamerKind::heuristic; }
    NamingOutput name(const NamingInput &input) const override;
};

} // namespace namer
