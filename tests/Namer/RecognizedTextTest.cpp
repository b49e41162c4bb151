/*
 * Pins down how a RecognizedTextResult orders recognized lines, picks the one that names a
 * capture, writes prompt text within a character budget and passes through JSON. Small builders
 * make the RecognizedLine values; the tests mostly hand a list of them to the constructor, which
 * sorts by top, and read the outcome through largestLine(), promptText(), fullText() or lines().
 * Besides height and top, a builder can set the unsure mark, the sure text and the role, and all
 * three bear on which title is chosen. Rules with many inputs are tables of named cases run
 * through one loop. The tests share no state.
 */
#include "Namer/RecognizedText.h"

#include <QJsonArray>

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namer::RecognizedLine;
using namer::RecognizedTextResult;

namespace {

// Fields are filled by position, here text, height and top, so reordering the members of
// RecognizedLine would change what these builders mean. Text is read as UTF-8 because several
// tests spell letters as byte escapes.
RecognizedLine line(const char *text, double height, double top)
{
    return {QString::fromUtf8(text), height, top};
}

RecognizedLine unsure(const char *text, double height, double top)
{
    // The fourth position is the unsure mark. It keeps a line from being the title and out of the
    // prompt's digest, but not out of the listed text.
    return {QString::fromUtf8(text), height, top, true};
}

// A line whose doubtful ends are left out of its title.
RecognizedLine trimmed(const char *text, const char *sure, double height, double top)
{
    // The false is the unsure mark again, spelled out to reach the fifth field, sureText. From
    // then on title() gives the sure text while text still holds the whole line.
    return {QString::fromUtf8(text), height, top, false, QString::fromUtf8(sure)};
}

// Takes the line by value and returns the changed copy, so a line that comes from a shared list
// keeps its old role there.
RecognizedLine placed(RecognizedLine line, namer::LineRole role)
{
    line.role = role;
    return line;
}

RecognizedLine furniture(const char *text, double height, double top)
{
    return placed(line(text, height, top), namer::LineRole::furniture);
}

// A window's title as read from its bar, the program's name left out.
RecognizedLine windowTitle(const char *text, const char *named, double top)
{
    // The height is 0, so size can't explain it when a test expects this line as the title: its
    // role must have brought it there.
    return placed(trimmed(text, named, 0, top), namer::LineRole::windowTitle);
}

QString header(const QString &largest)
{
    // Has to match the start of promptText() character for character. It is 40 characters long
    // without the digest; the budget tests take its length from size().
    return QStringLiteral("Largest text: ") + largest + QStringLiteral("\nText from top to bottom:\n");
}

} // namespace

TEST(RecognizedTextResult, SortsStablyByTopAlone)
{
    // Side by side: the box reaching higher comes first whatever its height;
    // equal tops keep the recognizer's order.
    const RecognizedTextResult result({line("right", 0.01, 0.30), line("tall", 0.20, 0.10),
                                       line("same top A", 0.05, 0.30), line("first", 0.02, 0.05),
                                       line("same top B", 0.01, 0.30)});
    QStringList order;
    for (const RecognizedLine &l : result.lines())
        order.append(l.text);
    // Top gives 0.05, 0.10 and then three lines at 0.30 in the order they were passed. Ordering
    // those three by height would move "same top A" (0.05, between two of 0.01) out of the middle.
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("tall"), QStringLiteral("right"),
                                  QStringLiteral("same top A"), QStringLiteral("same top B")}));
    // Lines are joined by newlines with none at the end, unlike the prompt's list, where each line
    // brings its own newline.
    EXPECT_EQ(result.fullText(), QStringLiteral("first\ntall\nright\nsame top A\nsame top B"));
}

TEST(RecognizedTextResult, EmptyResultHasNoTextAndNoLargestLine)
{
    const RecognizedTextResult empty(QList<RecognizedLine>{});
    // Qt compares a null and an empty QString as equal, so either one passes.
    EXPECT_EQ(empty.fullText(), QString());
    EXPECT_EQ(empty.promptText(1200), QStringLiteral("(no text found)"));
    // The placeholder replaces the header as well and ignores the budget: its 15 characters come
    // back whole even for 0.
    EXPECT_EQ(empty.promptText(0), QStringLiteral("(no text found)"));
    EXPECT_FALSE(empty.largestLine().has_value());
}

