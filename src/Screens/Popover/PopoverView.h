#pragma once

#include "Store/Records.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace appcore {
class SearchModel;
}

namespace design {
class CapsuleSearchField;
}

namespace screens {

class GlassButton;
class PopoverRow;
class PopoverState;
class ScreenshotRow;
class StatusBanners;
class SwitchButton;

// The content of the tray popover, 360 x 480: a search field, the status
// banners, then search results, the recent renames or an invitation to pick
// a folder, and a footer with the pause switch, Open Library and Settings.
// The shell builds a new one on every showing; it never closes its panel.
class PopoverView : public QWidget {
    Q_OBJECT

public:
    enum class Content { results, noResults, recent, recentEmpty, invitation };

    PopoverView(PopoverState *state, std::function<void()> openLibrary, std::function<void()> openSettings,
                const QDateTime &now, const QString &initialQuery = {},
                std::optional<qint64> initialHovered = std::nullopt, QWidget *parent = nullptr);
    ~PopoverView() override;

    Content content() const { return m_shown; }
    appcore::SearchModel *searchModel() const { return m_search; }
    design::CapsuleSearchField *searchField() const { return m_searchField; }
    StatusBanners *banners() const { return m_banners; }
    QList<PopoverRow *> recentRows() const { return m_recentRows; }
    QList<ScreenshotRow *> resultRows() const { return m_resultRows; }
    SwitchButton *renamingSwitch() const { return m_switch; }
    QString renamingLabel() const;

    // The rows' shared view state: the row under the pointer, the row being
    // renamed and the text of its field.
    std::optional<qint64> hovered() const { return m_hovered; }
    std::optional<qint64> editing() const { return m_editing; }
    QString draft() const { return m_draft; }

    // What the rows call.
    void rowEntered(std::optional<qint64> id);
    // Clears the hovered row only when it is still this one: the next row's
    // enter may arrive before this row's leave.
    void rowLeft(std::optional<qint64> id);
    void openRow(const store::Screenshot &shot);
    void undoRow(const store::Screenshot &shot);
    void revealRow(const store::Screenshot &shot);
    void beginEdit(const store::Screenshot &shot);
    void submitEdit(const store::Screenshot &shot);
    void cancelEdit();
    void setDraft(const QString &text);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Content wantedContent() const;
    void rebuildContent();
    void refreshRows();
    void clearContent();
    // A scrolling column for rows, taking the content's free height.
    QVBoxLayout *addRowList();
    void addResults();
    // `editFocused`: the edited row's field had the keyboard before the rebuild.
    void addRecent(bool editFocused);
    void addInvitation();
    void submitSearch();
    void refreshSwitch();
    QWidget *makeFooter();

    PopoverState *m_state;
    std::function<void()> m_openLibrary;
    std::function<void()> m_openSettings;
    QDateTime m_now;
    appcore::SearchModel *m_search;
    std::optional<qint64> m_hovered;
    std::optional<qint64> m_editing;
    QString m_draft;

    QVBoxLayout *m_layout;
    design::CapsuleSearchField *m_searchField;
    StatusBanners *m_banners;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
    Content m_shown = Content::invitation;
    bool m_built = false;
    QList<PopoverRow *> m_recentRows;
    QList<ScreenshotRow *> m_resultRows;
    SwitchButton *m_switch = nullptr;
    QLabel *m_switchLabel = nullptr;
};

} // namespace screens
