// How the inspector, the batch rows and the cleanup cards answer the user's
// clicks and keys, over the recording stand-in.

#include "Screens/LibraryFixture.h"

#include "Screens/BatchRowWidget.h"
#include "Screens/CleanupView.h"
#include "Screens/LibraryInspector.h"

#include "Support/Eventually.h"

#include <QLabel>
#include <QLineEdit>

using appcore::LibrarySection;

namespace librarytest {
namespace {

using LibraryInspectorFlow = LibraryFixture;

// An edit that was never committed is dropped when the pane comes back into
// view, whether the inspector was hidden or the section was left.
TEST_F(LibraryInspectorFlow, UncommittedDraftGivesWayToTheNameWhenThePaneReturns)
{
    add(Shot(u"Budget"_qs, testNow()));
    screens::LibraryView &v = makeView();
    auto *library = actions.library();
    screens::LibraryInspector *inspector = v.grid()->inspector();
    ASSERT_TRUE(inspector->shown());

    using Leave = std::function<void()>;
    using Come = std::function<void()>;
    const std::tuple<const char *, Leave, Come> ways[] = {
        {"inspector hidden", [&] { library->setShowInspector(false); },
         [&] { library->setShowInspector(true); }},
        {"section left", [&] { library->setSection(LibrarySection::batch()); },
         [&] { library->setSection(LibrarySection::all()); }},
    };
    for (const auto &[what, leave, come] : ways) {
        inspector->nameField()->setFocus();
        inspector->nameField()->selectAll();
        QTest::keyClicks(inspector->nameField(), u"Half typed"_qs);
        ASSERT_EQ(inspector->draft(), u"Half typed"_qs) << what;
        leave();
        QApplication::processEvents();
        ASSERT_FALSE(inspector->isVisible()) << what;
        come();
        QApplication::processEvents();
        ASSERT_TRUE(inspector->isVisible()) << what;
        EXPECT_EQ(inspector->draft(), u"Budget"_qs) << what;
    }
    // While the pane stays, a reload keeps what is being typed.
    QTest::keyClick(inspector->nameField(), Qt::Key_End);
    QTest::keyClicks(inspector->nameField(), u" draft"_qs);
    library->reload();
    EXPECT_EQ(inspector->draft(), u"Budget draft"_qs);
    EXPECT_TRUE(actions.calls.isEmpty());
}

// A long current name stays on one line, shortened in the middle to the room
// its row gives it, and is shortened again when that room changes.
TEST_F(LibraryFixture, BatchRowShortensALongNameToItsRoom)
{
    QTemporaryDir pile;
    const QString name = u"Screenshot 2026-12-16 at 15.04.12 Quarterly Budget Review draft.png"_qs;
    screens::BatchRowWidget row(actions.batch(), 0, cache.get());
    row.showRow(appcore::BatchRenameModel::Row::make(QUrl::fromLocalFile(pile.filePath(name))), false);
    QLabel *current = row.currentName();
    const auto fits = [&] {
        return current->fontMetrics().horizontalAdvance(current->text()) <= current->contentsRect().width();
    };

    row.resize(1000, 60);
    row.show();
    QApplication::processEvents();
    ASSERT_GT(current->width(), current->fontMetrics().horizontalAdvance(name));
    EXPECT_EQ(current->text(), name);

    row.resize(420, 60);
    QApplication::processEvents();
    EXPECT_TRUE(fits());
    EXPECT_TRUE(current->text().startsWith(u"Screensh"_qs)) << current->text().toStdString();
    EXPECT_TRUE(current->text().endsWith(u"draft.png"_qs)) << current->text().toStdString();
    EXPECT_TRUE(current->text().contains(u'\u2026'));
    // Not cut to some fixed width: it takes the room it has.
    EXPECT_GT(current->fontMetrics().horizontalAdvance(current->text()), current->contentsRect().width() * 3 / 4);

    row.resize(1000, 60);
    QApplication::processEvents();
    EXPECT_EQ(current->text(), name);
    EXPECT_EQ(current->toolTip(), name);
}

} // namespace
} // namespace librarytest
