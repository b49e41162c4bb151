#pragma once

#include "AppCore/ModelBanner.h"
#include "AppCore/PileScan.h"
#include "AppCore/SettingChoices.h"
#include "Namer/NameComposer.h"
#include "Pipeline/BatchProposal.h"
#include "Store/Records.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace screens {

// What the welcome guide and the main window root read and ask of the
// application: the watched folders, the recent renames, the search panel's
// open count, the settings they show or set, and the pile operations. Main
// thread only. Each signal tells that the value of its getter changed.
class OnboardingBackend : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QList<store::WatchedFolder> folders() const = 0;
    // The most recently renamed screenshots, newest first.
    virtual QList<store::Screenshot> recent() const = 0;
    virtual int searchPanelOpens() const = 0;
    virtual appcore::ModelBanner modelBanner() const = 0;
    // The folder the user's screenshot tool saves into, as far as it is found.
    virtual QString screenshotFolder() const = 0;
    virtual appcore::HotkeyPreset hotkey() const = 0;
    virtual namer::NameTemplate nameTemplate() const = 0;
    virtual void setNameTemplate(namer::NameTemplate value) = 0;
    // A sample file name under the current template and date style.
    virtual QString previewName(const QString &title, const QString &app) const = 0;
    virtual bool onboardingDone() const = 0;
    virtual void setOnboardingDone(bool value) = 0;

    // Asks the user for a folder to watch, starting where screenshots land.
    virtual void addFolder() = 0;
    virtual QFuture<std::optional<appcore::PileScan>> scanPiles() = 0;
    virtual QFuture<QList<pipeline::BatchProposal>> pileProposals(const appcore::PileScan &pile,
                                                                  int limit) = 0;
    virtual void openPileInBatch(const appcore::PileScan &pile) = 0;
    // Whether there is a place to set up the local model; without one the
    // guide offers no button for it.
    virtual bool canOpenModelSettings() const = 0;
    virtual void openModelSettings() = 0;
    // Plays a desktop sound by name; silent when there is none.
    virtual void playSound(const QString &name) = 0;

Q_SIGNALS:
    void foldersChanged();
    void recentChanged();
    void searchPanelOpensChanged();
    void modelBannerChanged();
    void hotkeyChanged();
    // The template or the date style changed, and with them previewName.
    void namingStyleChanged();
    void onboardingDoneChanged();
};

} // namespace screens
