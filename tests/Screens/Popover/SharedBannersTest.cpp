/*
 * Sets up a fake banners state, builds StatusBanners on it and checks which banners appear, in
 * what order, with what text, and which state call each button makes. A test fills the state
 * before it builds the widget; where it alters a field later it calls changed() itself to bring
 * the banners up to date. The last two tests draw the widget, one to measure a button's edge in
 * pixels, the other for light and dark pictures.
 */
#include "DesignSystem/BannerView.h"
#include "Screens/Popover/StatusBanners.h"

#include "Screens/Popover/FakeStatusBannersState.h"
#include "Screens/Shared/ScreenTestSupport.h"
#include "Support/QtPrinters.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using screens::StatusBanners;

namespace {

// The cast is unchecked, so it relies on banners() holding nothing but BannerView widgets.
QStringList bannerTexts(const StatusBanners &banners)
{
    QStringList result;
    for (QWidget *banner : banners.banners())
        result << static_cast<design::BannerView *>(banner)->textLabel()->text();
    return result;
}

// Compares the accessible name exactly, ellipsis included. A null result lets a test assert that a
// button is absent as well as present.
QAbstractButton *buttonIn(QWidget *banner, const QString &label)
{
    for (auto *button : banner->findChildren<QAbstractButton *>())
        if (button->accessibleName() == label)
            return button;
    return nullptr;
}

void everythingOn(testsupport::FakeBannersState &state)
{
    state.banner = appcore::ModelBanner::intelligenceOff;
    state.updateVersion = QStringLiteral("2.4.1");
    state.paused = true;
    state.reminderCount = 5;
    // The trailing slash must not leave the folder nameless: the banner is expected to say
    // Screenshots.
    state.folderList = {testsupport::watchedFolder(1, QStringLiteral("/home/u/Pictures/Screenshots/")),
                        testsupport::watchedFolder(2, QStringLiteral("/home/u/Desktop")),
                        testsupport::watchedFolder(3, QStringLiteral("/media/usb/Shots"))};
    // Written as 3 then 1, yet folder 1 is expected before folder 3, so the banners can't follow
    // this writing order. Folder 2 stays reachable and gets no banner.
    state.unavailable = {3, 1};
    state.error = QStringLiteral("Couldn't keep access to that folder: <b>denied</b>");
}

TEST(SharedBanners, NothingShowsWhenAllIsWell)
{
    testsupport::FakeBannersState state;
    state.folderList = {testsupport::watchedFolder(1, QStringLiteral("/home/u/Desktop"))};
    state.reminderCount = 0;
    StatusBanners banners(&state);
    EXPECT_TRUE(banners.banners().isEmpty());
    EXPECT_TRUE(banners.isHidden());

    // A negative count must behave like zero.
    state.reminderCount = -2;
    state.changed();
    EXPECT_TRUE(banners.banners().isEmpty());
}

TEST(SharedBanners, AllConditionsShowInTheirFixedOrder)
{
    testsupport::FakeBannersState state;
    everythingOn(state);
    StatusBanners banners(&state);
    EXPECT_EQ(bannerTexts(banners),
              (QStringList{QStringLiteral("Names are basic until a local model is on."),
                           QStringLiteral("Plimvale 2.4.1 is ready to install."),
                           QStringLiteral("Renaming is paused. New screenshots keep their names."),
                           QStringLiteral("5 screenshots haven\u2019t been opened in 30 days."),
                           QStringLiteral("Can\u2019t reach Screenshots."),
                           QStringLiteral("Can\u2019t reach Shots."),
                           QStringLiteral("Couldn't keep access to that folder: <b>denied</b>")}));
}

TEST(SharedBanners, EachButtonReachesItsOperationAndTheBannerGoes)
{
    testsupport::FakeBannersState state;
    everythingOn(state);
    StatusBanners banners(&state);
    banners.resize(360, 400);
    banners.show();

    // The cases share one widget, so their order matters: each index is the banner's place at that
    // moment. Dismissing 6, the last one, shifts nothing; resuming removes 2, and the reminder
    // moves from 3 to 2, where the last case finds it.
    const struct {
        int banner;
        const char *button;
        const char *call;
        bool bannerGoes;
    } cases[] = {
        {0, "Open Settings", "openModelSettings", false}, {1, "Install\u2026", "installUpdate", false},
        {5, "Choose Folder Again", "addFolder", false},   {4, "Choose Folder Again", "addFolder", false},
        {6, "Dismiss", "clearLastError", true},           {2, "Resume", "resume", true},
        {2, "Not now", "dismissCleanupReminder", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        const int before = banners.banners().size();
        ASSERT_LT(c.banner, before);
        QAbstractButton *button = buttonIn(banners.banners()[c.banner], QString::fromUtf8(c.button));
        ASSERT_NE(button, nullptr);
        state.calls.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(state.calls, QStringList{QString::fromLatin1(c.call)});
        // The test doesn't call changed() here, so the click alone has to make the banner go.
        EXPECT_EQ(banners.banners().size(), c.bannerGoes ? before - 1 : before);
    }
    // Five banners are left, and index 1 is still the update, which must not offer to be put off.
    EXPECT_EQ(buttonIn(banners.banners()[1], QStringLiteral("Not now")), nullptr);

    // The reminder returns in its fixed place, after the update and before the folders; with the
    // pause gone that is index 2.
    state.reminderCount = 1;
    state.changed();
    QAbstractButton *review = buttonIn(banners.banners()[2], QStringLiteral("Review"));
    ASSERT_NE(review, nullptr);
    state.calls.clear();
    QTest::mouseClick(review, Qt::LeftButton);
    EXPECT_EQ(state.calls, QStringList{QStringLiteral("reviewCleanup")});
}

TEST(SharedBanners, ModelNoticesWithoutActions)
{
    const struct {
        appcore::ModelBanner banner;
        const char *text;
    } cases[] = {
        {appcore::ModelBanner::downloading,
         "The local model is still downloading. Names are basic meanwhile."},
        {appcore::ModelBanner::notEligible,
         "This computer can\u2019t run a local model, so names come from the text on screen."},
    };
    for (const auto &c : cases) {
        // A fresh state for each case keeps the model notice the only banner.
        testsupport::FakeBannersState state;
        state.banner = c.banner;
        StatusBanners banners(&state);
        ASSERT_EQ(banners.banners().size(), 1);
        EXPECT_EQ(bannerTexts(banners).first(), QString::fromUtf8(c.text));
        EXPECT_TRUE(banners.banners().first()->findChildren<QAbstractButton *>().isEmpty());
    }
}

// The banner's glass and the button's glass are both near white in light
// mode: without an edge of its own the button read as loose text.
TEST(SharedBanners, ButtonsShowTheirEdgeOnTheLightBanner)
{
    testsupport::FakeBannersState state;
    state.paused = true;
    StatusBanners banners(&state);
    banners.setFixedWidth(332);
    banners.show();
    QApplication::processEvents();
    ASSERT_EQ(banners.banners().size(), 1);
    QAbstractButton *resume = buttonIn(banners.banners().first(), QStringLiteral("Resume"));
    ASSERT_NE(resume, nullptr);
    testsupport::ShotOptions options;
    options.dark = false;
    const QImage shot = testsupport::shootWidget(banners, QSize(332, banners.sizeHint().height()), options);
    const int middle = resume->height() / 2;
    // Widget coordinates serve as pixel positions here, so the picture must have one pixel per
    // unit. At half the button's height, -4 falls on the banner, 0 on the button's first column
    // and 4 inside it.
    const auto at = [&](int x) { return shot.pixelColor(resume->mapTo(&banners, QPoint(x, middle))); };
    const QColor banner = at(-4);
    const QColor edge = at(0);
    const QColor inside = at(4);
    // Lightness runs from 0 to 255 and the difference is signed: on a banner of 240 the edge must
    // be 228 or darker, and a lighter edge fails.
    EXPECT_GE(banner.lightness() - edge.lightness(), 12)
        << "edge " << edge.name().toStdString() << " on banner " << banner.name().toStdString();
    EXPECT_GE(inside.lightness() - edge.lightness(), 12)
        << "edge " << edge.name().toStdString() << " around " << inside.name().toStdString();
}

TEST(SharedBanners, PicturesWithEveryBanner)
{
    testsupport::FakeBannersState state;
    everythingOn(state);
    StatusBanners banners(&state);
    banners.setFixedWidth(332);
    banners.show();
    QApplication::processEvents();
    // heightForWidth() is -1 for a widget whose height doesn't depend on its width; the size hint
    // serves then.
    testsupport::shootLightAndDark(
        banners,
        {332, banners.heightForWidth(332) > 0 ? banners.heightForWidth(332) : banners.sizeHint().height()},
        QStringLiteral("shared-banners"));
}

} // namespace
