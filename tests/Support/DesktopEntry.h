#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>

namespace testing_support {

// Runs desktop-file-validate on `file`: an empty text when the entry is valid
// (no errors, warnings or hints), else what the tool said; none when the tool
// is not installed (package desktop-file-utils).
inline std::optional<QString> validateDesktopEntry(const QString &file)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(tool, {file});
    if (!process.waitForFinished(30000))
        return QStringLiteral("desktop-file-validate did not finish");
    const QString output =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
    if (process.exitCode() != 0 && output.isEmpty())
        return QStringLiteral("exit code %1").arg(process.exitCode());
    return output;
}

// The raw text after "<key>=" on the first line that starts so; empty if none.
inline QString desktopEntryValue(const QString &file, const QString &key)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = key.toUtf8() + '=';
    for (const QByteArray &line : in.readAll().split('\n'))
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    return {};
}

} // namespace testing_support
