#include "Namer/LineFilter.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Word {
    const char *text;
    float confidence;
    int left; // the word's box, 20 pixels high, 10 per letter
};

platform::OcrLine line(const std::vector<Word> &words, int letterHeight = 20)
{
    platform::OcrLine read;
    read.box = QRect(0, 100, 1000, 24);
    read.letterHeight = letterHeight;
    QStringList texts;
    for (const Word &word : words) {
        const QString text = QString::fromUtf8(word.text);
        read.words.append({text, word.confidence, true, QRect(word.left, 100, 10 * int(text.size()), 20)});
        texts.append(text);
    }
    read.text = texts.join(u' ');
    return read;
}

} // namespace

// Doubtful words at a line's ends, and weaker words standing apart at its
// ends, stay in its text but leave its title; the line is judged by the
// rest. Words with digits stay.
TEST(LineFilter, LeavesDoubtfulAndApartEndsOutOfTheTitle)
{
    struct Case {
        const char *name;
        platform::OcrLine read;
        bool unsure;
        const char *sure; // "" when the whole line is the title
    };
    const Case cases[] = {
        {"all sure", line({{"Kitchen", 92, 0}, {"Renovation", 90, 80}, {"Quote", 91, 190}}), false, ""},
        {"all doubtful", line({{"lIl", 20, 0}, {"ooo", 30, 40}}), true, ""},
        {"an icon without digits before a label", line({{"@", 20, 0}, {"Settings", 90, 20}}), false,
         "Settings"},
        {"a doubtful word after", line({{"Weekly", 90, 0}, {"Notes", 88, 70}, {"ii", 25, 130}}), false,
         "Weekly Notes"},
        {"a number stays", line({{"Invoice", 90, 0}, {"4821", 40, 80}}), false, ""},
        {"a weaker cell far to the right",
         line({{"Travel", 91, 0}, {"Expenses", 92, 70}, {"Total", 75, 500}}), false, "Travel Expenses"},
        {"far apart but as sure", line({{"Travel", 80, 0}, {"Expenses", 80, 70}, {"Total", 95, 500}}), false,
         ""},
        {"a number's parts far apart stay together",
         line({{"Phone", 95, 0}, {"555", 95, 60}, {"0142", 50, 400}}), false, ""},
        {"words far apart do not", line({{"Phone", 95, 0}, {"home", 95, 60}, {"office", 65, 400}}), false,
         "Phone home"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const namer::RecognizedLine recognized = namer::recognizedLine(c.read, c.read.text, 1000);
        EXPECT_EQ(recognized.text, c.read.text);
        EXPECT_EQ(recognized.unsure, c.unsure);
        EXPECT_EQ(recognized.sureText, QString::fromUtf8(c.sure));
        EXPECT_DOUBLE_EQ(recognized.height, 0.02);
        EXPECT_DOUBLE_EQ(recognized.top, 0.1);
    }
}
