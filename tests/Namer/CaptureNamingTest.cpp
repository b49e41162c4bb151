#include "Namer/HeuristicNamer.h"
#include "Namer/NameComposer.h"
#include "Namer/TextRecognizer.h"
#include "RenderedScreenshot.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using testing_support::PaintedLine;
using testing_support::PaintedScreenshot;

namespace {

QStringList wordsOf(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return text.toLower().split(separators, Qt::SkipEmptyParts);
}

// The name the heuristic namer gives a capture, composed as files are named.
QString composedName(const namer::RecognizedTextResult &text)
{
    namer::NamingInput input;
    input.text = text;
    const namer::NamingOutput output = namer::HeuristicNamer().name(input);
    return namer::NameComposer::compose(output, {}, namer::NameTemplate::name, QStringLiteral("yyyy-MM-dd"),
                                        QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
}

} // namespace

// Captures of whole desktops, with windows lighter or darker than the
// desktop, both at once, and a terminal over a field of icons: every painted
// word is read, and the name holds the line a person would name it by.
TEST(CaptureNaming, DesktopCapturesOfEitherPolarityGetTheirTitle)
{
    for (const testing_support::NamedCapture &c : testing_support::paintDesktopCaptures()) {
        SCOPED_TRACE(c.name.toStdString());
        const namer::RecognizedTextResult text = namer::TextRecognizer::recognize(c.shot.image);
        const QString read = text.fullText();

        QStringList missing;
        for (const PaintedLine &line : c.shot.lines)
            for (const QString &word : wordsOf(line.text))
                if (!wordsOf(read).contains(word))
                    missing.append(word);
        EXPECT_TRUE(missing.isEmpty()) << "missing " << missing.join(u' ').toStdString() << " in\n"
                                       << read.toStdString();

        const QString name = composedName(text);
        const QStringList titleWords = wordsOf(c.shot.title);
        const QStringList nameWords = wordsOf(name);
        qsizetype found = 0;
        for (const QString &word : titleWords)
            found += nameWords.contains(word) ? 1 : 0;
        EXPECT_GE(found * 3, titleWords.size() * 2) << "named " << name.toStdString();
    }
}
