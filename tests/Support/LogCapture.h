#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <mutex>
#include <utility>

namespace testsupport {

// Collects log messages while it lives: those of one category, or all of them
// when no category is given. Messages may come from any thread.
class LogCapture {
public:
    explicit LogCapture(QByteArray category = {}) : m_category(std::move(category))
    {
        std::lock_guard lock(mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        std::lock_guard lock(mutex());
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList captured() const
    {
        std::lock_guard lock(mutex());
        return m_lines;
    }
    // The messages so far; the next call starts afresh.
    QStringList take()
    {
        std::lock_guard lock(mutex());
        return std::exchange(m_lines, {});
    }
    // How many messages contain text.
    int count(const QString &text) const
    {
        int found = 0;
        for (const QString &line : captured())
            found += line.contains(text) ? 1 : 0;
        return found;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        std::lock_guard lock(mutex());
        LogCapture *capture = current();
        if (!capture)
            return;
        if (capture->m_category.isEmpty() || (context.category && capture->m_category == context.category))
            capture->m_lines.append(message);
    }
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }

    QByteArray m_category;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace testsupport
