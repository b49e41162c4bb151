#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// The views widget-shots can draw, by name. A view is made fresh for each
// shot from an optional state text; `ready` is polled until it answers true
// (an image still loading) before the shot is taken. Screens add their
// entries here as they land.
namespace widgetshots {

struct View {
    QString name;
    QString about;
    QSize size;
    std::function<std::unique_ptr<QWidget>(const QString &state)> make;
    std::function<bool(QWidget &)> ready = {};
};

const std::vector<View> &catalog();
const View *findView(const QString &name);

} // namespace widgetshots
