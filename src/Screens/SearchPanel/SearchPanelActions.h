#pragma once

#include "Store/Records.h"

#include <QString>

namespace screens {

// What the search panel asks of the rest of the program. The panel reads and
// moves its query, results and selection on the SearchModel it is given; every
// other action goes through here. Main thread only.
class SearchPanelActions {
public:
    virtual ~SearchPanelActions() = default;

    // Counts a search hit and opens the file in its default application.
    virtual void openFromSearch(const store::Screenshot &screenshot) = 0;
    // Shows the file selected in the file manager; counts no hit.
    virtual void revealInFinder(const store::Screenshot &screenshot) = 0;
    // The stored recognized text, lines joined by line feeds; empty when none.
    virtual QString recognizedText(const store::Screenshot &screenshot) const = 0;
};

} // namespace screens
