#pragma once

#include "Store/Records.h"

#include <QDateTime>
#include <QWidget>

class QVBoxLayout;

namespace screens {

class InlineRenameField;
class PopoverView;
class ScreenshotRow;

// One recent rename in the popover: a screenshot row with its age, the
// highlighted row with three actions while the pointer is over it, or an
// inline rename field while it is edited. The popover holds which row is
// hovered and which is edited; the row redraws itself from that on refresh().
class PopoverRow : public QWidget {
    Q_OBJECT

public:
    PopoverRow(const store::Screenshot &shot, const QDateTime &now, PopoverView *view,
               QWidget *parent = nullptr);

    const store::Screenshot &shot() const { return m_shot; }
    // Takes the popover's hovered and edited rows into account.
    void refresh();

    // The screenshot row, or none while editing.
    ScreenshotRow *screenshotRow() const { return m_row; }
    // The rename field, or none while not editing.
    InlineRenameField *renameField() const { return m_field; }

private:
    enum class Mode { none, resting, hovered, editing };

    void showRow(bool hovered);
    void showField();
    void clear();

    store::Screenshot m_shot;
    QDateTime m_now;
    PopoverView *m_view;
    QVBoxLayout *m_layout;
    Mode m_mode = Mode::none;
    ScreenshotRow *m_row = nullptr;
    QWidget *m_editor = nullptr;
    InlineRenameField *m_field = nullptr;
};

} // namespace screens
