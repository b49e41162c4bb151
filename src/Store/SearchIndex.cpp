/*
 * Keeps one full-text row per screenshot id, replacing it whole when recognized text is given and
 * otherwise changing only its name and tags.
 */
#include "Store/SearchIndex.h"

namespace store::searchindex {

QString nameWithoutExtension(const QString &fileName)
{
    // "shot.png" is cut at 4; ".png" gives 0 and "shot" gives -1, so both stay whole.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

void remove(db::Connection &connection, qint64 id)
{
    db::Statement statement(connection, "DELETE FROM screenshot_fts WHERE rowid = ?");
    statement.bindAll(id);
    statement.run();
}

void upsert(db::Connection &connection, qint64 id, const QString &name,
            const std::optional<QString> &recognizedText, const QString &tags)
{
    if (recognizedText) {
        // An insert on a rowid already present would fail; deleting an absent one changes nothing.
        remove(connection, id);
        db::Statement insert(
            connection, "INSERT INTO screenshot_fts(rowid, name, recognizedText, tags) VALUES (?, ?, ?, ?)");
        insert.bindAll(id, name, *recognizedText, tags);
        insert.run();
        return;
    }
    // Without new text the row cannot be replaced, as that would lose the stored recognizedText,
    // so its existence decides between insert and update.
    qint64 count = 0;
    {
        db::Statement query(connection, "SELECT count(*) FROM screenshot_fts WHERE rowid = ?");
        query.bindAll(id);
        if (query.step())
            count = query.int64(0);
    }
    if (count < 1) {
        db::Statement insert(
            connection, "INSERT INTO screenshot_fts(rowid, name, recognizedText, tags) VALUES (?, ?, '', ?)");
        insert.bindAll(id, name, tags);
        insert.run();
    } else {
        db::Statement update(connection, "UPDATE screenshot_fts SET name = ?, tags = ? WHERE rowid = ?");
        update.bindAll(name, tags, id);
        update.run();
    }
}

} // namespace store::searchindex
