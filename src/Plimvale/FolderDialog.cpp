#include "Plimvale/FolderDialog.h"

#include "AppCore/Texts.h"
#include "DesignSystem/Tokens.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace shell {

std::optional<QUrl> chooseFolderInDialog(QWidget *parent, const QString &prompt, const QString &message,
                                         bool canCreateFolders, const std::optional<QUrl> &startIn)
{
    if (!parent)
        parent = QApplication::activeWindow();
    // The file view sits inside a dialog of our own so that the message reads
    // as text above it: a desktop's own chooser has no place for one and
    // would put it in the title bar, cut short.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("folderChooser"));
    dialog.setWindowTitle(appcore::texts::folderChooserTitle.toString());
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(&dialog);
    const int gap = int(design::Spacing::md);
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setSpacing(int(design::Spacing::sm));
    auto *text = new QLabel(message, &dialog);
    text->setObjectName(QStringLiteral("folderChooserMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto *files = new QFileDialog(&dialog);
    files->setWindowFlags(Qt::Widget);
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->setFileMode(QFileDialog::Directory);
    files->setOption(QFileDialog::ShowDirsOnly);
    files->setOption(QFileDialog::ReadOnly, !canCreateFolders);
    files->setLabelText(QFileDialog::Accept, prompt);
    files->setDirectoryUrl(startIn && !startIn->isEmpty() ? *startIn : QUrl::fromLocalFile(QDir::homePath()));
    layout->addWidget(files, 1);
    QObject::connect(files, &QFileDialog::finished, &dialog, &QDialog::done);

    if (dialog.exec() != QDialog::Accepted || files->selectedUrls().isEmpty())
        return std::nullopt;
    return files->selectedUrls().constFirst();
}

} // namespace shell
