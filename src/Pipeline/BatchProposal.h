#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace pipeline {

// A proposed name for one file of a pile, for the batch preview. Nothing on
// disk or in the library changes when one is made. Identified by url's path.
struct BatchProposal {
    QUrl url;
    // The file's name (extension included) when it was proposed.
    QString originalName;
    // The proposed name without extension.
    QString stem;
    std::optional<QString> category;
    // The keywords joined with one space.
    QString tags;
    std::optional<QString> app;
    // The distinct finding kinds, sorted, joined with ",".
    QString sensitiveKinds;
    // "imageAndText", "textOnly" or "heuristic".
    QString namerKind;
    bool usedFallback = false;
    // The file carries the original-name attribute: the program renamed it before.
    bool alreadyNamed = false;
    QString recognizedText;

    friend bool operator==(const BatchProposal &, const BatchProposal &) = default;
};

// What a bulk undo did: how many screenshots it reverted and how many it
// could not, and the ids of the reverted ones, in the order they were reverted.
struct RevertCounts {
    qint64 undone = 0;
    qint64 failed = 0;
    QList<qint64> undoneIds;

    friend bool operator==(const RevertCounts &, const RevertCounts &) = default;
};

} // namespace pipeline
