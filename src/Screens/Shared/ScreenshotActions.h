#pragma once

#include "Store/Records.h"

#include <QString>

namespace appcore {
class AppState;
}

namespace screens {

// What every screen may do to one screenshot. Each call returns at once; its
// outcome comes back through the application state's lists and models.
// Main thread only.
class ScreenshotActions {
public:
    virtual ~ScreenshotActions() = default;

    // Opens the file in its default application.
    virtual void openScreenshot(const store::Screenshot &shot) = 0;
    // Opens a search result, counting a search hit.
    virtual void openFromSearch(const store::Screenshot &shot) = 0;
    // Shows the file selected in its folder; counts no hit.
    virtual void revealInFinder(const store::Screenshot &shot) = 0;
    virtual void copyScreenshot(const store::Screenshot &shot) = 0;
    // Copies the recognized text; false when there is none.
    virtual bool copyRecognizedText(const store::Screenshot &shot) = 0;
    // Renames by hand to the typed stem.
    virtual void renameScreenshot(const store::Screenshot &shot, const QString &typedName) = 0;
    virtual void renameScreenshotAgain(const store::Screenshot &shot) = 0;
    virtual void undoScreenshot(const store::Screenshot &shot) = 0;
    virtual void trashScreenshot(const store::Screenshot &shot) = 0;
};

// The actions over the application state, which must outlive them.
class AppStateScreenshotActions final : public ScreenshotActions {
public:
    explicit AppStateScreenshotActions(appcore::AppState &state) : m_state(state) {}

    void openScreenshot(const store::Screenshot &shot) override;
    void openFromSearch(const store::Screenshot &shot) override;
    void revealInFinder(const store::Screenshot &shot) override;
    void copyScreenshot(const store::Screenshot &shot) override;
    bool copyRecognizedText(const store::Screenshot &shot) override;
    void renameScreenshot(const store::Screenshot &shot, const QString &typedName) override;
    void renameScreenshotAgain(const store::Screenshot &shot) override;
    void undoScreenshot(const store::Screenshot &shot) override;
    void trashScreenshot(const store::Screenshot &shot) override;

private:
    appcore::AppState &m_state;
};

} // namespace screens
