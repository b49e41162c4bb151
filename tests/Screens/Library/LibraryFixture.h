#pragma once

// A library window over a recording stand-in and a real library file with a
// few screenshots across three days, their files painted as images.

#include "DesignSystem/Motion.h"
#include "Indexer/ThumbnailCache.h"
#include "Screens/Library/LibraryFakes.h"
#include "Screens/Library/LibraryGrid.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryView.h"
#include "Screens/Shared/ScreenTestSupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace librarytest {

// A small picture that looks like a window: a title bar, a panel and a few bars.
inline bool paintImageFile(const QString &path, int seed)
{
    QImage image(640, 400, QImage::Format_RGB32);
    const QColor base = QColor::fromHsv((seed * 47) % 360, 60, 240);
    image.fill(base);
    QPainter painter(&image);
    painter.fillRect(0, 0, 640, 36, base.darker(130));
    painter.fillRect(24, 60, 200, 300, base.lighter(110));
    for (int i = 0; i < 6; ++i)
        painter.fillRect(250, 70 + i * 44, 340 - (seed * 13 + i * 37) % 160, 16, base.darker(170 + i * 5));
    painter.end();
    return image.save(path, "PNG");
}

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::isolateCaches();
        cache = std::make_unique<indexer::ThumbnailCache>(cacheDir.path(), 400);
    }

    // Records a screenshot and paints its file; returns the stored record.
    store::Screenshot add(const Shot &shot, bool withImage = true)
    {
        store::Screenshot s = files.add(shot);
        // Thumbnail keys are content hashes: letters and digits only.
        s.contentHash = QStringLiteral("%1").arg(*s.id, 16, 16, QLatin1Char('0'));
        s.processedAt = s.createdAt.addSecs(3);
        s.namerKind = QStringLiteral("imageAndText");
        files.store->updateScreenshot(s);
        if (withImage) {
            EXPECT_TRUE(paintImageFile(s.path, static_cast<int>(*s.id)));
        }
        return s;
    }

    // Three today (one basic-named, one flagged receipt), two yesterday, one older.
    void addWeek()
    {
        const QDateTime now = testNow();
        add(Shot(u"Quarterly Budget Review"_qs, now.addSecs(-600))
                .inCategory(u"receipt"_qs)
                .flaggedAs(u"cardNumber"_qs));
        add(Shot(u"Flight Booking Confirmation"_qs, now.addSecs(-3600)).withText(u"Gate 42 boarding"_qs));
        add(Shot(u"Screenshot"_qs, now.addSecs(-7200)).withStatus(store::ScreenshotStatus::fallbackNamed));
        add(Shot(u"Weather Forecast Berlin"_qs, now.addDays(-1)).inCategory(u"other"_qs));
        add(Shot(u"Kitchen Renovation Plan"_qs, now.addDays(-1).addSecs(-60)).inCategory(u"design"_qs));
        add(Shot(u"Release Notes Summary"_qs, now.addDays(-5)).inCategory(u"code"_qs));
    }

    screens::LibraryView &makeView(const QSize &size = QSize(1100, 720))
    {
        actions.library()->reload();
        view = std::make_unique<screens::LibraryView>(
            &actions, [this] { return clock; }, screens::LibraryView::Factory{}, cache.get());
        view->resize(size);
        view->show();
        QApplication::processEvents();
        return *view;
    }

    void search(const QString &query)
    {
        actions.library()->search()->setQuery(query);
        actions.library()->search()->runSearch();
        QApplication::processEvents();
    }

    // Waits until every card on screen has its thumbnail.
    bool waitForThumbnails(screens::LibraryGridView *grid)
    {
        QApplication::processEvents();
        return QTest::qWaitFor([&] { return grid->onScreenThumbnailsReady(); }, 10000);
    }

    // Animations end at once, so a toggled inspector is in place when asked.
    design::ScopedTimeScale instant{0};
    // What the view reads as the current time; a test may move it on.
    QDateTime clock = testNow();
    appcoretest::LibraryFiles files;
    RecordingLibraryActions actions{files.store};
    QTemporaryDir cacheDir;
    std::unique_ptr<indexer::ThumbnailCache> cache;
    std::unique_ptr<screens::LibraryView> view;
};

} // namespace librarytest
