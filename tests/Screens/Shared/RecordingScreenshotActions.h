#pragma once

#include "Screens/Shared/ScreenshotActions.h"

#include <QStringList>

#include <functional>
#include <utility>

namespace testsupport {

// Every action on a screenshot written down as "<action> <name>" in the list
// the test reads, the name being what tells the test's screenshots apart (the
// current name unless it says otherwise); a rename as
// "rename <name> to [<typed>]".
class RecordingScreenshotActions : public screens::ScreenshotActions {
public:
    using NameOf = std::function<QString(const store::Screenshot &)>;

    explicit RecordingScreenshotActions(QStringList &calls, NameOf nameOf = {})
        : m_calls(calls), m_nameOf(std::move(nameOf))
    {
    }

    void openScreenshot(const store::Screenshot &s) override { record(u"open", s); }
    void openFromSearch(const store::Screenshot &s) override { record(u"openFromSearch", s); }
    void revealInFinder(const store::Screenshot &s) override { record(u"reveal", s); }
    void copyScreenshot(const store::Screenshot &s) override { record(u"copy", s); }
    bool copyRecognizedText(const store::Screenshot &s) override
    {
        record(u"copyText", s);
        return true;
    }
    void renameScreenshot(const store::Screenshot &s, const QString &typedName) override
    {
        m_calls.append(QStringLiteral("rename %1 to [%2]").arg(nameOf(s), typedName));
    }
    void renameScreenshotAgain(const store::Screenshot &s) override { record(u"renameAgain", s); }
    void undoScreenshot(const store::Screenshot &s) override { record(u"undo", s); }
    void trashScreenshot(const store::Screenshot &s) override { record(u"trash", s); }

private:
    QString nameOf(const store::Screenshot &s) const { return m_nameOf ? m_nameOf(s) : s.currentName; }
    void record(QStringView action, const store::Screenshot &s)
    {
        m_calls.append(action.toString() + u' ' + nameOf(s));
    }

    QStringList &m_calls;
    NameOf m_nameOf;
};

} // namespace testsupport
