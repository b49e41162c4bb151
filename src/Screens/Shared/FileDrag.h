#pragma once

#include <QString>

class QMimeData;
class QWidget;

namespace screens {

// What dragging a screenshot out carries: the file's URL when the file can be
// read, else nothing (an empty drag, never a broken one).
QMimeData *screenshotMimeData(const QString &path);

// Runs a copy drag of the screenshot's file from `source`.
void dragScreenshot(QWidget *source, const QString &path);

} // namespace screens
