/*
 * Chooses the detail screen, title, subtitle and toolbar for a library section, works out card
 * grid layouts, and holds the preview and rename state. An active search outranks the section in
 * each rule that takes both. The two setters signal only when the value differs from the old one.
 */
#include "Screens/Library/LibraryViewState.h"

#include "Screens/Library/LibraryMetrics.h"
#include "Screens/Library/LibraryTexts.h"

#include <algorithm>
#include <cmath>

namespace screens {

using appcore::LibrarySection;
using Kind = LibrarySection::Kind;

namespace libraryrules {

LibraryDetail detail(const LibrarySection &section, bool searching, qsizetype visibleCount)
{
    // A section with its own screen gets it even when nothing is visible; a search skips this
    // switch.
    if (!searching) {
        switch (section.kind()) {
        case Kind::settings:
            return LibraryDetail::settings;
        case Kind::batch:
            return LibraryDetail::batch;
        case Kind::cleanup:
            return LibraryDetail::cleanup;
        default:
            break;
        }
    }
    if (visibleCount == 0)
        return searching ? LibraryDetail::noMatch : LibraryDetail::empty;
    return LibraryDetail::grid;
}

QString title(const LibrarySection &section, bool searching)
{
    if (searching)
        return texts::searchTitle.toString();
    return section.sectionTitle();
}

QString subtitle(const LibrarySection &section, bool searching, qsizetype visibleCount)
{
    if (!searching && section.kind() == Kind::batch)
        return texts::batchSubtitle.toString();
    if (!searching && section.kind() == Kind::settings)
        return texts::appName.toString();
    if (visibleCount == 1)
        return texts::oneScreenshot.toString();
    return QString::number(visibleCount) + texts::manyScreenshots.toString();
}

bool hasToolbar(const LibrarySection &section, bool searching)
{
    if (searching)
        return true;
    const Kind kind = section.kind();
    return kind != Kind::cleanup && kind != Kind::batch && kind != Kind::settings;
}

GridColumns libraryColumns(bool largeThumbnails)
{
    GridColumns columns;
    if (!largeThumbnails) {
        columns.minWidth = int(LibraryMetrics::smallCardMinWidth);
        columns.maxWidth = int(LibraryMetrics::smallCardMaxWidth);
    }
    return columns;
}

GridGeometry gridGeometry(double width, const GridColumns &columns)
{
    GridGeometry geometry;
    // n columns need n * minWidth + (n - 1) * spacing, so one extra spacing lets a plain division
    // count them. Were padding 16, spacing 12 and minWidth 200, a width of 900 gives 880 / 212 =
    // 4.15, so 4 columns.
    const double fit = (width - 2 * gridPadding + gridColumnSpacing) / (columns.minWidth + gridColumnSpacing);
    // Below 1 the default single column stays, so the division below never meets zero. The cap
    // comes before the cast, as a double too large for int has no defined result.
    if (fit >= 1) // also false for NaN
        geometry.columns = static_cast<int>(std::min(fit, 10000.0));
    const int whole = std::isfinite(width) ? static_cast<int>(std::clamp(width, 0.0, 1e9)) : 0;
    const int usable = std::max(0, whole - 2 * gridPadding);
    // The gaps come off before the rest is shared: in the example above, (868 - 36) / 4 = 208.
    geometry.columnWidth = std::clamp(
        (usable - gridColumnSpacing * (geometry.columns - 1)) / geometry.columns, 1, columns.maxWidth);
    const int rowWidth = geometry.columns * geometry.columnWidth + (geometry.columns - 1) * gridColumnSpacing;
    if (columns.centred)
        geometry.left += std::max(0, (usable - rowWidth) / 2);
    return geometry;
}

int gridColumnCount(double width, bool largeThumbnails)
{
    return gridGeometry(width, libraryColumns(largeThumbnails)).columns;
}

std::optional<qint64> moveSelection(const QList<qint64> &flatIds, std::optional<qint64> selection, int delta)
{
    if (flatIds.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (selection) {
        const qsizetype found = flatIds.indexOf(*selection);
        if (found >= 0)
            i = found;
    }
    // Without a known selection the step still counts from index 0: in {5, 8, 9} a delta of 1
    // gives 8.
    const qsizetype target = std::clamp<qsizetype>(i + delta, 0, flatIds.size() - 1);
    return flatIds.at(target);
}

QString nameExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot starts no extension: ".profile" gives nothing, "a.tar.gz" gives "gz".
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

} // namespace libraryrules

void LibraryViewState::setPreviewURL(const std::optional<QUrl> &url)
{
    if (m_previewURL == url)
        return;
    // Stored before the signal, so a slot reading previewURL() sees the new value.
    m_previewURL = url;
    Q_EMIT previewURLChanged();
}

void LibraryViewState::setRenameFocus(bool value)
{
    if (m_renameFocus == value)
        return;
    m_renameFocus = value;
    Q_EMIT renameFocusChanged();
}

} // namespace screens
