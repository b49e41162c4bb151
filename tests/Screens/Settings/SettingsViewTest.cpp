/*
 * Clicks and activates the controls of real settings widgets, then compares what a page shows with
 * what was stored in the settings file, which requests went out and what was logged. One fixture
 * gives each test temporary settings and recording actions, so state is set on plain fields and
 * changes are announced by emitting signals by hand. The other runs the same pages over a started
 * application state, with a real library where one can be opened. Page and row widgets are
 * replaced on a switch or a reload, so tests fetch them again from the view instead of keeping old
 * pointers.
 */
#include "Screens/Settings/SettingsView.h"
#include "AppCore/AppStateTestSupport.h"
#include "AppCore/LibraryModel.h"
#include "Screens/Settings/FolderRow.h"
#include "Screens/Settings/FolderSettings.h"
#include "Screens/Settings/GeneralSettings.h"
#include "Screens/Settings/NamingSettings.h"
#include "Screens/Settings/PrivacySettings.h"
#include "Screens/Settings/SegmentedControl.h"
#include "Screens/Settings/SettingsAppState.h"
#include "Screens/Settings/SettingsFakes.h"
#include "Screens/Settings/ShellStatus.h"
#include "Screens/Settings/UpdatesRow.h"
#include "Screens/Shared/ElidedLabel.h"
#include "Screens/Shared/SearchSettingsShots.h"
#include "Screens/Shared/SwitchButton.h"
#include "Support/Eventually.h"
#include "Support/LogCapture.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <time.h>

using screens::SettingsPage;
using screens::SettingsView;
using searchsettingstest::RecordingSettingsActions;
using namespace Qt::Literals::StringLiterals;

namespace {

// Reads the file from disk instead of asking the settings object, so a test sees what was really
// written. A file that cannot be opened gives an empty object, the same as one without keys, so an
// empty result also covers settings that were never saved.
QJsonObject storedKeys(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll()).object() : QJsonObject();
}

