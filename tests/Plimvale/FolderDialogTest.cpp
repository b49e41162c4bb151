/*
 * Opens the folder chooser for real and inspects it from inside its own modal loop. A helper
 * queues a callback, starts the chooser, and the callback records what is on show before it picks
 * a folder or cancels, which lets the blocking call return. The test then compares the record and
 * the returned URL.
 */
#include "Plimvale/FolderDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kMessage = QStringLiteral(
    "Plimvale names the screenshots in this folder and shows you every name before changing anything.");

// Filled while the dialog is up, because its widgets can no longer be asked once the chooser has
// returned.
struct Seen {
    QWidget *parent = nullptr;
    QString title;
    QString message;
    bool messageShown = false;
    QString accept;
    QString directory;
};

// Runs the chooser, looks at it once it shows, then picks `pick` (none cancels).
std::optional<QUrl> runChooser(QWidget *parent, const std::optional<QUrl> &startIn,
                               const std::optional<QString> &pick, Seen &seen)
{
    // Queued before the blocking call below, so it runs in the dialog's own loop. The captured
    // references stay valid because this function has not returned by then.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *files = dialog->findChild<QFileDialog *>();
        const auto *text = dialog->findChild<QLabel *>(QStringLiteral("folderChooserMessage"));
        seen.parent = dialog->parentWidget();
        seen.title = dialog->windowTitle();
        seen.message = text ? text->text() : QString();
        seen.messageShown = text && text->isVisible();
        // A missing part leaves the text empty, so the comparison in the test fails instead of a
        // null pointer being used.
        if (auto *box = files ? files->findChild<QDialogButtonBox *>() : nullptr)
            if (QPushButton *ok = box->button(QDialogButtonBox::Open))
                seen.accept = ok->text();
        seen.directory = files ? files->directory().absolutePath() : QString();
        if (files && pick) {
            files->selectUrl(QUrl::fromLocalFile(*pick));
            // Called by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(files, "accept");
        } else {
            // Also taken when no file dialog was found, so the modal loop still ends.
            dialog->reject();
        }
    });
    return shell::chooseFolderInDialog(parent, QStringLiteral("Preview Names"), kMessage, false, startIn);
}

// The chooser stands over the window that asked, says what it is for inside
// itself (the title stays short), and starts where it is told, else at home.
TEST(FolderDialogTest, StandsOverItsWindowWithTheMessageInsideAndStartsWhereAsked)
{
    QTemporaryDir dir;
    const QString shots = QDir(dir.path()).filePath(QStringLiteral("Screenshots"));
    ASSERT_TRUE(QDir().mkpath(shots));
    QWidget window;
    window.resize(600, 400);
    window.show();

    struct Case {
        std::optional<QUrl> startIn;
        QString directory;
    } const cases[] = {
        {QUrl::fromLocalFile(shots), shots},
        {std::nullopt, QDir::homePath()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.directory.toStdString());
        Seen seen;
        EXPECT_EQ(runChooser(&window, c.startIn, std::nullopt, seen), std::nullopt);
        EXPECT_EQ(seen.parent, &window);
        EXPECT_EQ(seen.title, QStringLiteral("Choose a Folder"));
        EXPECT_EQ(seen.message, kMessage);
        EXPECT_TRUE(seen.messageShown);
        EXPECT_EQ(seen.accept, QStringLiteral("Preview Names"));
        // Canonical paths are compared, as a temporary or home directory may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(seen.directory).canonicalPath(), QDir(c.directory).canonicalPath());
    }

    Seen seen;
    // Starts in the parent and picks the folder below it, so returning the start folder by mistake
    // would fail.
    const std::optional<QUrl> chosen = runChooser(&window, QUrl::fromLocalFile(dir.path()), shots, seen);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QDir(chosen->toLocalFile()).canonicalPath(), QDir(shots).canonicalPath());
}

} // namespace
