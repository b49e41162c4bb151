#pragma once

#include "Support/TestFiles.h"
#include "Watcher/FreshAttributes.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QUrl>

#include <optional>

namespace testsupport {

// Writes files whose creation dates strictly increase in the order they are
// written. File times come from a coarse clock, so a file is written again
// until its date has moved past the previous file's.
class NewerFiles {
public:
    QUrl write(const QString &path, const QByteArray &bytes)
    {
        const QUrl url = QUrl::fromLocalFile(path);
        QDeadlineTimer deadline(5000);
        for (;;) {
            QFile::remove(path);
            if (!writeFile(path, bytes))
                ADD_FAILURE() << "cannot write " << path.toStdString();
            const std::optional<QDateTime> created = watcher::FreshAttributes::creationDate(url);
            if (!m_last || (created && *created > *m_last) || deadline.hasExpired()) {
                m_last = created;
                return url;
            }
        }
    }

private:
    std::optional<QDateTime> m_last;
};

} // namespace testsupport
