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
