/*
 * Plays the app's side of the onboarding guide in memory, so a test can decide what the guide sees
 * and when. Getters return plain fields; the test's setters change a field first and then emit the
 * matching signal, so a listener that reads back gets the new value. Commands from the guide leave
 * a line of text in one shared list, in call order. Scans and name proposals hand out futures of
 * running promises, which wait in two queues until a test resolves them oldest first. The two free
 * functions build piles and screenshots from made-up paths without touching the disk.
 */
#pragma once

#include "Screens/Onboarding/OnboardingBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QStringList>

#include <memory>

namespace testsupport {

// A backend whose values the test sets and whose calls it records. Pile
// scans and proposals stay open until the test answers them.
class FakeOnboardingBackend : public screens::OnboardingBackend {
public:
    QList<store::WatchedFolder> folders() const override { return m_folders; }
    QList<store::Screenshot> recent() const override { return m_recent; }
    int searchPanelOpens() const override { return m_opens; }
    appcore::ModelBanner modelBanner() const override { return m_banner; }
    QString screenshotFolder() const override { return shotsFolder; }
    appcore::HotkeyPreset hotkey() const override { return m_hotkey; }
    namer::NameTemplate nameTemplate() const override { return m_template; }
    void setNameTemplate(namer::NameTemplate value) override
    {
        calls.append(QStringLiteral("template ") + namer::toString(value));
        m_template = value;
        Q_EMIT namingStyleChanged();
    }
    QString previewName(const QString &title, const QString &app) const override
    {
        // The replacements run one after another over the whole string, title first, so a title
        // that itself holds {date} or {app} is filled in as well. A template text of "{date}
        // {name}" with the title Budget gives "2026-12-16 Budget.png".
        return namer::toString(m_template)
                   .replace(QStringLiteral("{name}"), title)
                   .replace(QStringLiteral("{date}"), QStringLiteral("2026-12-16"))
                   .replace(QStringLiteral("{app}"), app) +
               QStringLiteral(".png");
    }
    bool onboardingDone() const override { return m_done; }
    void setOnboardingDone(bool value) override
    {
        // The bool is written as a number, "done 1" or "done 0". Each call is recorded, even one
        // that leaves the flag as it was, while the signal needs a real change.
        calls.append(QStringLiteral("done %1").arg(value));
        if (value != m_done) {
            m_done = value;
            Q_EMIT onboardingDoneChanged();
        }
    }
    // Leaves a record and adds no folder; the folder appears when the test calls
    // addWatchedFolder().
    void addFolder() override { calls.append(QStringLiteral("addFolder")); }
    QFuture<std::optional<appcore::PileScan>> scanPiles() override
    {
        calls.append(QStringLiteral("scan"));
        scans.push_back(std::make_shared<QPromise<std::optional<appcore::PileScan>>>());
        scans.back()->start();
        return scans.back()->future();
    }
    QFuture<QList<pipeline::BatchProposal>> pileProposals(const appcore::PileScan &pile, int limit) override
    {
        // Limit first, then pile size: asking for 3 names from a pile of 5 files reads "proposals
        // 3 of 5".
        calls.append(QStringLiteral("proposals %1 of %2").arg(limit).arg(pile.files.size()));
        proposals.push_back(std::make_shared<QPromise<QList<pipeline::BatchProposal>>>());
        proposals.back()->start();
        return proposals.back()->future();
    }
    void openPileInBatch(const appcore::PileScan &pile) override
    {
        calls.append(QStringLiteral("openPile ") + pile.folder.toLocalFile());
    }
    bool canOpenModelSettings() const override { return true; }
    void openModelSettings() override { calls.append(QStringLiteral("modelSettings")); }
    void playSound(const QString &name) override { calls.append(QStringLiteral("sound ") + name); }

    // --- What the test changes ---
    void addWatchedFolder(const QString &path)
    {
        store::WatchedFolder folder;
        // Taken before the append, so ids count from 1 in the order of adding.
        folder.id = m_folders.size() + 1;
        folder.path = path;
        m_folders.append(folder);
        Q_EMIT foldersChanged();
    }
    void setRecent(const QList<store::Screenshot> &recent)
    {
        m_recent = recent;
        Q_EMIT recentChanged();
    }
    void openSearchPanel()
    {
        ++m_opens;
        Q_EMIT searchPanelOpensChanged();
    }
    void setHotkey(appcore::HotkeyPreset preset)
    {
        m_hotkey = preset;
        Q_EMIT hotkeyChanged();
    }
    void setBanner(appcore::ModelBanner banner)
    {
        m_banner = banner;
        Q_EMIT modelBannerChanged();
    }
    // Answers the oldest open scan.
    void answerScan(const std::optional<appcore::PileScan> &pile)
    {
        // Needs an open scan, as front() on an empty vector is undefined. The promise leaves the
        // queue before it finishes, because finishing may run code that asks for another scan and
        // appends to this same vector; the local pointer keeps it alive meanwhile.
        auto promise = scans.front();
        scans.erase(scans.begin());
        promise->addResult(pile);
        promise->finish();
    }
    // Needs an open request, like answerScan(). An empty list is a delivered answer too, not a
    // request left open.
    void answerProposals(const QList<pipeline::BatchProposal> &answer)
    {
        auto promise = proposals.front();
        proposals.erase(proposals.begin());
        promise->addResult(answer);
        promise->finish();
    }

    QStringList calls;
    QString shotsFolder = QDir::home().filePath(QStringLiteral("Pictures/Screenshots"));
    // Public so that a test can also fail or cancel a promise directly; it must then finish the
    // promise and remove it itself. A promise destroyed unfinished cancels its future.
    std::vector<std::shared_ptr<QPromise<std::optional<appcore::PileScan>>>> scans;
    std::vector<std::shared_ptr<QPromise<QList<pipeline::BatchProposal>>>> proposals;

private:
    QList<store::WatchedFolder> m_folders;
    QList<store::Screenshot> m_recent;
    int m_opens = 0;
    appcore::ModelBanner m_banner = appcore::ModelBanner::none;
    appcore::HotkeyPreset m_hotkey = appcore::HotkeyPreset::optionShiftSpace;
    namer::NameTemplate m_template = namer::NameTemplate::name;
    bool m_done = false;
};

// A pile of `count` files in `folder`, newest first.
inline appcore::PileScan pileOf(const QString &folder, int count)
{
    // The files are names and need not exist. A count of 2 gives "Screenshot 0.png" and
    // "Screenshot 1.png"; 0 gives an empty pile, which differs from a scan that found no answer.
    appcore::PileScan pile{QUrl::fromLocalFile(folder), {}};
    for (int i = 0; i < count; ++i)
        pile.files.append(QUrl::fromLocalFile(folder + QStringLiteral("/Screenshot %1.png").arg(i)));
    return pile;
}

// A renamed screenshot taken at `createdAt`.
inline store::Screenshot renamedScreenshot(qint64 id, const QDateTime &createdAt)
{
    store::Screenshot shot;
    shot.id = id;
    shot.path = QStringLiteral("/shots/Renamed %1.png").arg(id);
    shot.originalName = QStringLiteral("Screenshot from 2026-12-16 %1.png").arg(id);
    shot.currentName = QStringLiteral("Renamed %1.png").arg(id);
    shot.createdAt = createdAt;
    shot.processedAt = createdAt;
    shot.status = store::ScreenshotStatus::named;
    return shot;
}

} // namespace testsupport
