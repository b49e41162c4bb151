#pragma once

#include "Screens/Shared/ScreenshotActions.h"
#include "Store/Records.h"

#include <QString>

namespace screens {

// What the search panel asks of the rest of the program. The panel reads and
// moves its query, results and selection on the SearchModel it is given; it
// reads each result's text and acts on a result through here. Main thread only.
class SearchPanelActions {
public:
    virtual ~SearchPanelActions() = default;

    virtual ScreenshotActions &screenshotActions() = 0;
    // The stored recognized text, lines joined by line feeds; empty when none.
    virtual QString recognizedText(const store::Screenshot &screenshot) const = 0;
};

} // namespace screens