// The ASSERT leaves only this helper, not the calling test: a null button marks the test as
// failed, and the test then runs on.
void click(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Null when another kind of page is shown, as qobject_cast checks the real type. Tests can thus
// use it both to learn which page is up and to reach its controls.
template <class Page> Page *pageOf(SettingsView &view)
{
    return qobject_cast<Page *>(view.pageWidget());
}

class SettingsViewTest : public ::testing::Test {
protected:
    // The order of these two matters: `actions` keeps a reference to the settings inside `temp`,
    // so `temp` has to be built first and destroyed last.
    searchsettingstest::TemporarySettings temp;
    RecordingSettingsActions actions{*temp.settings};
};

// The text must match exactly. "General" shows the right page only through the fallback, and
// "privacy " proves the point: if the text were trimmed, Privacy would open instead of General.
TEST_F(SettingsViewTest, thePageTextChoosesThePageAndAnUnknownTextShowsGeneral)
{
    struct Case {
        QString text;
        SettingsPage shown;
        // type_info objects live until the program ends, so a reference kept in the list stays
        // valid.
        const std::type_info &type;
    };
    const QList<Case> cases{
        {u"general"_s, SettingsPage::general, typeid(screens::GeneralSettings)},
        {u"naming"_s, SettingsPage::naming, typeid(screens::NamingSettings)},
        {u"folders"_s, SettingsPage::folders, typeid(screens::FolderSettings)},
        {u"privacy"_s, SettingsPage::privacy, typeid(screens::PrivacySettings)},
        {u"General"_s, SettingsPage::general, typeid(screens::GeneralSettings)},
        {u""_s, SettingsPage::general, typeid(screens::GeneralSettings)},
        {u"privacy "_s, SettingsPage::general, typeid(screens::GeneralSettings)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Written straight to the field, so even an unknown text is in place before the view first
        // reads it, and no signal goes out.
        actions.page = c.text;
        actions.calls.clear();
        SettingsView view(actions);
        EXPECT_EQ(view.selectedPage(), c.shown);
        EXPECT_EQ(view.picker()->title(view.picker()->currentIndex()), screens::title(c.shown));
        // typeid on a reference to a polymorphic class gives the class of the actual page; on the
        // pointer it would give only QWidget*.
        const QWidget &shown = *view.pageWidget();
        EXPECT_EQ(typeid(shown), c.type);
        EXPECT_EQ(actions.page, c.text) << "showing a page leaves the chosen text alone";
        EXPECT_TRUE(actions.calls.isEmpty());
    }
}

// Uses a visible login error as the mark of an old page: were the page merely hidden and shown
// again, the error would still be there on the return to General.
TEST_F(SettingsViewTest, segmentsChooseThePageAndEachPageStartsAfresh)
{
    actions.updateChecker = std::make_shared<searchsettingstest::RecordingUpdates>();
    SettingsView view(actions);
    view.show();
    EXPECT_EQ(view.picker()->count(), 4);
    EXPECT_EQ(view.picker()->title(0), u"General"_s);

    // A login-item failure shows on General; it is gone after a visit to Naming.
    ASSERT_TRUE(QDir().mkpath(temp.configHome()));
    // An ordinary file takes the name of the folder that the login item needs, so turning the item
    // on fails. Unlike a change of permissions, this also works when the tests run as root.
    QFile blocker(temp.configHome() + u"/autostart"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    click(pageOf<screens::GeneralSettings>(view)->loginToggle());
    EXPECT_FALSE(pageOf<screens::GeneralSettings>(view)->loginErrorLabel()->isHidden());

    click(view.picker()->segment(1));
    EXPECT_EQ(actions.page, u"naming"_s);
    ASSERT_NE(pageOf<screens::NamingSettings>(view), nullptr);
    click(view.picker()->segment(0));
    ASSERT_NE(pageOf<screens::GeneralSettings>(view), nullptr);
    EXPECT_TRUE(pageOf<screens::GeneralSettings>(view)->loginErrorLabel()->isHidden());

    // The page already shown: the same text is handed over and nothing is rebuilt.
    QWidget *general = view.pageWidget();
    click(view.picker()->segment(0));
    EXPECT_EQ(actions.calls.last(), u"page general"_s);
    EXPECT_EQ(view.pageWidget(), general);
}

// A starting page that is passed in goes through the actions, so the stored text becomes "privacy"
// as well. Without one, the view only reads the text and leaves it alone.
TEST_F(SettingsViewTest, anInitialPageIsChosenBeforeTheFirstDrawing)
{
    SettingsView view(actions, SettingsPage::privacy);
    EXPECT_EQ(actions.page, u"privacy"_s);
    EXPECT_NE(pageOf<screens::PrivacySettings>(view), nullptr);
}

TEST_F(SettingsViewTest, aWideColumnCentresThePageAndThePicker)
{
    SettingsView view(actions);
    // Wider than both limits, so the page and the picker must stop at their maximum widths and
    // leave the rest as margins.
    view.resize(1100, 700);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.pageWidget()->width(), SettingsView::pageMaxWidth);
    // mapTo carries the point through the widgets between page and view, where geometry() would be
    // relative to the direct parent only. The view's middle is 550, so a centre from 540 to 560
    // passes.
    const QPoint pageCentre = view.pageWidget()->mapTo(&view, view.pageWidget()->rect().center());
    EXPECT_NEAR(pageCentre.x(), view.width() / 2, 10);
    EXPECT_EQ(view.picker()->width(), SettingsView::pickerMaxWidth);
    EXPECT_NEAR(view.picker()->geometry().center().x(), view.width() / 2, 10);
}

// --- General ---

TEST_F(SettingsViewTest, aRefusedLoginItemShowsTheReasonAndTheToggleKeepsTheStoredState)
{
    // Has to exist before the first click, since both tries are read back from it at the end.
    testsupport::LogCapture log("app.plimrook.Plimrook.ui");
    screens::GeneralSettings page(actions);
    page.show();
    EXPECT_TRUE(page.loginErrorLabel()->isHidden());

    // A plain file where the autostart folder belongs: the desktop refuses.
    QFile blocker(temp.configHome() + u"/autostart"_s);
    ASSERT_TRUE(QDir().mkpath(temp.configHome()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    click(page.loginToggle());
    // The click flips the switch by itself, so finding it off shows that the page set it back to
    // the stored state.
    EXPECT_FALSE(page.loginToggle()->isChecked());
    EXPECT_FALSE(temp.settings->launchAtLogin());
    EXPECT_FALSE(page.loginErrorLabel()->isHidden());
    EXPECT_FALSE(page.loginErrorLabel()->text().isEmpty());

    // With the file gone the same click succeeds: the refusal left nothing behind that stops a
    // second try, and the old error is cleared.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    click(page.loginToggle());
    EXPECT_TRUE(page.loginToggle()->isChecked());
    EXPECT_TRUE(temp.settings->launchAtLogin());
    EXPECT_TRUE(page.loginErrorLabel()->isHidden());
    EXPECT_TRUE(QFile::exists(temp.configHome() + u"/autostart/plimvale.desktop"_s));

    // Both tries are in the log, the refusal with its reason.
    const QStringList lines = log.captured().filter(u"open at login"_s);
    ASSERT_EQ(lines.size(), 2) << log.captured().join(u'\n').toStdString();
    // The length check asks for some reason after the colon without fixing its wording, which
    // comes from the failed file operation.
    const QString refused = u"open at login could not be turned on: "_s;
    EXPECT_TRUE(lines[0].startsWith(refused) && lines[0].size() > refused.size()) << lines[0].toStdString();
    EXPECT_EQ(lines[1], u"open at login turned on by the user; now on"_s);
}

TEST_F(SettingsViewTest, generalControlsStoreTheirKeysAndTheShortcutSaysWhenItIsNotTaken)
{
    int changes = 0;
    // The handler is in place before the onboarding flag is set, so the count below covers that
    // call too: toast, taskbar, appearance and shortcut make four, and the flag adds none.
    temp.settings->setOnChange([&] { ++changes; });
    temp.settings->setOnboardingDone(true);
    screens::GeneralSettings page(actions);
    page.show();
    EXPECT_EQ(page.updatesRow(), nullptr) << "no checker, no Updates section";
    EXPECT_EQ(page.hotkeyPicker()->count(), 4);
    EXPECT_EQ(page.hotkeyPicker()->itemText(3), u"Off"_s);

    click(page.toastToggle());
    click(page.taskbarToggle());
    click(page.appearancePicker()->segment(2));
    // Emits the signal that a user's choice would send, without opening the popup. The emission
    // alone does not move the box's index, so finding index 3 further down shows that the page
    // followed the stored value.
    page.hotkeyPicker()->activated(3);
    const QJsonObject stored = storedKeys(temp.settingsFile());
    EXPECT_EQ(stored.value(u"general.showToast"_s), QJsonValue(false));
    // The key speaks of a dock icon, but the taskbar switch writes it. It starts off, so one click
    // stores true, while the toast switch starts on and stores false.
    EXPECT_EQ(stored.value(u"general.showDockIcon"_s), QJsonValue(true));
    EXPECT_EQ(stored.value(u"general.appearance"_s), QJsonValue(u"dark"_s));
    EXPECT_EQ(stored.value(u"general.hotkey"_s), QJsonValue(u"off"_s));
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(page.hotkeyPicker()->currentIndex(), 3);

    click(page.welcomeButton());
    EXPECT_FALSE(temp.settings->onboardingDone());
    EXPECT_EQ(changes, 4) << "the guide's flag does not run the change handler";

    // The shell could not take the shortcut: said under the picker while one is chosen.
    actions.setHotkeyRegistered(false);
    EXPECT_TRUE(page.hotkeyProblemLabel()->isHidden()) << "Off needs no shortcut";
    // Index 1 is a real shortcut, so the refusal reported earlier counts now. The shell sends no
    // new signal: the choice alone must bring the message up.
    page.hotkeyPicker()->activated(1);
    EXPECT_FALSE(page.hotkeyProblemLabel()->isHidden());
    actions.setHotkeyRegistered(true);
    EXPECT_TRUE(page.hotkeyProblemLabel()->isHidden());
}

// Scrolling a page with the wheel must not change the setting of a picker
// that happens to pass under the pointer: the picker leaves the wheel to the
// page, which Qt then hands it to.
TEST_F(SettingsViewTest, theWheelOverAPickerIsLeftToThePageAndChangesNoSetting)
{
    SettingsView view(actions);
    view.resize(700, 260);
    view.show();
    QApplication::processEvents();

    // The event goes straight to the picker, so isAccepted() tells what the picker itself did with
    // it.
    const auto wheelDown = [](QComboBox *picker) {
        SCOPED_TRACE(picker->accessibleName().toStdString());
        const QPointF at = QPointF(picker->rect().center());
        // A delta of -120 is one notch downwards, which an ordinary combo box takes as a step to
        // the next item.
        QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &wheel);
        EXPECT_FALSE(wheel.isAccepted()) << "left for the page to scroll";
        // The pickers stand at their defaults. That is index 0 except for the age limit, whose
        // default of 10 minutes is the second choice.
        EXPECT_EQ(picker->currentIndex(),
                  picker->accessibleName() == u"Rename automatically if newer than"_s ? 1 : 0);
    };
    auto *general = pageOf<screens::GeneralSettings>(view);
    ASSERT_NE(general, nullptr);
    wheelDown(general->hotkeyPicker());
    EXPECT_EQ(temp.settings->hotkey(), appcore::HotkeyPreset::optionShiftSpace);

    // Uses the setter because its signal makes the open view switch pages; writing the field alone
    // would leave General up.
    actions.setSettingsPage(u"naming"_s);
    QApplication::processEvents();
    auto *naming = pageOf<screens::NamingSettings>(view);
    ASSERT_NE(naming, nullptr);
    for (QComboBox *picker : {naming->templatePicker(), naming->dateStylePicker(), naming->maxAgePicker()})
        wheelDown(picker);
    EXPECT_EQ(temp.settings->nameTemplate(), namer::NameTemplate::name);
    EXPECT_EQ(temp.settings->dateStyle(), appcore::DateStyle::iso);
    EXPECT_EQ(temp.settings->maxAgeMinutes(), 10);
    EXPECT_TRUE(storedKeys(temp.settingsFile()).isEmpty()) << "nothing was written";
}

// On the page's white card, white glass and a white pill showed neither the
// picker's track nor its chosen segment.
TEST_F(SettingsViewTest, theAppearancePickerShowsItsTrackAndItsChosenSegmentOnTheCard)
{
    screens::GeneralSettings page(actions);
    page.resize(620, 480);
    page.show();
    QApplication::processEvents();
    const screens::SegmentedControl &picker = *page.appearancePicker();
    // The samples below take the pill from segment 0 and the track from segment 1, so segment 0
    // must be the chosen one.
    ASSERT_EQ(picker.currentIndex(), 0);
    // Takes the largest difference over red, green and blue, so one channel that differs enough is
    // sufficient: (20, 21, 38) and (30, 32, 54) are 16 apart.
    const auto apart = [](const QColor &a, const QColor &b) {
        return std::max(
            {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        testsupport::ShotOptions options;
        options.dark = dark;
        const QImage shot = testsupport::shootWidget(page, QSize(), options);
        // Turns a point inside a child widget into page coordinates before reading the pixel, as
        // the shot covers the whole page.
        const auto at = [&](const QWidget *widget, QPoint point) {
            return shot.pixelColor(widget->mapTo(&page, point));
        };
        // Left of the text inside each segment, and on the card beside the picker.
        const int middle = picker.height() / 2;
        const QColor card = at(&picker, {-8, middle});
        const QColor track = at(picker.segment(1), {3, picker.segment(1)->height() / 2});
        const QColor pill = at(picker.segment(0), {3, picker.segment(0)->height() / 2});
        EXPECT_GE(apart(card, track), 12)
            << "track " << track.name().toStdString() << " on card " << card.name().toStdString();
        EXPECT_GE(apart(track, pill), 12)
            << "pill " << pill.name().toStdString() << " on track " << track.name().toStdString();
    }
}

TEST_F(SettingsViewTest, theUpdatesRowCopiesTheCheckersSettingAndWritesEveryChange)
{
    auto updates = std::make_shared<searchsettingstest::RecordingUpdates>();
    actions.updateChecker = updates;

    updates->automatic = true;
    {
        // The page lives in a block of its own, so its row is gone before the second row is built
        // over the same checker and can add nothing to `written`.
        screens::GeneralSettings page(actions);
        page.show();
        ASSERT_NE(page.updatesRow(), nullptr);
        EXPECT_TRUE(page.updatesRow()->automaticToggle()->isChecked());
        // Showing a setting that is on writes nothing back; only the click below adds a value.
        EXPECT_TRUE(updates->written.isEmpty());
        click(page.updatesRow()->automaticToggle());
        EXPECT_EQ(updates->written, QList<bool>{false});
        click(page.updatesRow()->checkNowButton());
        EXPECT_EQ(updates->checks, 1);
        EXPECT_TRUE(page.updatesRow()->noFeedLabel()->isHidden());
    }

    // Off in the checker: the row shows off and writes off once more. No
    // check can start and no address is set: the button is off and says why.
    updates->written.clear();
    updates->canCheck = false;
    actions.feedSet = false;
    screens::UpdatesRow row(*updates, actions.feedSet, screens::VersionInfo{u"1.4"_s, std::nullopt});
    row.show();
    // The fake kept the false from the click above, which is why the row starts off although the
    // test does not set `automatic` again.
    EXPECT_FALSE(row.automaticToggle()->isChecked());
    EXPECT_EQ(updates->written, QList<bool>{false});
    EXPECT_FALSE(row.checkNowButton()->isEnabled());
    EXPECT_FALSE(row.noFeedLabel()->isHidden());
    // A missing part of the version reads as "?": here only the second one is missing, and an
    // empty VersionInfo lacks both.
    EXPECT_EQ(row.versionLabel()->text(), u"Version 1.4 (?)"_s);
    EXPECT_EQ(screens::UpdatesRow::versionText({}), u"Version ? (?)"_s);
}

// --- Naming ---

TEST(SettingsRestoreText, countsReadAsSentences)
{
    using Counts = std::optional<std::pair<qint64, qint64>>;
    // The second count picks the sentence. At 0 the text names screenshots, in the singular only
    // for exactly 1; from 1 on it gives both numbers, and {1, 1} keeps the same wording. No pair
    // at all stands for a library that isn't open, which differs from {0, 0}.
    const QList<std::pair<Counts, QString>> cases{
        {Counts({1, 0}), u"Restored 1 screenshot."_s},
        {Counts({0, 0}), u"Restored 0 screenshots."_s},
        {Counts({1200, 0}), u"Restored 1200 screenshots."_s},
        {Counts({12, 3}), u"Restored 12. 3 were changed since and stayed as they are."_s},
        {Counts({0, 1}), u"Restored 0. 1 were changed since and stayed as they are."_s},
        {Counts({1, 1}), u"Restored 1. 1 were changed since and stayed as they are."_s},
        {Counts(), u"Nothing could be restored: the Plimvale library isn\u2019t open."_s},
    };
    for (const auto &[counts, text] : cases)
        EXPECT_EQ(screens::NamingSettings::restoreResultText(counts), text);
}

// The real confirmation stands over the settings and asks its question inside
// itself, whole; the title bar, which a window manager cuts to the dialog's
// width, holds only a short title. Cancel restores nothing.
TEST(SettingsRestoreDialog, asksItsQuestionInsideUnderAShortTitle)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    struct Seen {
        QWidget *parent = nullptr;
        QString title;
        QStringList texts;
    } seen;
    // The confirmation blocks in an event loop of its own, so the timer has to be set before the
    // call. At 0 milliseconds it fires once that loop runs, when the box is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Copied out here, while the box surely exists; the checks run after the dialog has
        // closed.
        seen.parent = box->parentWidget();
        seen.title = box->windowTitle();
        // Hidden labels are left out, so a text counts only when the user could read it inside the
        // dialog.
        for (const QLabel *label : box->findChildren<QLabel *>())
            if (label->isVisible())
                seen.texts << label->text();
        // Ends the dialog's loop the way Cancel does, which lets the blocked call return false.
        box->reject();
    });
    EXPECT_FALSE(screens::confirmRestoreWithDialog(&window));
    EXPECT_EQ(seen.parent, &window);
    EXPECT_EQ(seen.title, u"Restore Original Names"_s);
    EXPECT_TRUE(seen.texts.contains(u"Restore every screenshot\u2019s original name?"_s))
        << seen.texts.join(u'|').toStdString();
    EXPECT_TRUE(seen.texts.contains(u"You can rename them again any time with Batch Rename."_s))
        << seen.texts.join(u'|').toStdString();
}

TEST_F(SettingsViewTest, restoreRunsOnlyAfterConfirmingAndCancelKeepsTheLastLine)
{
    bool confirm = false;
    // The question is passed in as a function that reads `confirm` by reference, so one page can
    // be answered differently at each click and no dialog blocks the test.
    screens::NamingSettings page(actions, [&](QWidget *) { return confirm; });
    page.show();
    EXPECT_TRUE(page.restoreResultLabel()->isHidden());

    click(page.restoreButton());
    EXPECT_TRUE(actions.calls.isEmpty()) << "cancelled: nothing restored";
    EXPECT_TRUE(page.restoreResultLabel()->isHidden());

    confirm = true;
    actions.restoreCounts = std::pair<qint64, qint64>(12, 3);
    click(page.restoreButton());
    // The counts arrive through a future, so the test waits for the label instead of expecting it
    // right after the click.
    EVENTUALLY_TRUE(!page.restoreResultLabel()->isHidden());
    EXPECT_EQ(page.restoreResultLabel()->text(),
              u"Restored 12. 3 were changed since and stayed as they are."_s);

    confirm = false;
    click(page.restoreButton());
    // Three clicks but one entry: only the confirmed click reached the actions, and the cancelled
    // one after it left the old result line in place.
    EXPECT_EQ(actions.calls, QStringList{u"restore"_s});
    EXPECT_EQ(page.restoreResultLabel()->text(),
              u"Restored 12. 3 were changed since and stayed as they are."_s);
}

TEST_F(SettingsViewTest, ageChoicesShowTheStoredLimitAndAnOddOneShowsNoChoice)
{
    // The choices are 5, 10 and 30 minutes. A stored 7 matches none of them and gives index -1, a
    // combo box without a choice; it is not rounded to a neighbour, and opening the page does not
    // write over it.
    const QList<std::pair<qint64, int>> cases{{5, 0}, {10, 1}, {30, 2}, {7, -1}};
    for (const auto &[minutes, index] : cases) {
        temp.settings->setMaxAgeMinutes(minutes);
        screens::NamingSettings page(actions);
        EXPECT_EQ(page.maxAgePicker()->currentIndex(), index) << minutes;
        EXPECT_EQ(temp.settings->maxAgeMinutes(), minutes) << "showing keeps the stored limit";
    }
    screens::NamingSettings page(actions);
    // Index 2 is 30 minutes, so this choice replaces the odd 7 that the last case left in the
    // settings.
    page.maxAgePicker()->activated(2);
    EXPECT_EQ(storedKeys(temp.settingsFile()).value(u"naming.maxAgeMinutes"_s).toInteger(), 30);
    EXPECT_EQ(page.maxAgePicker()->currentIndex(), 2);
}

TEST_F(SettingsViewTest, thePreviewFollowsTheStyleAndTheDateFormat)
{
    // Stops the settings' clock at 9 March 2026, so the date expected in the preview is a
    // constant.
    temp.settings->setClock([] { return QDateTime(QDate(2026, 3, 9), QTime(10, 0)); });
    screens::NamingSettings page(actions);
    EXPECT_EQ(page.templatePicker()->itemText(3), u"App and name"_s);
    EXPECT_EQ(page.previewLabel()->text(), u"Stripe invoice November 2026.png"_s);
    page.templatePicker()->activated(3);
    EXPECT_EQ(page.previewLabel()->text(), u"Firefox Stripe invoice November 2026.png"_s);
    // Template 1 puts the date after the name and drops the app again; date style 1 then writes 9
    // March 2026 as "9 Mar 2026". The preview has to combine both choices.
    page.templatePicker()->activated(1);
    page.dateStylePicker()->activated(1);
    EXPECT_EQ(page.previewLabel()->text(), u"Stripe invoice November 2026 9 Mar 2026.png"_s);
    EXPECT_EQ(page.languageLabel()->text(), u"English"_s);
}

// The page where a desktop would turn its model on tells of the local model
// in one line, and follows it as the program probes it again.
TEST_F(SettingsViewTest, theNamingPageTellsOfTheLocalModel)
{
    actions.modelLine = u"Local model llava-phi3 at 127.0.0.1:11434: asking whether it answers\u2026"_s;
    screens::NamingSettings page(actions);
    page.resize(640, 600);
    page.show();
    QApplication::processEvents();
    ASSERT_TRUE(page.localModelLabel()->isVisible());
    EXPECT_EQ(page.localModelLabel()->text(), actions.modelLine);
    actions.modelLine = u"Local model llava-phi3 at 127.0.0.1:11434 answers and names your screenshots."_s;
    // The line is a plain field of the fake, so the page learns of the new text only through this
    // signal.
    Q_EMIT actions.localModelChanged();
    EXPECT_EQ(page.localModelLabel()->text(), actions.modelLine);
}

// --- Folders ---

store::WatchedFolder folderRecord(qint64 id, const QString &path, bool autoFile = false,
                                  bool allImages = false)
{
    store::WatchedFolder f;
    f.id = id;
    f.path = path;
    f.autoFile = autoFile;
    f.allImages = allImages;
    return f;
}

// The four folders stand for four kinds of row: a plain one under home, an unavailable one that
// takes all images, one that files to a known destination, and one that files while its
// destination has no name.
TEST_F(SettingsViewTest, folderRowsShowAvailableUnavailableAndFilingFolders)
{
    const QString home = QDir::homePath();
    actions.folderList = {folderRecord(1, home + u"/Pictures/Screenshots"_s),
                          folderRecord(2, u"/media/usb/Captures"_s, false, true),
                          folderRecord(3, home + u"/Desktop"_s, true),
                          folderRecord(4, u"/srv/Shots"_s, true)};
    actions.unavailable = {2};
    // Folder 4 files too, but without a name for its destination the row has neither the arrow
    // text nor a button to change it.
    actions.destinations = {{3, u"Filed"_s}, {4, std::nullopt}};
    // Noon in the middle of the month, so "2026-11" comes out the same in any time zone.
    actions.clock = QDateTime(QDate(2026, 11, 15), QTime(12, 0));
    screens::FolderSettings page(actions);
    page.resize(620, 600);
    page.show();
    EXPECT_EQ(page.emptyLabel(), nullptr);
    ASSERT_EQ(page.rows().size(), 4);

    struct Expect {
        QString path;
        bool unavailable, allImages, filing;
        QString destination;
    };
    const QList<Expect> expected{
        {u"~/Pictures/Screenshots"_s, false, false, false, {}},
        {u"/media/usb/Captures"_s, true, true, false, {}},
        {u"~/Desktop"_s, false, false, true, u"\u2192 Filed/2026-11"_s},
        {u"/srv/Shots"_s, false, false, true, {}},
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const screens::FolderRow *row = page.rows().at(i);
        EXPECT_EQ(row->pathLabel()->text(), expected[i].path);
        EXPECT_EQ(row->showsUnavailable(), expected[i].unavailable);
        // Parts that a row does not need are never built, so the test compares pointers with null
        // instead of asking whether they are hidden.
        EXPECT_EQ(row->chooseAgainButton() != nullptr, expected[i].unavailable);
        EXPECT_EQ(row->allImagesToggle()->isChecked(), expected[i].allImages);
        EXPECT_EQ(row->filingToggle()->isChecked(), expected[i].filing);
        EXPECT_EQ(row->destinationLabel() ? row->destinationLabel()->text() : QString(),
                  expected[i].destination);
        EXPECT_EQ(row->changeButton() != nullptr, !expected[i].destination.isEmpty());
        EXPECT_EQ(row->removeButton()->accessibleName(), u"Stop watching this folder"_s);
    }

    // Every action goes out; with no reload the switches keep the stored state.
    click(page.rows().at(0)->filingToggle());
    click(page.rows().at(2)->filingToggle());
    click(page.rows().at(1)->allImagesToggle());
    click(page.rows().at(1)->chooseAgainButton());
    click(page.rows().at(2)->changeButton());
    click(page.rows().at(3)->removeButton());
    click(page.addButton());
    // Row 0 is off, so its switch first asks for a destination ("choose 1"), while row 2 is on and
    // stops filing. Row 1 takes all images, so its click asks for off. Choosing an unavailable
    // folder again goes out as "add", and the change button sends the same "choose" as switching
    // filing on.
    EXPECT_EQ(actions.calls, (QStringList{u"choose 1"_s, u"stopFiling 3"_s, u"allImages off 2"_s, u"add"_s,
                                          u"choose 3"_s, u"remove 4"_s, u"add"_s}));
    // A click flips a switch at once, so the page must have set these back. Their state comes from
    // the folder records, which the fake's calls leave untouched.
    EXPECT_FALSE(page.rows().at(0)->filingToggle()->isChecked());
    EXPECT_TRUE(page.rows().at(2)->filingToggle()->isChecked());
    EXPECT_TRUE(page.rows().at(1)->allImagesToggle()->isChecked());

    // A long path keeps its beginning and its end.
    actions.folderList = {folderRecord(5, u"/very/long/path/"_s + QString(300, u'x') + u"/Last Folder"_s)};
    // The new list sits in a plain field; the signal is what makes the page rebuild its rows.
    Q_EMIT actions.foldersChanged();
    ASSERT_EQ(page.rows().size(), 1);
    // The label can cut its text only after the layout has given it a width. 300 letters in the
    // middle are far more than a page 620 wide can show.
    QApplication::processEvents();
    const QString shown = page.rows().constFirst()->pathLabel()->shownText();
    EXPECT_TRUE(shown.startsWith(u"/very"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"Last Folder"_s)) << shown.toStdString();

    actions.folderList.clear();
    Q_EMIT actions.foldersChanged();
    // This label was null while there were rows, and it is built once the list is empty.
    ASSERT_NE(page.emptyLabel(), nullptr);
    EXPECT_EQ(page.emptyLabel()->text(), u"No folders yet."_s);
}

// Qt hands the keyboard focus of a widget that goes away to the next widget of
// the window. In the library window that is the sidebar, whose list then makes
// its first row current and so leaves the settings for All Screenshots. A page
// switch and a reload of the folder rows keep the focus on the settings.
TEST_F(SettingsViewTest, theFocusStaysOnTheSettingsWhenThePageOrTheFolderRowsAreReplaced)
{
    actions.folderList = {folderRecord(1, u"/srv/One"_s), folderRecord(2, u"/srv/Two"_s),
                          folderRecord(3, u"/srv/Three"_s)};
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    // Never deleted here: adding it to the layout makes `window` its parent, which then owns it,
    // and the same goes for the sidebar.
    auto *view = new SettingsView(actions);
    layout->addWidget(view, 1);
    auto *sidebar = new QListWidget;
    sidebar->addItems({u"All Screenshots"_s, u"Today"_s});
    layout->addWidget(sidebar);
    window.resize(1100, 800);
    window.show();
    window.activateWindow();
    // Qt reports a focus widget only while one of its windows is active, and the window system
    // grants that in its own time, so the test waits for it.
    EVENTUALLY_TRUE(window.isActiveWindow());
    // Accepts any control inside the settings, because after a page switch the old control has no
    // counterpart. With no focus at all the pointer is null and the answer is false.
    const auto focusOnSettings = [&] { return view->isAncestorOf(QApplication::focusWidget()); };

    auto *general = pageOf<screens::GeneralSettings>(*view);
    ASSERT_NE(general, nullptr);
    click(general->toastToggle());
    // Makes sure that the focus is on the page about to go; otherwise the switch would have
    // nothing to lose and the test would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), general->toastToggle());
    click(view->picker()->segment(2));
    ASSERT_EQ(view->selectedPage(), SettingsPage::folders);
    EXPECT_TRUE(focusOnSettings()) << "the page switch";
    // A current row would stay behind even if the focus had only passed through the list, so null
    // shows that it never got there.
    EXPECT_EQ(sidebar->currentItem(), nullptr);

    auto *folders = pageOf<screens::FolderSettings>(*view);
    ASSERT_NE(folders, nullptr);
    ASSERT_EQ(folders->rows().size(), 3);
    // The middle of three rows, so focus that slipped to the first or last row would be noticed.
    click(folders->rows().at(1)->allImagesToggle());
    ASSERT_EQ(QApplication::focusWidget(), folders->rows().at(1)->allImagesToggle());
    // The reload that the action brings.
    Q_EMIT actions.foldersChanged();
    QApplication::processEvents();
    // rows() is read again, as the reload replaced the widgets. The match is with the switch of
    // the new row, not with the one clicked.
    EXPECT_EQ(QApplication::focusWidget(), folders->rows().at(1)->allImagesToggle())
        << "the same switch of the reloaded row";

    // A reload while another window is active: coming back finds the same switch.
    QWidget other;
    other.show();
    other.activateWindow();
    // The reload must happen while `window` is inactive, so the test waits until the other one has
    // really taken over.
    EVENTUALLY_TRUE(other.isActiveWindow());
    Q_EMIT actions.foldersChanged();
    // Coming back, Qt gives the focus to the window's last focused widget only
    // when that is visible, else to the first one of the window: the sidebar.
    ASSERT_EQ(window.focusWidget(), folders->rows().at(1)->allImagesToggle());
    EXPECT_TRUE(window.focusWidget()->isVisible());
    window.activateWindow();
    EVENTUALLY_TRUE(window.isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), folders->rows().at(1)->allImagesToggle())
        << "back from another window";
    EXPECT_EQ(sidebar->currentItem(), nullptr);

    click(folders->rows().at(1)->removeButton());
    // The fake only recorded the click on remove, so the test takes the folder out itself and
    // announces it. The focused button has no counterpart after that, and any control of the
    // settings may have the focus.
    actions.folderList.removeAt(1);
    Q_EMIT actions.foldersChanged();
    QApplication::processEvents();
    ASSERT_EQ(folders->rows().size(), 2);
    EXPECT_TRUE(focusOnSettings()) << "the row went";
    EXPECT_EQ(sidebar->currentItem(), nullptr);
}

TEST(SettingsFolderRow, pathsAbbreviateOnlyAWholeHomeFolder)
{
    // The home folder is given with a slash at its end, yet "/home/ann" itself must still become
    // "~". "/home/anna" shares the letters but is another folder, and a home path further inside,
    // as in "/srv/home/ann/x", does not count.
    const QList<std::pair<QString, QString>> cases{
        {u"/home/ann/Pictures"_s, u"~/Pictures"_s},
        {u"/home/ann"_s, u"~"_s},
        {u"/home/anna/Pictures"_s, u"/home/anna/Pictures"_s},
        {u"/srv/home/ann/x"_s, u"/srv/home/ann/x"_s},
    };
    for (const auto &[path, shown] : cases)
        EXPECT_EQ(screens::FolderRow::abbreviatedPath(path, u"/home/ann/"_s), shown);
}

// Files are filed by their local month; the preview must name the same folder.
TEST(SettingsFolderRow, theFilingMonthIsTheLocalMonth)
{
    // TZ belongs to the whole process, so it is kept here and put back at the end; otherwise later
    // tests would work out their local dates in the wrong zone.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Pacific/Auckland");
    // The C library keeps the zone it has read, and tzset() makes it look at TZ again.
    tzset();
    // Noon UTC on 30 November is 01:00 on 1 December in Auckland, which is 13 hours ahead in its
    // summer time, so the file belongs to month 12.
    const QDateTime lateNovemberUtc(QDate(2026, 11, 30), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(screens::FolderRow::filingMonth(lateNovemberUtc), u"2026-12"_s);
    qputenv("TZ", "America/Los_Angeles");
    tzset();
    // The opposite direction: 03:00 UTC on 1 December is 19:00 on 30 November in Los Angeles, 8
    // hours behind, so the month is still 11.
    const QDateTime earlyDecemberUtc(QDate(2026, 12, 1), QTime(3, 0), QTimeZone::utc());
    EXPECT_EQ(screens::FolderRow::filingMonth(earlyDecemberUtc), u"2026-11"_s);
    // A null array means that TZ was not set at all, which is not the same as set to an empty
    // text, so it is removed instead of written.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

// --- Privacy ---

TEST_F(SettingsViewTest, thePrivacyToggleWritesItsKey)
{
    int changes = 0;
    temp.settings->setOnChange([&] { ++changes; });
    screens::PrivacySettings page(*temp.settings);
    EXPECT_FALSE(page.excludeFlaggedToggle()->isChecked());
    click(page.excludeFlaggedToggle());
    EXPECT_TRUE(page.excludeFlaggedToggle()->isChecked());
    EXPECT_EQ(storedKeys(temp.settingsFile()).value(u"privacy.excludeFlaggedText"_s), QJsonValue(true));
    EXPECT_EQ(changes, 1);
    // A second settings object reads the file afresh, as the next start of the program would.
    EXPECT_TRUE(temp.open()->excludeFlaggedText());
    // Switching off stores false and does not drop the key: a missing key would read as undefined,
    // which is not equal to false.
    click(page.excludeFlaggedToggle());
    EXPECT_EQ(storedKeys(temp.settingsFile()).value(u"privacy.excludeFlaggedText"_s), QJsonValue(false));
}

// --- Pictures ---

TEST_F(SettingsViewTest, picturesOfEveryPage)
{
    // Without an update address the checker can start no check, as the shell's cannot.
    actions.updateChecker = std::make_shared<searchsettingstest::RecordingUpdates>();
    actions.updateChecker->canCheck = false;
    actions.feedSet = false;
    actions.folderList = {folderRecord(1, QDir::homePath() + u"/Pictures/Screenshots"_s),
                          folderRecord(2, u"/media/usb/Captures"_s, false, true),
                          folderRecord(3, QDir::homePath() + u"/Desktop"_s, true)};
    actions.unavailable = {2};
    actions.destinations = {{3, u"Filed"_s}};
    actions.restoreCounts = std::pair<qint64, qint64>(12, 1);
    actions.modelLine =
        u"Nothing answers at 127.0.0.1:11434, so llava-phi3 isn\u2019t used. Start one: ollama "
        u"serve & ollama pull llava-phi3"_s;
    // nullopt leaves the page to the actions, and a confirmation that says yes lets the restore
    // run without a dialog in the way.
    SettingsView view(actions, std::nullopt, [](QWidget *) { return true; });
    view.resize(820, 720);
    view.show();
    for (const SettingsPage page : screens::allSettingsPages()) {
        // The segment's number is the page's place in allSettingsPages(), so the picker has to
        // list its pages in that same order.
        click(view.picker()->segment(int(screens::allSettingsPages().indexOf(page))));
        // Runs a restore on the Naming page, so that its result line is in the picture, and waits
        // for the line because it arrives through a future.
        if (auto *naming = pageOf<screens::NamingSettings>(view)) {
            click(naming->restoreButton());
            EVENTUALLY_TRUE(!naming->restoreResultLabel()->isHidden());
        }
        searchsettingstest::shootLightAndDark(view, u"settings-"_s + screens::toString(page));
    }
    // The narrowest detail column: the smallest window less the sidebar.
    view.resize(520, 720);
    // These are General, Naming and Folders; Privacy gets no narrow picture.
    for (const int index : {0, 1, 2}) {
        click(view.picker()->segment(index));
        searchsettingstest::shootLightAndDark(
            view, u"settings-"_s + screens::toString(screens::allSettingsPages().at(index)) + u"-narrow"_s);
    }
}

// --- Over the application state and a real library ---

class SettingsStateTest : public testsupport::AppStateFixture {};

TEST_F(SettingsStateTest, pagesFollowTheLibraryModelAndRestoreARenamedScreenshot)
{
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    const QString first = dropScreenshot(watched(), 2);
    // Waits for both conditions: the screenshot must be in the library and its naming finished, or
    // the restore below would have no new name to undo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, 30000));

    // The library window's factory builds the screen over the state and owns its actions.
    screens::SettingsAppState actions(*state);
    SettingsView view(actions, std::nullopt, [](QWidget *) { return true; });
    // Built beside `view` only to check what the factory returns; the rest of the test drives
    // `view`.
    std::unique_ptr<QWidget> made(screens::makeSettingsView(*state, nullptr, nullptr));
    ASSERT_NE(qobject_cast<SettingsView *>(made.get()), nullptr);
    view.show();
    EXPECT_EQ(view.selectedPage(), SettingsPage::general);
    // Set up before the clicks, as a spy counts only what is emitted after it was made.
    QSignalSpy pageChanges(state->library(), &appcore::LibraryModel::settingsPageChanged);
    click(view.picker()->segment(1));
    click(view.picker()->segment(1));
    EXPECT_EQ(state->library()->settingsPage(), u"naming"_s);
    EXPECT_EQ(pageChanges.count(), 1) << "the page already chosen notifies nobody";

    auto *naming = pageOf<screens::NamingSettings>(view);
    ASSERT_NE(naming, nullptr);
    click(naming->restoreButton());
    // Waits longer than the tests over the fake, since this restore works on a real file and
    // library.
    EVENTUALLY_TRUE(!naming->restoreResultLabel()->isHidden(), 10000);
    EXPECT_EQ(naming->restoreResultLabel()->text(), u"Restored 1 screenshot."_s);
    // The file is back at the path where it was dropped, so the old name returned on disk and not
    // only in the count.
    EXPECT_TRUE(QFileInfo::exists(first));

    // The folder's filing switch: a cancelled chooser leaves it off, a chosen
    // destination turns it on with the month folder beside it.
    std::optional<QUrl> chosen;
    // The chooser reads `chosen` by reference: empty plays a cancelled dialog, and the URL set
    // later plays a choice, without a second chooser.
    state->setFolderChooser([&](const appcore::FolderRequest &) { return chosen; });
    click(view.picker()->segment(2));
    auto *folders = pageOf<screens::FolderSettings>(view);
    ASSERT_NE(folders, nullptr);
    ASSERT_EQ(folders->rows().size(), 1);
    click(folders->rows().constFirst()->filingToggle());
    // Lets a reload run before the rows are read. They are fetched anew after it, because a
    // pointer to a replaced row would dangle.
    QApplication::processEvents();
    ASSERT_EQ(folders->rows().size(), 1);
    EXPECT_FALSE(folders->rows().constFirst()->filingToggle()->isChecked());
    // Asks the state as well, so the test does not rest on the switch alone.
    EXPECT_FALSE(state->folders().constFirst().autoFile);

    const QString destination = path(u"Filed"_s);
    ASSERT_TRUE(QDir().mkpath(destination));
    chosen = QUrl::fromLocalFile(destination);
    click(folders->rows().constFirst()->filingToggle());
    QApplication::processEvents();
    ASSERT_EQ(folders->rows().size(), 1);
    EXPECT_TRUE(folders->rows().constFirst()->filingToggle()->isChecked());
    ASSERT_NE(folders->rows().constFirst()->destinationLabel(), nullptr);
    // The month follows the running clock here, unlike the fixed one used with the fake, so the
    // expected text is made from today's date.
    EXPECT_EQ(folders->rows().constFirst()->destinationLabel()->text(),
              u"\u2192 Filed/"_s + QDate::currentDate().toString(u"yyyy-MM"_s));
}

TEST_F(SettingsStateTest, theShellsStatusReachesTheGeneralPage)
{
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    auto updates = std::make_shared<searchsettingstest::RecordingUpdates>();
    // The checker and the missing feed are set before the page is built and show from the start,
    // while the shortcut's state changes later and has to reach an open page.
    state->setUpdates(updates);
    screens::ShellStatus shell;
    shell.setUpdateFeedSet(false);
    // Keeps using `shell` through a pointer, so `shell` is declared first and outlives the actions
    // and the page.
    screens::SettingsAppState actions(*state, &shell);
    screens::GeneralSettings page(actions);
    page.show();

    ASSERT_NE(page.updatesRow(), nullptr);
    EXPECT_FALSE(page.updatesRow()->noFeedLabel()->isHidden());
    EXPECT_TRUE(page.hotkeyProblemLabel()->isHidden());
    // Nothing touches the page between this call and the check, so the change has to travel from
    // the shell through the actions to the label.
    shell.setHotkeyRegistered(false);
    EXPECT_FALSE(page.hotkeyProblemLabel()->isHidden());
    page.hotkeyPicker()->activated(3); // Off
    EXPECT_TRUE(page.hotkeyProblemLabel()->isHidden());
    EXPECT_EQ(settings->hotkey(), appcore::HotkeyPreset::off);
}

TEST_F(SettingsStateTest, withoutALibraryRestoreSaysNothingCouldBeRestored)
{
    // A file where the library's folder belongs: the library cannot open.
    QFile blocker(path(u"data"_s));
    // The file has to be there before the state starts, because the library is opened during the
    // start.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto state = makeState();
    // The start succeeds even so: without a library the state merely has no pipeline, and the page
    // must still answer a restore with a sentence.
    ASSERT_TRUE(startAndWait(*state));
    ASSERT_EQ(state->pipeline(), nullptr);

    screens::SettingsAppState actions(*state);
    screens::NamingSettings page(actions, [](QWidget *) { return true; });
    click(page.restoreButton());
    EVENTUALLY_TRUE(!page.restoreResultLabel()->isHidden());
    EXPECT_EQ(page.restoreResultLabel()->text(),
              u"Nothing could be restored: the Plimvale library isn\u2019t open."_s);
}

} // namespace
