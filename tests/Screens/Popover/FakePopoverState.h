#pragma once

#include "AppCore/SearchModel.h"
#include "Screens/Popover/FakeStatusBannersState.h"
#include "Screens/Popover/PopoverState.h"
#include "Screens/Shared/ScreenshotLabels.h"
#include "Store/Store.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// The popover's state set by the test, over a real library file for its
// searches; every operation is recorded as "<operation> <current name>".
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
    void openFromSearch(const store::Screenshot &shot) override
    {
        record(QStringLiteral("openFromSearch"), shot);
    }
    void undoScreenshot(const store::Screenshot &shot) override { record(QStringLiteral("undo"), shot); }
    void revealInFinder(const store::Screenshot &shot) override { record(QStringLiteral("reveal"), shot); }
    void openScreenshot(const store::Screenshot &shot) override { record(QStringLiteral("open"), shot); }
    void renameScreenshot(const store::Screenshot &shot, const QString &typedName) override
    {
        record(QStringLiteral("rename"), shot);
        calls.last() += QStringLiteral(" -> \"") + typedName + QLatin1Char('"');
    }

    QList<store::Screenshot> recentList;
    QList<int> searchLimits;

protected:
    void onPausedChanged() override { Q_EMIT pausedChanged(); }

private:
    void record(const QString &operation, const store::Screenshot &shot)
    {
        calls << operation + QLatin1Char(' ') + screens::nameStem(shot.currentName);
    }

    QTemporaryDir m_dir;
    std::shared_ptr<store::Store> m_library;
};

} // namespace testsupport
