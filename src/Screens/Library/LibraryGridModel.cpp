/*
 * Flattens the library's day groups into one list of rows, a header first and then one row per
 * item of that day. An entry stores just the group and item positions, so row texts are read
 * through it from the groups. The entries, the id order and the id-to-row map are rebuilt together
 * inside one model reset and must stay in step.
 */
#include "Screens/Library/LibraryGridModel.h"

#include "Screens/Library/LibraryCardDelegate.h"
#include "Screens/Library/LibraryViewState.h"
#include "Screens/Shared/ScreenshotLabels.h"

namespace screens {

void LibraryGridModel::setGroups(QList<appcore::ScreenshotDayGroup> groups)
{
    beginResetModel();
    m_groups = std::move(groups);
    m_entries.clear();
    m_flatIds.clear();
    m_rowOfId.clear();
    for (int g = 0; g < m_groups.size(); ++g) {
        m_entries.append({Kind::header, g, 0});
        const auto &items = m_groups.at(g).items;
        for (int i = 0; i < items.size(); ++i) {
            // An item without an id still gets a row and is painted, but the arrow keys and
            // rowOfId cannot reach it.
            if (const auto id = items.at(i).id) {
                m_flatIds.append(*id);
                // The size before the append below is the row this card is about to get: on the
                // first day the header is row 0 and its cards map to 1, 2 and so on.
                m_rowOfId.insert(*id, static_cast<int>(m_entries.size()));
            }
            m_entries.append({Kind::card, g, i});
        }
    }
    endResetModel();
}

QString LibraryGridModel::headerAccessibleText(const appcore::ScreenshotDayGroup &group)
{
    // One element reading what the capsule shows: title, date, count.
    QStringList parts{group.title};
    if (const QString date = LibraryCardDelegate::headerDate(group.title, group.id); !date.isEmpty())
        parts.append(date);
    parts.append(QString::number(group.items.size()));
    return parts.join(QStringLiteral(", "));
}

int LibraryGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

const store::Screenshot &LibraryGridModel::screenshot(int row) const
{
    const Entry &e = m_entries.at(row);
    return m_groups.at(e.group).items.at(e.item);
}

QVariant LibraryGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    switch (role) {
    case KindRole:
        return static_cast<int>(e.kind);
    case CountRole:
        return static_cast<int>(m_groups.at(e.group).items.size());
    case Qt::DisplayRole:
        return e.kind == Kind::header ? m_groups.at(e.group).title
                                      : nameStem(screenshot(index.row()).currentName);
    case Qt::AccessibleTextRole:
        return e.kind == Kind::header ? headerAccessibleText(m_groups.at(e.group))
                                      : screenshotAccessibilityLabel(screenshot(index.row()), m_now);
    default:
        return {};
    }
}

Qt::ItemFlags LibraryGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Enabled but not selectable or draggable, unlike a card.
    if (m_entries.at(index.row()).kind == Kind::header)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

} // namespace screens
