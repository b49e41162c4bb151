// How the batch rows and the list's title answer the user and the model,
// over the recording stand-in.

#include "Screens/Library/LibraryFixture.h"

#include "Screens/BatchRename/BatchRenameView.h"
#include "Screens/BatchRename/BatchRowWidget.h"
#include "Screens/Shared/ElidedLabel.h"

#include "Support/WidgetShots.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using appcore::LibrarySection;

namespace librarytest {
namespace {

using BatchRenameFlow = LibraryFixture;

// A long current name stays on one line, shortened in the middle to the room
// its row gives it, and is shortened again when that room changes.
TEST_F(BatchRenameFlow, RowShortensALongNameToItsRoom)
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
    EXPECT_GT(current->fontMetrics().horizontalAdvance(current->text()),
              current->contentsRect().width() * 3 / 4);

    row.resize(1000, 60);
    QApplication::processEvents();
    EXPECT_EQ(current->text(), name);
    EXPECT_EQ(current->toolTip(), name);
}

// The list's title is the folder's name however the folder was written.
TEST_F(BatchRenameFlow, TitleNamesTheDroppedFolderEvenWithATrailingSlash)
{
    QTemporaryDir base;
    const QString folder = base.filePath(u"Trip photos"_qs);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(paintImageFile(folder + u"/Screenshot 1.png"_qs, 1));
    makeView();
    actions.library()->setSection(LibrarySection::batch());
    actions.batch()->setIncludeAllImages(true);
    for (const QString &written : {folder, folder + u'/'}) {
        actions.batch()->dropItems({QUrl::fromLocalFile(written)});
        QApplication::processEvents();
        screens::BatchRenameView *batch = view->batchView();
        ASSERT_EQ(batch->page(), screens::BatchRenameView::Page::preview) << written.toStdString();
        EXPECT_EQ(batch->titleText(), u"Trip photos"_qs) << written.toStdString();
        actions.batch()->startOver();
    }
}

// A folder name longer than the header's room ends in an ellipsis, cut again
// whenever the window's width changes.
TEST_F(BatchRenameFlow, LongFolderTitleEndsInAnEllipsis)
{
    QTemporaryDir base;
    const QString name = u"Screenshots from the quarterly budget review and the planning offsite in "
                         "December with every draft we made"_qs;
    const QString folder = base.filePath(name);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(paintImageFile(folder + u"/Screenshot 1.png"_qs, 1));
    makeView(QSize(900, 600));
    actions.library()->setSection(LibrarySection::batch());
    actions.batch()->setIncludeAllImages(true);
    actions.batch()->dropItems({QUrl::fromLocalFile(folder)});
    QApplication::processEvents();
    screens::BatchRenameView *batch = view->batchView();
    ASSERT_EQ(batch->page(), screens::BatchRenameView::Page::preview);
    EXPECT_EQ(batch->titleText(), name);
    screens::ElidedLabel *title = batch->titleLabel();
    const auto shownWidth = [&] { return title->fontMetrics().horizontalAdvance(title->shownText()); };
    // The title stops short of the header's controls.
    const auto clearOfControls = [&] {
        const int right = title->mapTo(batch, QPoint(title->width(), 0)).x();
        QWidget *next = batch->progressBar()->isVisible()
                            ? static_cast<QWidget *>(batch->progressBar())
                            : static_cast<QWidget *>(batch->button(u"Start Over"_qs));
        return right <= next->mapTo(batch, QPoint(0, 0)).x();
    };

    const QString cut = title->shownText();
    EXPECT_TRUE(cut.endsWith(u'\u2026')) << cut.toStdString();
    EXPECT_TRUE(cut.startsWith(u"Screenshots from"_qs)) << cut.toStdString();
    EXPECT_LE(shownWidth(), title->width());
    EXPECT_TRUE(clearOfControls());
    testsupport::writeLightAndDark(*view, view->size(), u"library-batch-long-title"_qs);

    view->resize(760, 600);
    QApplication::processEvents();
    EXPECT_LT(title->shownText().size(), cut.size()) << "shortened again for less room";
    EXPECT_TRUE(title->shownText().endsWith(u'\u2026'));
    EXPECT_LE(shownWidth(), title->width());
    EXPECT_TRUE(clearOfControls());

    view->resize(title->fontMetrics().horizontalAdvance(name) + 1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(title->shownText(), name);
}

// The rows follow the model through every kind of change: one row edited,
// the same files loaded again afresh, another pile of another size.
TEST_F(BatchRenameFlow, RowsFollowEveryKindOfChange)
{
    QTemporaryDir pile;
    QList<QUrl> urls;
    for (int i = 0; i < 3; ++i)
        urls.append(QUrl::fromLocalFile(pile.filePath(u"Screenshot %1.png"_qs.arg(i))));
    makeView();
    actions.library()->setSection(LibrarySection::batch());
    appcore::BatchRenameModel *batch = actions.batch();
    screens::BatchRenameView *view = this->view->batchView();
    const auto names = [&] {
        QStringList shown;
        for (const screens::BatchRowWidget *row : view->rowWidgets())
            shown.append(row->nameField()->text());
        return shown;
    };

    batch->loadRows(urls.mid(0, 2), std::nullopt);
    ASSERT_EQ(view->rowWidgets().size(), 2);
    batch->setRowName(1, u"Typed"_qs);
    EXPECT_EQ(names(), (QStringList{QString(), u"Typed"_qs}));
    batch->setRowIncluded(0, false);
    EXPECT_FALSE(view->rowWidgets().at(0)->includeBox()->isChecked());
    EXPECT_TRUE(view->rowWidgets().at(1)->includeBox()->isChecked());

    // The same files again: fresh rows, nothing kept from the edits.
    batch->loadRows(urls.mid(0, 2), std::nullopt);
    EXPECT_EQ(names(), (QStringList{QString(), QString()}));
    EXPECT_TRUE(view->rowWidgets().at(0)->includeBox()->isChecked());

    batch->loadRows(urls, std::nullopt);
    ASSERT_EQ(view->rowWidgets().size(), 3);
    EXPECT_EQ(view->rowWidgets().at(2)->currentName()->toolTip(), u"Screenshot 2.png"_qs);
    EXPECT_EQ(view->statusText(), u"Naming 0 of 3\u2026"_qs);
}

} // namespace
} // namespace librarytest
