#pragma once

#include "DesignSystem/Tokens.h"
#include "Screens/SearchPanel/SearchPanelMetrics.h"
#include "Store/Records.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace appcore {
class SearchModel;
}
namespace design {
class Animator;
}

namespace screens {

class SearchPanelActions;
class SearchResultRow;

// The content of the global search panel: a wide glass card (with room
// around it for its shadow) holding the query field and, while the query holds
// more than spaces and tabs, up to six results and the key hints, or a
// no-match line. Keyboard driven: Up and Down move the selection, Return opens
// it, Ctrl+Return shows it in its folder, Escape closes. Each opening gets a
// new view and a new model; both live on the main thread. `actions` and
// `search` must outlive the view.
class SearchPanelView : public QWidget {
    Q_OBJECT

public:
    // Rows shown at most.
    static constexpr int maxRows = 6;
    static constexpr int cardWidth = int(design::Metrics::searchPanelWidth);
    static constexpr int barHeight = int(design::Metrics::searchBarHeight);
    // Room around the card, inside the panel, for its shadow.
    static constexpr int sideMargin = int(SearchPanelMetrics::sideRoom);
    static constexpr int topMargin = int(design::Spacing::sm);
    static constexpr int bottomMargin = int(SearchPanelMetrics::roomBelow);

    // How many result rows fit whole in a view this tall, with the bar, the
    // key hints and the room for the shadow: at most maxRows, at least one.
    static int rowsFitting(int height);

    SearchPanelView(SearchPanelActions &actions, appcore::SearchModel &search, std::function<void()> close,
                    QDateTime now, QWidget *parent = nullptr);
    // The same, owning its actions.
    SearchPanelView(std::unique_ptr<SearchPanelActions> actions, appcore::SearchModel &search,
                    std::function<void()> close, QDateTime now, QWidget *parent = nullptr);
    ~SearchPanelView() override;

    QLineEdit *queryField() const { return m_field; }
    // The card's frame in the view, as it is drawn now.
    QRect cardRect() const;
    QList<SearchResultRow *> rows() const { return m_rows; }
    bool showsNoMatches() const;
    bool showsKeyHints() const;
    // The key hints' labels in order.
    QStringList keyHintLabels() const;
    // Whether the card's height is moving towards a new result list.
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeSearchBar();
    void queryChanged();
    void resultsChanged();
    void selectionChanged();
    void updateSection();
    void rebuildRows();
    void updateSubtitles();
    void settleHeight(bool animate);
    void openSelected();
    void revealSelected();
    void applyLook();
    void shapeHostWindow();

    std::unique_ptr<SearchPanelActions> m_ownedActions;
    SearchPanelActions &m_actions;
    appcore::SearchModel &m_search;
    std::function<void()> m_close;
    QDateTime m_now;

    QWidget *m_card = nullptr;
    QLineEdit *m_field = nullptr;
    QWidget *m_divider = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_hints = nullptr;
    QWidget *m_noMatchesBox = nullptr;
    QLabel *m_noMatches = nullptr;
    QList<SearchResultRow *> m_rows;
    // Each row's stored text, read once per result list.
    QStringList m_rowTexts;
    QList<QLabel *> m_hintLabels;
    design::Animator *m_heightAnimation = nullptr;
    // The height of the card as drawn: the layout's, or on its way there.
    int m_shownHeight = barHeight;
};

} // namespace screens
