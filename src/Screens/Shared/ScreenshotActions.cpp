/*
 * Forwards each screenshot action unchanged to the application state held by reference, so callers
 * can work against the abstract interface without knowing AppState. Nothing is checked, queued or
 * remembered here, and only copying the recognized text hands a result back.
 */
#include "Screens/Shared/ScreenshotActions.h"

#include "AppCore/AppState.h"

namespace screens {

void AppStateScreenshotActions::openScreenshot(const store::Screenshot &shot)
{
    m_state.openScreenshot(shot);
}
void AppStateScreenshotActions::openFromSearch(const store::Screenshot &shot)
{
    m_state.openFromSearch(shot);
}
void AppStateScreenshotActions::revealInFinder(const store::Screenshot &shot)
{
    m_state.revealInFinder(shot);
}
void AppStateScreenshotActions::copyScreenshot(const store::Screenshot &shot)
{
    m_state.copyScreenshot(shot);
}
bool AppStateScreenshotActions::copyRecognizedText(const store::Screenshot &shot)
{
    return m_state.copyRecognizedText(shot);
}
// The name goes on exactly as typed: this layer neither trims it nor tests it for being empty.
void AppStateScreenshotActions::renameScreenshot(const store::Screenshot &shot, const QString &typedName)
{
    m_state.renameScreenshot(shot, typedName);
}
void AppStateScreenshotActions::renameScreenshotAgain(const store::Screenshot &shot)
{
    m_state.renameScreenshotAgain(shot);
}
void AppStateScreenshotActions::undoScreenshot(const store::Screenshot &shot)
{
    m_state.undoScreenshot(shot);
}
void AppStateScreenshotActions::trashScreenshot(const store::Screenshot &shot)
{
    m_state.trashScreenshot(shot);
}

} // namespace screens
