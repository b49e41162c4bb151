/*
 * Turns the application's condition into a list of plain banner items and then into cards.
 * statusBannerItems reads the state and binds each button to an operation on it; StatusBanners
 * discards its cards and builds new ones whenever the state emits changed. A button's operation
 * thus shows its effect only by way of that signal, not by editing the stack directly.
 */
#include "Screens/Popover/StatusBanners.h"

#include "DesignSystem/BannerView.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Popover/PopoverMetrics.h"
#include "Screens/Popover/StatusBannersState.h"
#include "Screens/Shared/GlassButton.h"
#include "Screens/Shared/IconButton.h"
#include "Screens/Shared/SharedTexts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace screens {

namespace {
constexpr int stackSpacing = int(design::Spacing::sm);
constexpr int actionSpacing = int(design::Spacing::xs);

// Gives the last part of the path for display. Trailing slashes go first, since QFileInfo finds no
// file name after one: "/Pictures/Shots/" becomes "Shots". The root "/" keeps its single slash and
// is returned whole.
QString folderName(const store::WatchedFolder &folder)
{
    QString path = folder.path;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
}
} // namespace

// Each condition is tested on its own, so several banners can hold at once; only the model cases
// exclude one another. The order of the blocks is the order on screen.
QList<BannerItem> statusBannerItems(StatusBannersState &state)
{
    QList<BannerItem> items;
    // The button handlers outlive this call, so they capture this pointer by value. The state must
    // live as long as the items and the cards made from them.
    StatusBannersState *s = &state;
    switch (state.modelBanner()) {
    case appcore::ModelBanner::none:
        break;
    case appcore::ModelBanner::intelligenceOff:
        items.append({QStringLiteral("sparkles"),
                      texts::bannerModelOff.toString(),
                      {{texts::openSettings.toString(), {}, [s] { s->openModelSettings(); }}}});
        break;
    case appcore::ModelBanner::downloading:
        items.append({QStringLiteral("arrow.down.circle"), texts::bannerModelDownloading.toString(), {}});
        break;
    case appcore::ModelBanner::notEligible:
        items.append({QStringLiteral("text.viewfinder"), texts::bannerModelNotEligible.toString(), {}});
        break;
    }
    if (const auto version = state.pendingUpdateVersion())
        items.append({QStringLiteral("arrow.down.circle"),
                      texts::bannerUpdate.toString().arg(*version),
                      {{texts::install.toString(), {}, [s] { s->installUpdate(); }}}});
    if (state.isPaused())
        items.append({QStringLiteral("moon.zzz"),
                      texts::bannerPaused.toString(),
                      {{texts::resume.toString(), {}, [s] { s->setIsPaused(false); }}}});
    if (const int count = state.cleanupReminderCount(); count >= 1)
        items.append(
            {QStringLiteral("sparkles"),
             texts::bannerCleanup.toString().arg(count),
             {{texts::review.toString(), {}, [s] { s->reviewCleanup(); }},
              {texts::notNow.toString(), QStringLiteral("xmark"), [s] { s->dismissCleanupReminder(); }}}});
    const QSet<qint64> unavailable = state.unavailableFolderIDs();
    for (const store::WatchedFolder &folder : state.folders()) {
        // An id that is not set is looked up as -1, so such a folder gets a banner only if the set
        // holds -1.
        if (!unavailable.contains(folder.id.value_or(-1)))
            continue;
        items.append({QStringLiteral("exclamationmark.triangle"),
                      texts::bannerUnreachable.toString().arg(folderName(folder)),
                      {{texts::chooseFolderAgain.toString(), {}, [s] { s->addFolder(); }}}});
    }
    // The error is shown word for word, and stays until clearLastError or a newer state removes
    // it.
    if (const auto error = state.lastError())
        items.append({QStringLiteral("exclamationmark.circle"), *error, {{texts::dismiss.toString(), {}, [s] {
                                                                              s->clearLastError();
                                                                          }}}});
    return items;
}

StatusBanners::StatusBanners(StatusBannersState *state, QWidget *parent)
    : QWidget(parent), m_state(state), m_layout(new QVBoxLayout(this))
{
    m_layout->setSpacing(stackSpacing);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(state, &StatusBannersState::changed, this, &StatusBanners::rebuild);
    rebuild();
}

// Starts from nothing each time instead of comparing old and new items, which is affordable for a
// handful of cards.
void StatusBanners::rebuild()
{
    for (QWidget *banner : std::as_const(m_banners)) {
        // Taken out of the layout at once, so an old card holds no space while it waits for
        // deletion.
        m_layout->removeWidget(banner);
        // Deferred: the click that changed the state may still be running in it.
        banner->hide();
        banner->deleteLater();
    }
    m_banners.clear();
    for (const BannerItem &item : statusBannerItems(*m_state)) {
        // A banner without buttons passes a null widget to its card.
        QWidget *actions = nullptr;
        if (!item.actions.isEmpty()) {
            actions = new QWidget;
            auto *row = new QHBoxLayout(actions);
            row->setSpacing(actionSpacing);
            row->setContentsMargins(0, 0, 0, 0);
            for (const BannerItem::Action &action : item.actions) {
                if (!action.symbol.isEmpty()) {
                    auto *button = new IconButton(action.symbol, action.title, action.run, actions);
                    button->setFixedSize(int(PopoverMetrics::bannerButton),
                                         int(PopoverMetrics::bannerButton));
                    button->setBorderless(true);
                    row->addWidget(button);
                    continue;
                }
                auto *button = new GlassButton(action.title, GlassButton::Style::glass,
                                               GlassButton::Size::small, actions);
                // The item list is a temporary that ends with this loop, so the handler keeps its
                // own copy of run.
                connect(button, &QAbstractButton::clicked, this, [run = action.run] { run(); });
                row->addWidget(button);
            }
        }
        auto *card = new design::BannerView(item.symbol, item.text, actions, this);
        m_layout->addWidget(card);
        m_banners.append(card);
    }
    // A hidden widget is skipped by the parent's layout along with its spacing, so no gap remains
    // between the search field and the content.
    setVisible(!m_banners.isEmpty());
}

} // namespace screens
