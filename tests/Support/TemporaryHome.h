#pragma once

// A home folder and XDG data folder inside a test's own folder, so whatever
// the code under test puts there (the Trash) stays in the test's folder. The
// data folder is not created: the code must cope with its absence.

#include <QByteArray>
#include <QDir>
#include <QString>

#include <optional>

namespace testsupport {

class TemporaryHome {
public:
    explicit TemporaryHome(const QString &parent)
        : m_home(QDir(parent).filePath(QStringLiteral("home"))),
          m_dataHome(QDir(m_home).filePath(QStringLiteral(".local/share"))), m_savedHome(saved("HOME")),
          m_savedDataHome(saved("XDG_DATA_HOME"))
    {
        QDir().mkpath(m_home);
        qputenv("HOME", m_home.toUtf8());
        qputenv("XDG_DATA_HOME", m_dataHome.toUtf8());
    }
    ~TemporaryHome()
    {
        restore("HOME", m_savedHome);
        restore("XDG_DATA_HOME", m_savedDataHome);
    }
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    QString home() const { return m_home; }
    QString dataHome() const { return m_dataHome; }
    QString trashFiles() const { return m_dataHome + QStringLiteral("/Trash/files"); }
    QString trashInfo(const QString &name) const
    {
        return m_dataHome + QStringLiteral("/Trash/info/") + name + QStringLiteral(".trashinfo");
    }

private:
    static std::optional<QByteArray> saved(const char *name)
    {
        return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    static void restore(const char *name, const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    QString m_home;
    QString m_dataHome;
    std::optional<QByteArray> m_savedHome;
    std::optional<QByteArray> m_savedDataHome;
};

} // namespace testsupport
