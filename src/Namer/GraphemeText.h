#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Text measured the way a reader sees it: in extended grapheme clusters.
namespace namer::graphemes {

// Start offsets (UTF-16) of every cluster, followed by text.size().
QList<qsizetype> boundaries(QStringView text);

qsizetype count(QStringView text);

// The first `n` clusters of `text` (all of it when it has fewer).
QString left(const QString &text, qsizetype n);

// The clusters of `text`, each as its own string.
QList<QStringView> split(QStringView text);

// True when the code point starting the cluster has the Unicode White_Space property.
bool isWhiteSpace(QStringView cluster);

// Splits at runs of white-space clusters, drops empty pieces and joins with single spaces.
QString collapseWhiteSpace(QStringView text);

} // namespace namer::graphemes
