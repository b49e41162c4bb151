#pragma once

// A pipeline over a real library file and real files in a temporary folder
// that keeps user attributes, with library states built straight through the
// store, as an earlier run would have left them.

#include "Namer/NamingTypes.h"
#include "Pipeline/FileOps.h"
#include "Pipeline/Pipeline.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/Trash.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryHome.h"
#include "Support/TestFiles.h"
#include "Watcher/FreshAttributes.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <mutex>
#include <optional>

namespace pipelinetest {

// A namer that answers with a fixed output and remembers what it was asked.
class FakeNamer final : public namer::ScreenshotNamer {
public:
    FakeNamer(namer::NamerKind kind, namer::NamingOutput output) : m_kind(kind), m_output(std::move(output))
    {
        m_output.kind = kind;
    }
    namer::NamerKind kind() const override { return m_kind; }
    namer::NamingOutput name(const namer::NamingInput &input) const override
    {
        std::lock_guard lock(m_mutex);
        m_inputs.append(input);
        return m_output;
    }
    QList<namer::NamingInput> inputs() const
    {
        std::lock_guard lock(m_mutex);
        return m_inputs;
    }

private:
    namer::NamerKind m_kind;
    namer::NamingOutput m_output;
    mutable std::mutex m_mutex;
    mutable QList<namer::NamingInput> m_inputs;
};

inline namer::NamingOutput output(const QString &title, const std::optional<QString> &category = std::nullopt,
                                  const QList<QString> &tags = {},
                                  const std::optional<QString> &app = std::nullopt)
{
    namer::NamingOutput result;
    result.title = title;
    result.category = category;
    result.tags = tags;
    result.app = app;
    return result;
}

// The PipelineError a finished operation failed with, if any; other failures
// propagate.
template <class T> std::optional<pipeline::PipelineError> pipelineErrorOf(QFuture<T> future)
{
    try {
        future.waitForFinished();
    } catch (const pipeline::PipelineError &error) {
        return error;
    }
    return std::nullopt;
}

class LibraryFixture : public testsupport::AttributeDirTest {
protected:
    void SetUp() override
    {
        AttributeDirTest::SetUp();
        if (IsSkipped())
            return;
        m_home.emplace(folder());
        m_store = store::Store::openStore(path(QStringLiteral("library/Plimrook.sqlite")));
        m_pipeline = makePipeline();
    }
    void TearDown() override
    {
        m_pipeline.reset();
        m_home.reset();
    }

    std::unique_ptr<pipeline::Pipeline> makePipeline()
    {
        return std::make_unique<pipeline::Pipeline>(
            m_store, pipeline::PipelineSettings{},
            [this]() -> std::shared_ptr<const namer::ScreenshotNamer> {
                std::lock_guard lock(m_namerMutex);
                return m_namer;
            },
            [](const QUrl &file) { platform::moveToTrash(file.toLocalFile()); });
    }

    void setNamer(std::shared_ptr<const namer::ScreenshotNamer> namer)
    {
        std::lock_guard lock(m_namerMutex);
        m_namer = std::move(namer);
    }

    // A folder below the test's folder, created.
    QString makeFolder(const QString &name) const
    {
        const QString folderPath = path(name);
        QDir().mkpath(folderPath);
        return folderPath;
    }

    // A screenshot that arrived as originalName, was inserted pending and, when
    // `renamedTo` is given, renamed to it and recorded with an automatic entry,
    // its file then carrying the original-name attribute.
    store::Screenshot addShot(const QString &folderPath, const QString &originalName,
                              const std::optional<QString> &renamedTo, const QByteArray &bytes,
                              const std::optional<QString> &category = std::nullopt,
                              const std::optional<QString> &originalDirectory = std::nullopt)
    {
        const QString file = QDir(folderPath).filePath(renamedTo.value_or(originalName));
        EXPECT_TRUE(testsupport::writeFile(file, bytes));
        store::Screenshot row;
        row.path = file;
        row.originalName = originalName;
        row.currentName = originalName;
        row.createdAt = watcher::FreshAttributes::creationDate(QUrl::fromLocalFile(file))
                            .value_or(QDateTime::currentDateTimeUtc());
        row.contentHash = pipeline::FileOps::contentHash(QUrl::fromLocalFile(file));
        row = m_store->insertScreenshot(row);
        if (!renamedTo)
            return row;
        platform::xattr::write(file, pipeline::FileOps::originalNameAttribute(), originalName.toUtf8());
        row.currentName = *renamedTo;
        row.status = store::ScreenshotStatus::named;
        row.category = category;
        row.namerKind = QStringLiteral("imageAndText");
        row.originalDirectory = originalDirectory;
        row.processedAt = QDateTime::currentDateTimeUtc();
        return m_store->recordRename(row, originalName, *renamedTo, QDateTime::currentDateTimeUtc(),
                                     store::RenameSource::automatic, std::nullopt, QStringLiteral("words"));
    }

    std::optional<testsupport::TemporaryHome> m_home;
    std::shared_ptr<store::Store> m_store;
    std::mutex m_namerMutex;
    std::shared_ptr<const namer::ScreenshotNamer> m_namer;
    std::unique_ptr<pipeline::Pipeline> m_pipeline;
};

} // namespace pipelinetest
