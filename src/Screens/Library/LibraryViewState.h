#pragma once

#include "AppCore/LibrarySection.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Library/LibraryMetrics.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace screens {

// The library window stays open for days: its relative times ask this each time they are drawn.
using LibraryClock = std::function<QDateTime()>;

// What the detail column of the library window shows.
enum class LibraryDetail { settings, batch, cleanup, noMatch, empty, grid };

// The rules the library window's parts share, as plain functions of the
// model's values so they can be checked without widgets.
namespace libraryrules {

LibraryDetail detail(const appcore::LibrarySection &section, bool searching, qsizetype visibleCount);
QString title(const appcore::LibrarySection &section, bool searching);
QString subtitle(const appcore::LibrarySection &section, bool searching, qsizetype visibleCount);
// Whether the toolbar holds the thumbnail picker and the inspector toggle.
bool hasToolbar(const appcore::LibrarySection &section, bool searching);

// The padding around a card grid and the room between its cards.
inline constexpr int gridPadding = int(design::Spacing::lg);
inline constexpr int gridColumnSpacing = int(design::Spacing::md);
inline constexpr int gridRowSpacing = int(design::Spacing::lg);

// The adaptive columns of a card grid.
struct GridColumns {
    int minWidth = int(design::Metrics::cardMinWidth);
    int maxWidth = int(design::Metrics::cardMaxWidth);
    // Whether a row narrower than the grid stands in its middle.
    bool centred = false;
    // Room kept under the last row (for a floating footer).
    int bottomPadding = gridPadding;
};
// The library grid's columns with large or small thumbnails.
GridColumns libraryColumns(bool largeThumbnails);

// Where the cards of a grid go: as many columns as fit at their smallest
// width, each as wide as the row then lets it be up to its largest, and the
// left edge of the row.
struct GridGeometry {
    int columns = 1;
    int columnWidth = 1;
    int left = gridPadding;
};
// The one rule for a grid `width` wide, its padding included: the grid's
// layout and its arrow keys both use it.
GridGeometry gridGeometry(double width, const GridColumns &columns);
// Cards in one row of the library grid `width` wide; at least 1.
int gridColumnCount(double width, bool largeThumbnails);
// The id `delta` places away from the selection in `flatIds` (from the first
// card when the selection is not among them), clamped to the ends; none when
// there are no cards, which leaves the key to the rest of the window.
std::optional<qint64> moveSelection(const QList<qint64> &flatIds, std::optional<qint64> selection, int delta);
// The extension after the last dot, or empty.
QString nameExtension(const QString &name);

} // namespace libraryrules

// The library view's own state: what lives only as long as the view and is
// shared by its grid, inspector and Quick Look window.
class LibraryViewState : public QObject {
    Q_OBJECT

public:
    static constexpr double initialGridWidth = LibraryMetrics::initialGridWidth;

    using QObject::QObject;

    const std::optional<QUrl> &previewURL() const { return m_previewURL; }
    void setPreviewURL(const std::optional<QUrl> &url);
    bool renameFocus() const { return m_renameFocus; }
    void setRenameFocus(bool value);
    double gridWidth() const { return m_gridWidth; }
    void setGridWidth(double width) { m_gridWidth = width; }

Q_SIGNALS:
    void previewURLChanged();
    void renameFocusChanged();

private:
    std::optional<QUrl> m_previewURL;
    bool m_renameFocus = false;
    double m_gridWidth = initialGridWidth;
};

} // namespace screens
