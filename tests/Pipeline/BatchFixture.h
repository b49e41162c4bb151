/*
 * Sets up the shared ground for the batch tests: a pile folder to fill with files, a library
 * database beside it, and a pipeline working on both. SetUp builds the three in that order, and a
 * test may then replace the pipeline through makePipeline while the library stays the same.
 * Proposals are built by hand, so a test of applying or undoing need not recognize any text first.
 */
#pragma once

#include "Pipeline/FileOps.h"
#include "Pipeline/Pipeline.h"
#include "Support/NewerFiles.h"
#include "Support/QtPrinters.h"
#include "Support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

// A pile folder and a library file in a temporary folder that keeps user
// attributes, and a pipeline over them.
class BatchFixture : public testsupport::AttributeDirTest {
protected:
    void SetUp() override
    {
        AttributeDirTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // setup would go on.
        if (IsSkipped())
            return;
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("pile")));
        // The library lies beside the pile, not in it, so its files never show up in pileListing.
        library = store::Store::openStore(path(QStringLiteral("library/Plimrook.sqlite")));
        pipeline = makePipeline();
    }

    std::unique_ptr<pipeline::Pipeline> makePipeline(pipeline::PipelineOptions options = {},
                                                     pipeline::PipelineSettings settings = {})
    {
        return std::make_unique<pipeline::Pipeline>(
            library, settings, nullptr, [](const QUrl &) {}, std::move(options));
    }

    QString pile() const { return path(QStringLiteral("pile")); }
    QString inPile(const QString &name) const { return pile() + u'/' + name; }
    // Without bytes the file holds its own name, so every file's hash differs.
    QUrl addFile(const QString &name, const QByteArray &bytes = {})
    {
        return files.write(inPile(name), bytes.isEmpty() ? name.toUtf8() : bytes);
    }
    QStringList pileListing() const
    {
        // Hidden entries are included, so a leftover dot file would show; sorting by name allows
        // comparison with fixed lists.
        return QDir(pile()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A proposal as the preview would make it, without reading the image.
    static pipeline::BatchProposal proposalFor(const QUrl &url,
                                               const QString &stem = QStringLiteral("Proposed"))
    {
        pipeline::BatchProposal proposal;
        proposal.url = url;
        proposal.originalName = url.fileName();
        proposal.stem = stem;
        proposal.category = QStringLiteral("receipt");
        proposal.tags = QStringLiteral("lunch total");
        proposal.namerKind = QStringLiteral("heuristic");
        proposal.usedFallback = true;
        proposal.recognizedText = QStringLiteral("Lunch\nTotal 12.50");
        return proposal;
    }

    static QString sha256(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    testsupport::NewerFiles files;
    // Declared before the pipeline, so the pipeline is destroyed first.
    std::shared_ptr<store::Store> library;
    std::unique_ptr<pipeline::Pipeline> pipeline;
};
