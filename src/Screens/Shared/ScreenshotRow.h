#pragma once

#include "Store/Records.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace design {
class ThumbnailView;
}

namespace screens {

class ElidedLabel;
class IconButton;

// One screenshot as a row: thumbnail, old name (struck through when it
// changed), new name without extension, and a trailing part. The row adds no
// gesture of its own: callers attach clicks, hover and drags from outside.
class ScreenshotRow : public QWidget {
    Q_OBJECT

public:
    // What the right end of the row shows.
    struct Trailing {
        enum class Kind { actions, age, date };
        Kind kind = Kind::age;
        // Only for `actions`: the three row actions.
        std::function<void()> undo;
        std::function<void()> edit;
        std::function<void()> reveal;

        static Trailing actions(std::function<void()> undo, std::function<void()> edit,
                                std::function<void()> reveal);
        static Trailing age() { return {Kind::age, {}, {}, {}}; }
        static Trailing date() { return {Kind::date, {}, {}, {}}; }
    };

    ScreenshotRow(const store::Screenshot &shot, int thumbnailSize, bool isHighlighted, Trailing trailing,
                  const QDateTime &now, QWidget *parent = nullptr);

    const store::Screenshot &shot() const { return m_shot; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on);
    Trailing::Kind trailingKind() const { return m_trailing.kind; }
    void setTrailing(Trailing trailing);

    ElidedLabel *oldNameLabel() const { return m_oldName; }
    ElidedLabel *newNameLabel() const { return m_newName; }
    design::ThumbnailView *thumbnail() const { return m_thumbnail; }
    // The pixel size asked of the thumbnail cache: three times the point size.
    int thumbnailPixelSize() const { return m_thumbnailPixelSize; }
    // The age or date text; empty while the actions show.
    QString trailingText() const;
    // The three action buttons while the actions show, else none.
    QList<IconButton *> actionButtons() const;

    // The creation date as the row shows it: day and abbreviated month in
    // the user's order.
    static QString dayAndMonth(const QDateTime &date);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildTrailing();

    store::Screenshot m_shot;
    QDateTime m_now;
    bool m_highlighted;
    Trailing m_trailing;
    QHBoxLayout *m_layout = nullptr;
    design::ThumbnailView *m_thumbnail = nullptr;
    int m_thumbnailPixelSize = 0;
    ElidedLabel *m_oldName = nullptr;
    ElidedLabel *m_newName = nullptr;
    QWidget *m_trailingWidget = nullptr;
    ElidedLabel *m_trailingLabel = nullptr;
};

} // namespace screens
