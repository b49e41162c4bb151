#pragma once

#include "Pipeline/BatchProposal.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace pipeline {
class Pipeline;
}

namespace appcore {

// The model behind batch rename: the files of a chosen or dropped folder as
// rows, a preview that asks the pipeline for a proposed name for each row one
// after another, and the rename of the chosen rows as one batch that can be
// undone as a whole. Lives on the main thread and is used only there; the
// pipeline's answers continue on it. Setters notify only on a real change;
// a change of one row always notifies.
class BatchRenameModel : public QObject {
    Q_OBJECT

public:
    struct Phase {
        enum class Case { empty, previewing, ready, applying, finished, undone };

        Case kind = Case::empty;
        // finished: the rows renamed and not renamed.
        qint64 renamed = 0;
        qint64 failed = 0;
        // undone: the screenshots reverted; `failed` then counts those that
        // could not be reverted.
        qint64 reverted = 0;

        static Phase empty() { return {}; }
        static Phase previewing() { return {Case::previewing}; }
        static Phase ready() { return {Case::ready}; }
        static Phase applying() { return {Case::applying}; }
        static Phase finished(qint64 renamed, qint64 failed) { return {Case::finished, renamed, failed, 0}; }
        static Phase undone(qint64 reverted, qint64 failed) { return {Case::undone, 0, failed, reverted}; }

        friend bool operator==(const Phase &, const Phase &) = default;
    };

    // One file of the batch, identified by its url's path.
    struct Row {
        QUrl url;
        std::optional<pipeline::BatchProposal> proposal;
        // The new name without extension, editable by the user.
        QString name;
        // The user wants this row renamed.
        bool include = true;
        // The last apply renamed it.
        bool renamed = false;
        std::optional<QString> error;
        QString thumbnailKey;

        static Row make(const QUrl &url);
        friend bool operator==(const Row &, const Row &) = default;
    };

    // The current pipeline; null before the library has opened.
    using PipelineProvider = std::function<pipeline::Pipeline *()>;
    // Asks the user for a folder; none when the user cancels. The shell's
    // chooser shows texts::batchChooserPrompt and texts::batchChooserMessage.
    using FolderChooser = std::function<std::optional<QUrl>()>;

    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QList<Row> rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(std::optional<QUrl> folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(
        bool includeAllImages READ includeAllImages WRITE setIncludeAllImages NOTIFY includeAllImagesChanged)
    Q_PROPERTY(qint64 proposed READ proposed NOTIFY proposedChanged)
    Q_PROPERTY(qint64 appliedCount READ appliedCount NOTIFY appliedCountChanged)
    Q_PROPERTY(std::optional<QString> lastBatchId READ lastBatchId NOTIFY lastBatchIdChanged)

    explicit BatchRenameModel(PipelineProvider pipeline, QObject *parent = nullptr);
    // Stops the preview; an apply or undo under way stops reporting here.
    ~BatchRenameModel() override;

    Phase phase() const { return m_phase; }
    const QList<Row> &rows() const { return m_rows; }
    const std::optional<QUrl> &folder() const { return m_folder; }
    bool includeAllImages() const { return m_includeAllImages; }
    void setIncludeAllImages(bool value);
    qint64 proposed() const { return m_proposed; }
    qint64 appliedCount() const { return m_appliedCount; }
    const std::optional<QString> &lastBatchId() const { return m_lastBatchId; }

    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }

    // The user's edits of one row; an index out of range is ignored.
    void setRowName(qsizetype index, const QString &name);
    void setRowIncluded(qsizetype index, bool include);

    // Asks for a folder and loads its pile; a cancelled choice changes nothing.
    void chooseFolder();
    // One dropped folder loads its pile; otherwise the dropped image files.
    // Only local files count, each once (by canonical path).
    void dropItems(const QList<QUrl> &urls);
    // Replaces the rows and starts the preview when there is a pipeline.
    void loadRows(const QList<QUrl> &urls, const std::optional<QUrl> &folder);
    // Back to empty; includeAllImages and lastBatchId stay.
    void startOver();
    // The rows an apply would rename now, in row order.
    QList<Row> pendingRenames() const;
    // How many they are; kept up to date with every row change, so asking
    // costs nothing however long the pile.
    qint64 pendingCount() const { return m_pendingCount; }
    // On every row that has a proposal and is not renamed.
    void setAllIncluded(bool value);
    // Renames pendingRenames() as one batch, one pipeline turn per row. The
    // future finishes when the batch is over (at once when nothing is done).
    QFuture<void> applyBatch();
    // Reverts the last batch. The future finishes when the undo is over.
    QFuture<void> undoAll();

    // The extensions of dropped files that are accepted, in lower case.
    static const QSet<QString> &imageExtensions();
    // Lowercase hex of the first 16 bytes of SHA-256("batch:" + path).
    static QString thumbnailKey(const QUrl &url);

Q_SIGNALS:
    void phaseChanged();
    void rowsChanged();
    // Emitted, after rowsChanged, when the whole list was replaced.
    void rowsReplaced();
    // Also emitted, after rowsChanged, when only the row at `index` changed.
    void rowChanged(qsizetype index);
    void folderChanged();
    void includeAllImagesChanged();
    void proposedChanged();
    void appliedCountChanged();
    void lastBatchIdChanged();

private:
    struct PreviewTask;
    struct ApplyRun;

    void loadFolder(const QUrl &folder);
    void cancelPreview();
    void previewStep(const std::shared_ptr<PreviewTask> &task, qsizetype index);
    void applyStep(const std::shared_ptr<ApplyRun> &run, qsizetype next);
    qsizetype indexOfPath(const QString &path) const;

    void setPhase(const Phase &value);
    void setRows(const QList<Row> &value);
    void changeRow(qsizetype index, const std::function<void(Row &)> &change);
    void setFolder(const std::optional<QUrl> &value);
    void setProposed(qint64 value);
    void setAppliedCount(qint64 value);
    void setLastBatchId(const std::optional<QString> &value);

    PipelineProvider m_pipeline;
    FolderChooser m_folderChooser;
    std::shared_ptr<PreviewTask> m_previewTask;
    // Screenshot ids of the rows the last apply renamed, by row path.
    QHash<QString, qint64> m_renamedIds;

    Phase m_phase;
    QList<Row> m_rows;
    std::optional<QUrl> m_folder;
    bool m_includeAllImages = false;
    qint64 m_proposed = 0;
    qint64 m_appliedCount = 0;
    std::optional<QString> m_lastBatchId;
    qint64 m_pendingCount = 0;
};

} // namespace appcore
