/*
 * Builds a started AppState with two rendered images on disk and a recorded rename for each, then
 * puts a shown LibraryView on top. The order matters: files are saved before they are hashed, rows
 * are stored before the library reloads, and actions, cache and view come last because they are
 * handed raw pointers or paths from what exists already. TearDown takes the view and its actions
 * down before the state they use.
 */
#pragma once

// The library window over the real application state and a real library
// holding screenshots whose files exist.

#include "AppCore/AppStateTestSupport.h"

#include "AppCore/LibraryModel.h"
#include "Indexer/ThumbnailCache.h"
#include "Pipeline/FileOps.h"
#include "Screens/Library/AppStateLibraryActions.h"
#include "Screens/Library/LibraryView.h"
#include "Screens/Shared/ScreenTestSupport.h"

#include <QDir>

#include <memory>

namespace librarytest {

class LibraryRealState : public testsupport::AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        testsupport::isolateCaches();
        state = makeState();
        ASSERT_TRUE(startAndWait(*state));
        ASSERT_TRUE(state->store());
        QDir(folder()).mkpath(u"shots"_qs);
        const QStringList names = {u"Quarterly Budget Review.png"_qs, u"Flight Booking Confirmation.png"_qs};
        for (int i = 0; i < names.size(); ++i) {
            const QString file = path(u"shots/"_qs + names.at(i));
            ASSERT_TRUE(testsupport::renderScreenshot(i).save(file));
            store::Screenshot row;
            row.path = file;
            row.originalName = testsupport::screenshotName(i);
            row.currentName = names.at(i);
            // The first image is 10 minutes old and the second 20, so shots.at(0) is the newer
            // one.
            row.createdAt = QDateTime::currentDateTimeUtc().addSecs(-600 * (i + 1));
            row.processedAt = row.createdAt.addSecs(2);
            row.status = store::ScreenshotStatus::named;
            row.namerKind = u"textOnly"_qs;
            row.contentHash = pipeline::FileOps::contentHash(QUrl::fromLocalFile(file));
            // The returned row is kept because it carries the id by which the tests select and
            // look up.
            shots.append(state->store()->recordRename(row, row.originalName, row.currentName,
                                                      *row.processedAt, store::RenameSource::automatic,
                                                      std::nullopt, u"Prepared for the team meeting"_qs));
        }
        state->library()->reload();
        actions = std::make_unique<screens::AppStateLibraryActions>(state.get());
        cache = std::make_unique<indexer::ThumbnailCache>(path(u"thumbs"_qs), 100);
        view = std::make_unique<screens::LibraryView>(
            actions.get(), [] { return QDateTime::currentDateTime(); }, screens::LibraryView::Factory{},
            cache.get());
        view->resize(1100, 720);
        view->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The view goes first, as it holds plain pointers to the actions and the cache; the
        // actions in turn point to the state. The cache is released with the fixture, after the
        // view is gone.
        view.reset();
        actions.reset();
        state.reset();
        AppStateFixture::TearDown();
    }

    std::unique_ptr<appcore::AppState> state;
    QList<store::Screenshot> shots;
    std::unique_ptr<screens::AppStateLibraryActions> actions;
    std::unique_ptr<indexer::ThumbnailCache> cache;
    std::unique_ptr<screens::LibraryView> view;
};

} // namespace librarytest
