#pragma once

#include "AppCore/LibraryModel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <optional>

namespace screens {

// The grid's content as one flat list: each day's header followed by that
// day's cards, days newest first. Rebuilt from the library's day groups.
class LibraryGridModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { KindRole = Qt::UserRole + 1, CountRole };
    enum class Kind { header, card };

    struct Entry {
        Kind kind = Kind::card;
        int group = 0;
        int item = 0;
    };

    using QAbstractListModel::QAbstractListModel;

    void setGroups(QList<appcore::ScreenshotDayGroup> groups);
    // The reference time of the cards' spoken descriptions.
    void setNow(const QDateTime &now) { m_now = now; }
    const QList<appcore::ScreenshotDayGroup> &groups() const { return m_groups; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const Entry &entry(int row) const { return m_entries.at(row); }
    const appcore::ScreenshotDayGroup &groupOf(int row) const { return m_groups.at(m_entries.at(row).group); }
    // The card's screenshot; only for card rows.
    const store::Screenshot &screenshot(int row) const;
    // The cards' ids in the order the grid shows them.
    const QList<qint64> &flatIds() const { return m_flatIds; }
    // What a screen reader says for a day header.
    static QString headerAccessibleText(const appcore::ScreenshotDayGroup &group);
    // The row of the card with that id, or -1.
    int rowOfId(qint64 id) const { return m_rowOfId.value(id, -1); }

private:
    QList<appcore::ScreenshotDayGroup> m_groups;
    QDateTime m_now = QDateTime::currentDateTime();
    QList<Entry> m_entries;
    QList<qint64> m_flatIds;
    QHash<qint64, int> m_rowOfId;
};

} // namespace screens
