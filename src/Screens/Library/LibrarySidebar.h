#pragma once

#include "AppCore/LibrarySection.h"
#include "DesignSystem/Tokens.h"

#include <QColor>
#include <QListWidget>
#include <QWidget>

#include <optional>

class QPushButton;

namespace screens {

class LibraryActions;

// The library window's left column: the sections (Library, Tools, the
// categories that hold screenshots, the watched folders) with their counts,
// and the Settings button under the list. Choosing a row clears the library's
// search, then selects the row's section.
class LibrarySidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = int(design::Metrics::sidebarWidth);

    // One list row: a header (no section) or a section with its icon and count.
    struct Row {
        std::optional<appcore::LibrarySection> section;
        QString title;
        QString symbol;
        std::optional<int> count;
        bool warningTint = false;
    };

    explicit LibrarySidebar(LibraryActions *actions, QWidget *parent = nullptr);

    // The rows as they are listed now.
    const QList<Row> &rows() const { return m_rows; }
    // The highlighted section, none while the settings page shows.
    std::optional<appcore::LibrarySection> highlighted() const;
    QListWidget *list() const { return m_list; }
    QPushButton *settingsButton() const { return m_settings; }

    // Selects the section as a click on its row does.
    void choose(const appcore::LibrarySection &section);
    void chooseSettings();

    // The symbol of a category's row.
    static QString categorySymbol(const QString &raw);
    // The title of a watched folder's row: the last component of its path.
    static QString folderTitle(const QString &path);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void syncHighlight();
    void applyPalette();

    LibraryActions *m_actions;
    QListWidget *m_list;
    QPushButton *m_settings;
    QList<Row> m_rows;
    bool m_syncing = false;
};

} // namespace screens
