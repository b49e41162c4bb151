#pragma once

#include <QString>

#include <stdexcept>

// The login item: an XDG autostart entry, <config home>/autostart/<fileName>.
// The item is enabled while that file exists and does not say Hidden=true.
namespace platform {

class LoginItemError : public std::runtime_error {
public:
    explicit LoginItemError(const QString &description);
    QString description() const { return QString::fromUtf8(what()); }
};

class LoginItem {
public:
    enum class Status { notRegistered, enabled };

    struct Entry {
        QString fileName;   // e.g. "plimvale.desktop"
        QString name;       // Name= of the entry
        QString comment;    // Comment= of the entry
        QString executable; // absolute path of the program to start
    };

    LoginItem(QString autostartFolder, Entry entry);

    QString filePath() const;
    Status status() const;
    // Both throw LoginItemError and leave the previous state in place on failure.
    void registerItem() const;
    void unregisterItem() const;

    // The Exec= value that starts `executable` with no arguments, quoted and
    // escaped so that any path survives the desktop entry's parsing.
    static QString execValue(const QString &executable);

private:
    QString m_folder;
    Entry m_entry;
};

} // namespace platform
