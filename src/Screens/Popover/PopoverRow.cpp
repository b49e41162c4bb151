/*
 * Switches one row between its faces as the popover's hovered and edited ids change. Gestures and
 * button presses go up to the PopoverView; refresh() then compares the view's ids with this row's
 * own and changes what the new mode needs. Resting and hovered share one ScreenshotRow, while
 * entering or leaving the edit rebuilds the content through clear(). The view is used without a
 * null check and must stay alive as long as the row can call it.
 */
#include "Screens/Popover/PopoverRow.h"

#include "DesignSystem/ThumbnailView.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Popover/InlineRenameField.h"
#include "Screens/Popover/PopoverMetrics.h"
#include "Screens/Popover/PopoverView.h"
#include "Screens/Popover/RowGestures.h"
#include "Screens/Shared/ScreenshotRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace screens {

namespace {
constexpr int thumbnailSize = int(PopoverMetrics::rowThumbnail);
constexpr int editPadding = int(design::Spacing::snug);
} // namespace

PopoverRow::PopoverRow(const store::Screenshot &shot, const QDateTime &now, PopoverView *view,
                       QWidget *parent)
    : QWidget(parent), m_shot(shot), m_now(now), m_view(view), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    const std::optional<qint64> id = shot.id;
    // Hover is watched on the outer widget, which stays in place while the content inside it is
    // swapped.
    RowGestures::attach(this, {.entered = [this, id] { m_view->rowEntered(id); },
                               .left = [this, id] { m_view->rowLeft(id); },
                               .clicked = {},
                               .doubleClicked = {},
                               .dragPath = {},
                               .draggable = false});
    refresh();
}

void PopoverRow::refresh()
{
    // A record without an id never matches; its empty id could otherwise equal an empty editing()
    // or hovered().
    const bool editing = m_shot.id && m_view->editing() == m_shot.id;
    const bool hovered = m_shot.id && m_view->hovered() == m_shot.id;
    const Mode mode = editing ? Mode::editing : hovered ? Mode::hovered : Mode::resting;
    // Keeps a repeated refresh from rebuilding the rename field under the user's cursor.
    if (mode == m_mode)
        return;
    if (mode == Mode::editing) {
        showField();
    } else if (m_row && m_mode != Mode::editing) {
        // Same widget, other face: keeps the row from flickering under the pointer.
        m_row->setHighlighted(hovered);
        m_row->setTrailing(hovered ? ScreenshotRow::Trailing::actions([this] { m_view->undoRow(m_shot); },
                                                                      [this] { m_view->beginEdit(m_shot); },
                                                                      [this] { m_view->revealRow(m_shot); })
                                   : ScreenshotRow::Trailing::age());
    } else {
        showRow(hovered);
    }
    m_mode = mode;
}

void PopoverRow::clear()
{
    for (QWidget *widget : {static_cast<QWidget *>(m_row), m_editor}) {
        if (!widget)
            continue;
        m_layout->removeWidget(widget);
        // Deferred: the click that changed the mode may still be inside it.
        widget->hide();
        widget->deleteLater();
    }
    // The widgets live on until the event loop deletes them, so the pointers are cleared now.
    // m_field is a child of m_editor and goes with it.
    m_row = nullptr;
    m_editor = nullptr;
    m_field = nullptr;
}

void PopoverRow::showRow(bool hovered)
{
    clear();
    // Leaves the editing mode before the refresh below. With m_mode still at editing, that refresh
    // would call showRow again without end instead of highlighting the new row in place.
    m_mode = Mode::resting;
    m_row = new ScreenshotRow(m_shot, thumbnailSize, false, ScreenshotRow::Trailing::age(), m_now, this);
    // Only the screenshot row opens and drags: the rename field's row does neither.
    RowGestures::attach(m_row, {.entered = {},
                                .left = {},
                                .clicked = {},
                                .doubleClicked = [this] { m_view->openRow(m_shot); },
                                .dragPath = m_shot.path,
                                .draggable = true});
    m_layout->addWidget(m_row);
    if (hovered) {
        m_mode = Mode::resting;
        refresh();
    }
}

void PopoverRow::showField()
{
    clear();
    m_editor = new QWidget(this);
    auto *layout = new QHBoxLayout(m_editor);
    layout->setSpacing(int(design::Spacing::md));
    layout->setContentsMargins(editPadding, editPadding, editPadding, editPadding);
    auto *thumbnail = new design::ThumbnailView(m_shot.url(), m_shot.contentHash, thumbnailSize * 3,
                                                design::Radius::thumbnail, m_editor);
    thumbnail->setFixedSize(thumbnailSize, thumbnailSize);
    layout->addWidget(thumbnail);
    m_field = new InlineRenameField(m_view->draft(), m_editor);
    layout->addWidget(m_field, 1);
    m_layout->addWidget(m_editor);
    // textEdited reports typing but not changes made by code. The draft is kept in the view, so a
    // field built anew starts from it.
    connect(m_field, &QLineEdit::textEdited, m_view, &PopoverView::setDraft);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_view->submitEdit(m_shot); });
    connect(m_field, &InlineRenameField::cancelled, m_view, &PopoverView::cancelEdit);
}

} // namespace screens
