/*
 * Turns starting at login on and off by writing or deleting one desktop entry file in the
 * autostart folder. The file itself is the state: status() reads it afresh, and the object holds
 * just the folder and the entry's texts. Text passes through escaping before it is written, with
 * the command quoted first. Failed writes and removals are thrown as LoginItemError.
 */
#include "Platform/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace platform {

namespace {

// Escapes for a value of type string (applied after the argument quoting).
QString escapeString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Looks for the Hidden key in the [Desktop Entry] group and lets its first occurrence decide. The
// key and "true" are matched exactly, so "#Hidden=true" is a comment and "Hidden=True" does not
// count. Spaces around the equals sign are accepted.
bool isHidden(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return true; // a file we cannot read starts nothing either
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        // A new group header ends the previous group, so a Hidden key under an action's group is
        // ignored.
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed() == QLatin1String("Hidden"))
            return line.mid(equals + 1).trimmed() == QLatin1String("true");
    }
    return false;
}

} // namespace

LoginItemError::LoginItemError(const QString &description) : std::runtime_error(description.toStdString()) {}

LoginItem::LoginItem(QString autostartFolder, Entry entry)
    : m_folder(std::move(autostartFolder)), m_entry(std::move(entry))
{
}

QString LoginItem::filePath() const
{
    return m_folder + QLatin1Char('/') + m_entry.fileName;
}

// A file marked Hidden=true counts as not registered although it exists. registerItem() writes a
// file without that key, which enables the item again.
LoginItem::Status LoginItem::status() const
{
    if (!QFile::exists(filePath()) || isHidden(filePath()))
        return Status::notRegistered;
    return Status::enabled;
}

// Two layers are needed because a reader undoes the string escapes first and the quoting second.
// /opt/a$b 50% is quoted as "/opt/a\$b 50%%", and escapeString() then doubles the backslash:
// "/opt/a\\$b 50%%". One backslash in the path ends up as four.
QString LoginItem::execValue(const QString &executable)
{
    // Inside a quoted argument ", `, $ and \ take a backslash; % starts a
    // field code everywhere, so it is doubled.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return escapeString(quoted);
}

void LoginItem::registerItem() const
{
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(m_folder))
        throw LoginItemError(QStringLiteral("Couldn't create the folder ") + m_folder);
    // The three values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a "%2" or "%3" inside the name would be taken for a marker.
    const QString text =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=%1\n"
                       "Comment=%2\n"
                       "Exec=%3\n"
                       "Terminal=false\n")
            .arg(escapeString(m_entry.name), escapeString(m_entry.comment), execValue(m_entry.executable));
    // QSaveFile writes to a temporary file and puts it in place at commit(), so after a failure an
    // earlier entry is still intact and no half-written one is left.
    QSaveFile out(filePath());
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        throw LoginItemError(QStringLiteral("Couldn't write ") + filePath() + QStringLiteral(": ") +
                             out.errorString());
}

void LoginItem::unregisterItem() const
{
    // A file that is already gone counts as success, so this can be called when nothing is
    // registered.
    QFile file(filePath());
    if (file.exists() && !file.remove())
        throw LoginItemError(QStringLiteral("Couldn't remove ") + filePath() + QStringLiteral(": ") +
                             file.errorString());
}

} // namespace platform
