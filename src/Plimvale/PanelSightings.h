#pragma once

#include <QObject>
#include <QRect>

#include <functional>
#include <memory>

class QScreen;
class QWidget;

namespace pipeline {
class OwnPanels;
}

namespace shell {

// Tells the pipeline where and when the app's own panels show (the naming
// capsule and the tray popover), so a capture taken meanwhile is read
// without them: it follows their windows' showing, moving and hiding through
// an application-wide event filter. `panels` names the panels' windows as
// they are now (either may not exist yet). Main thread only.
class PanelSightings : public QObject {
public:
    PanelSightings(std::shared_ptr<pipeline::OwnPanels> record, std::function<QList<QWidget *>()> panels,
                   QObject *parent = nullptr);

    // `logical` (Qt's scaled pixels, on `screen`) in the screen's own pixels,
    // where screen captures measure: QT_SCALE_FACTOR and the desktop's scale
    // multiply sizes and offsets from the screen's origin, which stays put.
    static QRect inScreenPixels(const QRect &logical, const QScreen &screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report(QWidget &panel, bool showing);

    std::shared_ptr<pipeline::OwnPanels> m_record;
    std::function<QList<QWidget *>()> m_panels;
};

} // namespace shell
