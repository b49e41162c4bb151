#pragma once

#include <QRegion>

class QWindow;

// What the app's floating panels ask of the window manager (X11; elsewhere
// these do nothing and answer false). Main thread only.
namespace platform::windowhints {

// Keeps `window` out of task lists and pagers (_NET_WM_STATE_SKIP_TASKBAR and
// _SKIP_PAGER). A window manager drops the state of a window it unmaps, so
// call it before every show; on a shown window it asks the manager instead.
void keepOutOfTaskbar(QWindow *window);

// Whether the window manager blurs what lies behind a window that asks for it:
// a compositor that offers it announces _KDE_NET_WM_BLUR_BEHIND_REGION on the
// root window.
bool blurBehindAvailable();

// Asks for the pixels behind `region` of `window` (in its own logical
// coordinates) to be blurred; an empty region asks for none. Answers whether
// the manager takes such requests, so whether the backdrop will be blurred.
bool setBlurBehind(QWindow *window, const QRegion &region);

} // namespace platform::windowhints
