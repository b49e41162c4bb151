#pragma once

#include "AppCore/SearchModel.h"
#include "Screens/Popover/FakeStatusBannersState.h"
#include "Screens/Popover/PopoverState.h"
#include "Screens/Shared/RecordingScreenshotActions.h"
#include "Screens/Shared/ScreenshotLabels.h"
#include "Store/Store.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// The popover's state set by the test, over a real library file for its
// searches; every action on a screenshot is recorded as "<action> <stem of its
// current name>".
class FakePopoverState : public FakeBannersOver<screens::PopoverState> {
public:
    FakePopoverState() : m_library(store::Store::openStore(m_dir.filePath(QStringLiteral("Plimrook.sqlite"))))
    {
    }

    // Records a renamed screenshot in the library, findable by `text`.
    store::Screenshot addToLibrary(store::Screenshot shot, const QString &text)
    {
        shot.id.reset();
        return m_library->recordRename(shot, shot.originalName, shot.currentName,
                                       shot.processedAt.value_or(shot.createdAt),
                                       store::RenameSource::automatic, std::nullopt, text);
    }

    void setRecent(QList<store::Screenshot> shots)
    {
        recentList = std::move(shots);
        Q_EMIT recentChanged();
    }
    void setFolders(QList<store::WatchedFolder> folders)
    {
        folderList = std::move(folders);
        Q_EMIT foldersChanged();
        Q_EMIT changed();
    }

    QList<store::Screenshot> recent() const override { return recentList; }
    appcore::SearchModel *makeSearchModel(int limit, QObject *parent) override
    {
        searchLimits << limit;
        return new appcore::SearchModel(m_library, limit, parent);
    }
    screens::ScreenshotActions &screenshotActions() override { return m_screenshots; }

    QList<store::Screenshot> recentList;
    QList<int> searchLimits;

protected:
    void onPausedChanged() override { Q_EMIT pausedChanged(); }

private:
    RecordingScreenshotActions m_screenshots{
        calls, [](const store::Screenshot &shot) { return screens::nameStem(shot.currentName); }};
    QTemporaryDir m_dir;
    std::shared_ptr<store::Store> m_library;
};

} // namespace testsupport
