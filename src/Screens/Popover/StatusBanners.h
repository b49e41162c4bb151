#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace screens {

class StatusBannersState;

// One notice of the banner stack and its buttons.
struct BannerItem {
    struct Action {
        QString title;
        // Drawn as a small icon-only button when set; `title` is then its label.
        QString symbol;
        std::function<void()> run;
    };
    QString symbol;
    QString text;
    QList<Action> actions;
};

// The notices that hold now, in their fixed order: model, update, paused,
// cleanup, each unreachable folder, last error.
QList<BannerItem> statusBannerItems(StatusBannersState &state);

// The stack of status notices; empty (and zero high) when all is well.
// Rebuilds itself whenever the state changes.
class StatusBanners : public QWidget {
    Q_OBJECT

public:
    explicit StatusBanners(StatusBannersState *state, QWidget *parent = nullptr);

    // The banner cards shown, top to bottom.
    QList<QWidget *> banners() const { return m_banners; }

private:
    void rebuild();

    StatusBannersState *m_state;
    QVBoxLayout *m_layout;
    QList<QWidget *> m_banners;
};

} // namespace screens