TEST(RecognizedTextResult, LinesCompareByTextHeightAndTopWithCanonicalEquivalence)
{
    // Comparing the QStrings directly would go by code units, four against five here, and call
    // these different, so the comparison of lines has to treat canonically equivalent text as
    // equal.
    EXPECT_EQ(line("caf\xC3\xA9", 0.1, 0.2), line("cafe\xCC\x81", 0.1, 0.2)); // é = e + U+0301
    EXPECT_NE(line("Cafe", 0.1, 0.2), line("cafe", 0.1, 0.2));
    EXPECT_NE(line("cafe", 0.1, 0.2), line("cafe", 0.1, 0.3));
    // A list that is only the beginning of another is not equal to it.
    EXPECT_NE(RecognizedTextResult({line("a", 0.1, 0.1)}),
              RecognizedTextResult({line("a", 0.1, 0.1), line("b", 0.1, 0.2)}));
}

TEST(RecognizedTextResult, LargestLineIsTallestWithThreeLetters)
{
    // An expected nullopt means that no line qualifies as a title.
    struct Case {
        const char *name;
        QList<RecognizedLine> lines;
        std::optional<QString> expected;
    };
    // The limit of a tenth in numbers: the tallest line has 0.0286, so lines from about 0.0257 up
    // compete and the upper one, with 0.0262, wins. Next to 0.025 a line of 0.020 is only four
    // fifths as tall and loses although it stands higher. In the combining mark case the literal
    // is split because a hex escape would otherwise swallow the following "e" as another digit.
    const Case cases[] = {
        {"digits and symbols never win", {line("12:45", 0.5, 0.0), line("$19.99", 0.4, 0.1), line("Total due", 0.1, 0.2)}, QStringLiteral("Total due")},
        {"two letters are no candidate", {line("OK", 0.5, 0.0), line("Yes", 0.1, 0.2)}, QStringLiteral("Yes")},
        {"no candidate at all", {line("12 34", 0.5, 0.0), line("ab 1", 0.3, 0.2)}, std::nullopt},
        {"equal heights: the upper wins", {line("Lower title", 0.2, 0.5), line("Upper title", 0.2, 0.1)}, QStringLiteral("Upper title")},
        {"within a tenth of the tallest: the upper wins", {line("Owner: Dana Whitfield", 0.0286, 0.49), line("Kitchen Renovation Quote", 0.0262, 0.36)}, QStringLiteral("Kitchen Renovation Quote")},
        {"clearly taller wins though lower", {line("Home > Guides", 0.020, 0.1), line("Getting Started", 0.025, 0.2)}, QStringLiteral("Getting Started")},
        {"ideographs are letters", {line("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 0.3, 0.1), line("Short", 0.1, 0.0)}, QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E")},
        {"a letter with a combining mark counts once", {line("e\xCC\x81" "e\xCC\x81", 0.9, 0.0), line("abc", 0.1, 0.1)}, QStringLiteral("abc")},
        {"an unsure line never wins", {unsure("Co ea CC ee tet", 0.6, 0.0), line("error: expected", 0.1, 0.3)}, QStringLiteral("error: expected")},
        {"only unsure lines: none", {unsure("BSEGSBSECHE", 0.6, 0.0)}, std::nullopt},
        {"doubtful ends stay out of the title", {trimmed("jet gach Quarterly Report", "Quarterly Report", 0.3, 0.0), line("Body text", 0.1, 0.2)}, QStringLiteral("Quarterly Report")},
        {"letters are counted in the title", {trimmed("Xyzzy Ab", "Ab", 0.3, 0.0), line("Body", 0.1, 0.2)}, QStringLiteral("Body")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RecognizedLine> largest = RecognizedTextResult(c.lines).largestLine();
        // Must be an ASSERT: it leaves the test on a mismatch, so the expected value below is
        // never read while empty. The cases after a mismatch are then not run.
        ASSERT_EQ(largest.has_value(), c.expected.has_value());
        if (largest) {
            // Compares title(), not text, since the trimmed cases expect the sure part alone.
            EXPECT_EQ(largest->title(), *c.expected);
        }
    }
}

// Where a line stands among the capture's windows decides before its size
// does, once nothing stands out.
TEST(RecognizedTextResult, TitleComesFromTheWindowInView)
{
    // Here expected is a plain string, because every case has to yield a title.
    struct Case {
        const char *name;
        QList<RecognizedLine> lines;
        QString expected;
    };
    // Five lines of one height, so none stands out by size. Several cases append this list to
    // their own lines; operator+ builds a new list and leaves this one as it is.
    const QList<RecognizedLine> code{line("#include <stdio.h>", 0.015, 0.10), line("static int peek_char(void)", 0.015, 0.12),
                                     line("while (isspace(*cursor))", 0.015, 0.14), line("return *cursor;", 0.015, 0.16),
                                     line("double parse_number(void)", 0.015, 0.18)};
    // Roles outrank size: in the dialog case the furniture behind measures 0.03 and still loses to
    // a sentence of 0.011. A heading beats the window's title only when it stands out, as 0.04
    // does over code of 0.015. In the short note 0.017 is within a tenth of 0.0185, so the upper
    // line is taken. Furniture is chosen only when neither content nor a window's title is there.
    const Case cases[] = {
        {"nothing stands out: the window's title",
         QList{windowTitle("parser.c - Mousepad", "parser.c", 0.0), furniture("File Edit Search View Help", 0.015, 0.03)} + code,
         QStringLiteral("parser.c")},
        {"a heading that stands out wins over the window's title",
         QList{windowTitle("Pricing - Browser", "Pricing", 0.0), line("Choose a Plan for Your Team", 0.04, 0.2)} + code,
         QStringLiteral("Choose a Plan for Your Team")},
        {"a dialog's first sentence, not its buttons nor the page behind",
         {furniture("Server Status Dashboard", 0.03, 0.1), windowTitle("Restart Service", "Restart Service", 0.35),
          line("Restart the payment gateway service now?", 0.011, 0.39), line("No | Yes", 0.011, 0.45)},
         QStringLiteral("Restart the payment gateway service now?")},
        {"a dialog's question above its list: the list's rows are its data, not its words",
         {windowTitle("Print", "Print", 0.13), line("Choose the printer to use", 0.0196, 0.21),
          placed(line("Office Laser Second floor", 0.0196, 0.32), namer::LineRole::field),
          placed(line("Photo Inkjet Studio", 0.0196, 0.37), namer::LineRole::field),
          placed(line("Low on cyan ink", 0.0152, 0.37), namer::LineRole::field),
          placed(line("Label Printer Warehouse", 0.0196, 0.42), namer::LineRole::field), line("Cancel", 0.0196, 0.81),
          line("OK", 0.0196, 0.81)},
         QStringLiteral("Choose the printer to use")},
        {"a window whose words are all in a text box: as any window of many lines",
         QList{windowTitle("parser.c - Mousepad", "parser.c", 0.0)} + [&] {
             // Built and called on the spot: the same code lines, now with the field role. The
             // window's title is still expected, so text boxes that hold all of a window's words
             // must not leave it without a name.
             QList<RecognizedLine> fields;
             for (const RecognizedLine &codeLine : code)
                 fields.append(placed(codeLine, namer::LineRole::field));
             return fields;
         }(),
         QStringLiteral("parser.c")},
        {"a short note in a window: its first line, though a lower line measures taller",
         {furniture("desktop 1", 0.014, 0.97), line("Kitchen Renovation Quote", 0.017, 0.25),
          line("Cabinets and countertops estimate", 0.0185, 0.32), line("Owner: Dana Whitfield", 0.0185, 0.35)},
         QStringLiteral("Kitchen Renovation Quote")},
        {"furniture alone: the upper of its tallest", {furniture("File Edit View Help", 0.02, 0.0), furniture("Other window", 0.02, 0.5)},
         QStringLiteral("File Edit View Help")},
        {"no content: the window's title", {windowTitle("Makefile - Mousepad", "Makefile", 0.0), furniture("desktop 1", 0.02, 0.9)},
         QStringLiteral("Makefile")},
        {"no window's title: the upper of the tallest content", QList{furniture("Tabs Help", 0.02, 0.0)} + code,
         QStringLiteral("#include <stdio.h>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RecognizedLine> title = RecognizedTextResult(c.lines).largestLine();
        // Guards the dereference below; a case without a title ends the test here.
        ASSERT_TRUE(title.has_value());
        EXPECT_EQ(title->title(), c.expected);
    }
}

TEST(RecognizedTextResult, PromptDigestListsUpToThreeTallestCandidates)
{
    struct Case {
        const char *name;
        QList<RecognizedLine> lines;
        QString digest;
    };
    // The digest joins titles with " | ", tallest first, and equal heights go by top. With four
    // candidates "Aaa" drops out, being the smallest at 0.1, although it stands at the top. Lines
    // such as "9:41" have too few letters to enter, however tall they are.
    const Case cases[] = {
        {"one candidate", {line("Alpha", 0.1, 0.0), line("9:41", 0.5, 0.1)}, QStringLiteral("Alpha")},
        {"none: the space after the colon stays", {line("9:41", 0.5, 0.0), line("ab", 0.5, 0.1)}, QString()},
        {"three, tallest first", {line("Small", 0.1, 0.0), line("Big", 0.3, 0.1), line("Mid", 0.2, 0.2)}, QStringLiteral("Big | Mid | Small")},
        {"four: the three tallest", {line("Aaa", 0.1, 0.0), line("Bbb", 0.4, 0.1), line("Ccc", 0.3, 0.2), line("Ddd", 0.2, 0.3)}, QStringLiteral("Bbb | Ccc | Ddd")},
        {"equal heights keep top-to-bottom order", {line("Second", 0.2, 0.5), line("First", 0.2, 0.1), line("Tiny", 0.1, 0.0)}, QStringLiteral("First | Second | Tiny")},
        {"unsure lines stay out", {unsure("eo OR ihn", 0.5, 0.0), line("Small", 0.1, 0.1), unsure("SERBS SES", 0.4, 0.2)}, QStringLiteral("Small")},
        // The list below the digest still gives the whole line.
        {"titles without their doubtful ends", {trimmed("jet Quarterly ee", "Quarterly", 0.3, 0.0), line("Small", 0.1, 0.1)}, QStringLiteral("Quarterly | Small")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RecognizedTextResult result(c.lines);
        QString expected = header(c.digest);
        // The list holds the full text of every line, including those barred from the digest. Its
        // order is taken from the result itself, so this test does not check the sorting.
        for (const RecognizedLine &l : result.lines())
            expected += l.text + u'\n';
        // A budget of 1200 is far above what any of these cases needs, so nothing is cut.
        EXPECT_EQ(result.promptText(1200), expected);
    }
}

TEST(RecognizedTextResult, PromptListStopsAtTheFirstLineOverBudget)
{
    const QString head = header(QStringLiteral("Title"));
    const QString listed = QStringLiteral("Title\n12 34\n");
    // With a head of 45 and listed lines of 12 characters this makes 1200 - 45 - 12 - 1 = 1142
    // dashes, the 1 being the filler's own newline. Dashes are not letters, so the filler can't
    // get into the digest and change the head.
    const QString filler(1200 - head.size() - listed.size() - 1, u'-');
    const RecognizedTextResult result({line("Title", 0.2, 0.0), line("12 34", 0.01, 0.1),
                                       {filler, 0.01, 0.2}, line("9", 0.01, 0.3)});
    // header + "Title\n12 34\n" + filler + "\n" = exactly 1200: taken; "9\n" would make 1202.
    EXPECT_EQ(result.promptText(1200), head + listed + filler + u'\n');
    // One character less: the filler no longer fits and the short "9" after it stays out.
    EXPECT_EQ(result.promptText(1199), head + listed);
    // A budget below the header gives the header alone.
    EXPECT_EQ(result.promptText(10), head);
}

TEST(RecognizedTextResult, PromptBudgetCountsGraphemesNotCodeUnits)
{
    // Each flag is two scalars (four UTF-16 units) but one character.
    const QString flags = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA").repeated(10);
    const RecognizedTextResult result({line("Word", 0.1, 0.0), {flags, 0.01, 0.5}});
    const QString head = header(QStringLiteral("Word"));
    // That is 44 + 5 + 10 + 1 = 60. Counted in UTF-16 units the ten flags alone would take 40 and
    // the whole text 90, so a count by units would drop the flags at this budget. The head is
    // plain ASCII, where size() and the number of characters agree.
    const int budget = int(head.size()) + 5 + 10 + 1; // "Word\n" + ten flags + "\n"
    EXPECT_EQ(result.promptText(budget), head + QStringLiteral("Word\n") + flags + u'\n');
    EXPECT_EQ(result.promptText(budget - 1), head + QStringLiteral("Word\n"));
}

TEST(RecognizedTextResult, JsonKeepsTheStoredOrder)
{
    // The line with top 0.9 is stored before the one with 0.1. The constructor would swap them, so
    // the checks below show that fromJson() does not sort again.
    const QJsonObject stored{{QStringLiteral("lines"),
                              QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("lower")},
                                                     {QStringLiteral("height"), 0.1},
                                                     {QStringLiteral("top"), 0.9}},
                                         QJsonObject{{QStringLiteral("text"), QStringLiteral("upper")},
                                                     {QStringLiteral("height"), 0.2},
                                                     {QStringLiteral("top"), 0.1}}}}};
    const RecognizedTextResult decoded = RecognizedTextResult::fromJson(stored);
    EXPECT_EQ(decoded.fullText(), QStringLiteral("lower\nupper"));
    // The stored lines have only text, height and top, so this also requires toJson() to write no
    // further keys for a line that is sure, untrimmed and plain content.
    EXPECT_EQ(decoded.toJson(), stored);
    const RecognizedTextResult sorted({line("b", 0.1, 0.5), line("a", 0.25, 0.125)});
    EXPECT_EQ(RecognizedTextResult::fromJson(sorted.toJson()), sorted);

    // An unsure line keeps its mark through storage, and stays no title; a
    // line keeps its sure text.
    const RecognizedTextResult noise({unsure("Co ea CC", 0.5, 0.1), line("Real title", 0.1, 0.2),
                                      trimmed("ae Small print", "Small print", 0.05, 0.3)});
    const RecognizedTextResult restored = RecognizedTextResult::fromJson(noise.toJson());
    // Guards the indexing below. The lines were given with rising tops, so sorting leaves them at
    // the positions they were passed in.
    ASSERT_EQ(restored.lines().size(), 3);
    EXPECT_TRUE(restored.lines()[0].unsure);
    EXPECT_FALSE(restored.lines()[1].unsure);
    EXPECT_EQ(restored.lines()[2].sureText, QStringLiteral("Small print"));
    EXPECT_EQ(restored.largestLine()->text, QStringLiteral("Real title"));

    // Where a line stands keeps through storage too; older records have none.
    const RecognizedTextResult placedLines({windowTitle("notes.txt - Editor", "notes.txt", 0.0),
                                            furniture("File Edit View", 0.01, 0.02), line("Body", 0.01, 0.1),
                                            placed(line("Second floor", 0.01, 0.2), namer::LineRole::field)});
    const RecognizedTextResult back = RecognizedTextResult::fromJson(placedLines.toJson());
    ASSERT_EQ(back.lines().size(), 4);
    EXPECT_EQ(back.lines()[3].role, namer::LineRole::field);
    EXPECT_EQ(back.lines()[0].role, namer::LineRole::windowTitle);
    EXPECT_EQ(back.lines()[1].role, namer::LineRole::furniture);
    EXPECT_EQ(back.lines()[2].role, namer::LineRole::content);
    // Content is the default role and is not written; reading a line without the key gives content
    // back, as the check above shows.
    EXPECT_FALSE(back.lines()[2].toJson().contains(QStringLiteral("role")));
}
