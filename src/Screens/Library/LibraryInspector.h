#pragma once

#include "Screens/Library/LibraryViewState.h"
#include "Store/Records.h"

#include <QDateTime>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace indexer {
class ThumbnailCache;
}

namespace screens {

class ElidedLabel;
class IconButton;
class LibraryActions;
class LibraryEmptyState;
class LibraryViewState;
class ThumbnailLabel;

// The details pane of the selected screenshot: thumbnail, editable name,
// original name, facts, sensitive note, recognized text, tags and commands.
// Return in the name field renames through the actions; the draft name
// follows the selected screenshot and its current name.
class LibraryInspector : public QWidget {
    Q_OBJECT

public:
    LibraryInspector(LibraryActions *actions, LibraryViewState *viewState, LibraryClock now,
                     indexer::ThumbnailCache *thumbnails, QWidget *parent = nullptr);

    QString draft() const;
    QLineEdit *nameField() const { return m_name; }
    // The screenshot on show, or none for the empty state.
    const std::optional<store::Screenshot> &shown() const { return m_shot; }
    // The texts of the facts grid, label then value, in order.
    QList<std::pair<QString, QString>> facts() const;
    QStringList tagChips() const;
    // The row of tag chips, for looking at what it draws.
    QWidget *tagRow() const { return m_chips; }
    bool offersUndo() const;
    // The sensitive note's symbol and text, while it shows.
    QLabel *sensitiveIcon() const { return m_sensitiveIcon; }
    QLabel *sensitiveText() const { return m_sensitiveText; }
    void commitRename();

    // " · text" and the like after the relative time, by namer kind.
    static QString namerSuffix(const std::optional<QString> &namerKind);
    // The parent folder of `path`, the home folder written as "~".
    static QString folderText(const QString &path);
    // The tags split at blanks, empty parts dropped.
    static QStringList splitTags(const QString &tags);
    // The recognized text as shown: at most this many lines at the label's width.
    static constexpr int recognizedTextLines = 12;
    QLabel *recognizedTextLabel() const { return m_text; }
    // `text` cut after `maxLines` lines wrapped at `width`, the last one
    // ending in an ellipsis when text was left out.
    static QString firstLines(const QString &text, const QFont &font, int width, int maxLines);
    // Wakes the pane when its relative "Renamed" time next reads otherwise;
    // runs only while the pane shows a screenshot with that time.
    const QTimer &renamedTimeTimer() const { return m_renamedTimer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The steps that build the pane, top to bottom.
    QVBoxLayout *buildDetailsPane();
    void addThumbnail(QVBoxLayout *layout);
    void addNameField(QVBoxLayout *layout);
    void addOriginalName(QVBoxLayout *layout);
    void addFacts(QVBoxLayout *layout);
    void addSensitiveNote(QVBoxLayout *layout);
    void addRecognizedText(QVBoxLayout *layout);
    void addTags(QVBoxLayout *layout);
    void addCommands();
    void followModel();

    void refresh();
    void rebuildDetails();
    // The draft becomes the shown screenshot's stem.
    void resetDraft();
    void showRecognizedText();
    QString renamedText() const;
    // Brings the "Renamed" fact up to the clock and waits for its next change.
    void followRenamedTime();
    void takeFocusRequest();
    void applyPalette();

    LibraryActions *m_actions;
    LibraryViewState *m_viewState;
    LibraryClock m_now;
    indexer::ThumbnailCache *m_thumbnails;
    std::optional<store::Screenshot> m_shot;

    QStackedWidget *m_stack;
    QWidget *m_commands = nullptr;
    LibraryEmptyState *m_empty;
    QWidget *m_details;
    ThumbnailLabel *m_thumbnail;
    QLineEdit *m_name;
    QLabel *m_extension;
    QLabel *m_original;
    QWidget *m_factsBox;
    QWidget *m_sensitive;
    QLabel *m_sensitiveIcon;
    QLabel *m_sensitiveText;
    QWidget *m_textBox;
    QLabel *m_text;
    QString m_fullText;
    QWidget *m_tagsBox;
    QWidget *m_chips;
    QPushButton *m_renameAgain;
    QPushButton *m_undo;
    IconButton *m_reveal;
    QList<std::pair<QString, QString>> m_facts;
    ElidedLabel *m_renamedValue = nullptr;
    QTimer m_renamedTimer;
};

} // namespace screens
