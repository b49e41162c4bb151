#pragma once

#include "Namer/RecognizedText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace namer {

// Whether `line` may name a capture at all: the engine is sure of it and its
// title holds at least three letters.
bool isTitleCandidate(const RecognizedLine &line);

// The line a person names a capture by, and how it was found. The base is
// the tallest sure line with three letters, the upper of one size winning
// (lines within a tenth of the tallest count as tall); where the lines stand
// among the capture's windows decides first:
//   1. a capture without content lines (nor fields) is named by its
//      window's title, else by the upper of its tallest lines;
//   2. a small window in front of one at least twice its size (not a
//      dialog of a few lines) is passed over for the upper of the tallest
//      lines behind it, when they stand at least twice as tall as its own;
//   3. a line that stands out by size among the content and fields (or the
//      only one) names it, with its second line when it wraps onto one of
//      its size close under it;
//   4. in a window of a few lines of its own besides its fields (a dialog),
//      its first line of three words or more, else its first line;
//   5. else the window's title;
//   6. else the upper of the tallest content line.
struct TitleDecision {
    struct Candidate {
        RecognizedLine line;
        QString passedOver; // why it is not the title; empty for the title
    };

    std::optional<RecognizedLine> title;
    const char *rule = ""; // the step that chose it
    // Every line, the title first, then in the order the base ranks them:
    // the tallest first, the upper first among lines of one height.
    QList<Candidate> candidates;
};

// `lines` top to bottom, as a RecognizedTextResult keeps them.
TitleDecision decideTitle(const QList<RecognizedLine> &lines);

// The decision as the log shows it, one line for the choice and one for
// each candidate; the lines' texts are private.
QStringList describe(const TitleDecision &decision);

// Writes describe() to the title log category at debug level.
void logTitleDecision(const TitleDecision &decision);

} // namespace namer
