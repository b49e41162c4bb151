#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace testsupport {

// Where a suite leaves pictures for people to look at: test-artifacts/ in the
// build folder, created on first use.
inline QString artifactPath(const QString &fileName)
{
    const QString dir = QStringLiteral(PLIM_TEST_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + fileName;
}

// Writes a picture into test-artifacts/; false when it could not be written.
inline bool writeArtifact(const QImage &image, const QString &fileName)
{
    return image.save(artifactPath(fileName), "PNG");
}

} // namespace testsupport
