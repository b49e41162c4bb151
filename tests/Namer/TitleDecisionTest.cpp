/*
 * Runs namer::decideTitle on hand-made lines, with no image or text engine involved, and checks
 * both the title and the explanation that comes with it. The builders below set a line's size,
 * place and role; the decision returns the title, the rule that chose it, and the candidates with
 * the reason each was passed over. Rules and reasons are compared as exact text, so rewording one,
 * or moving a threshold quoted in it, means changing the expectations here too.
 */
#include "Namer/TitleDecision.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namer::LineRole;
using namer::RecognizedLine;
using namer::TitleDecision;

namespace {

// Height and top are fractions of the image height. No box or letter height is set, so lines made
// here are never joined into a wrapped heading.
RecognizedLine line(const char *text, double height, double top, LineRole role = LineRole::content)
{
    RecognizedLine made{QString::fromUtf8(text), height, top};
    made.role = role;
    return made;
}

// The rule given here comes back inside the reason for passing the line over when a content line
// wins, as in "furniture (a navigation column's heading)".
RecognizedLine furniture(const char *text, double height, double top, const char *rule)
{
    RecognizedLine made = line(text, height, top, LineRole::furniture);
    made.facts.roleRule = rule;
    return made;
}

// The height is 0, so such a line wins by its role and not by its size: "Makefile" is chosen over
// a furniture line of height 0.02.
RecognizedLine windowTitle(const char *text, double top) { return line(text, 0, top, LineRole::windowTitle); }

// Five content lines of one height put the middle height at 0.015. To stand out, a line added to
// them must reach 1.3 times that, about 0.0195: headings of 0.03 and 0.04 do, these lines
// themselves do not. They are also too many to count as a window of a few lines.
const QList<RecognizedLine> kCode{line("static int peek_char(void)", 0.015, 0.12),
                                  line("while (isspace(*cursor))", 0.015, 0.14), line("return *cursor;", 0.015, 0.16),
                                  line("double parse_number(void)", 0.015, 0.18),
                                  line("int main(int argc, char **argv)", 0.015, 0.20)};

// Finds the first candidate with this text, so the texts within one case must differ. The
// reference may point into the decision and must not outlive it.
const QString &passedOver(const TitleDecision &decision, const char *text)
{
    for (const TitleDecision::Candidate &candidate : decision.candidates)
        if (candidate.line.text == QString::fromUtf8(text))
            return candidate.passedOver;
    // Static, because a reference to it is returned. The marker keeps a line that is absent from
    // the candidates apart from the title, whose reason is empty.
    static const QString none = QStringLiteral("(not a candidate)");
    return none;
}

} // namespace

// Each step of the decision, with the case that it alone decides: the step
// named, the line it chose, and why the line a step before or after it would
// have chosen was passed over.
TEST(TitleDecision, EachStepChoosesItsLineAndSaysWhyOthersLost)
{
    // The fields title and rule are the expected outcome; other is the text of one losing line,
    // and why is the full reason expected for it.
    struct Case {
        const char *name;
        QList<RecognizedLine> lines;
        const char *title;
        const char *rule;
        const char *other;
        const char *why;
    };
    // Sizes are picked so that one step settles each case. Heights 0.2 and 0.19 count as one size,
    // so the line at 0.1 beats the one at 0.5. In the small window all content lines are 0.011
    // tall, and the one-word "Restart" is skipped for the six-word sentence below it. Code lines
    // alone give 0.015 against 0.015, a ratio of 1, so the window's title wins if there is one and
    // the topmost code line if not. The furniture heading of 0.05 loses to a content line of 0.03,
    // which is twice the middle height.
    const Case cases[] = {
        {"no content: the window's title", {windowTitle("Makefile", 0.0), furniture("desktop one", 0.02, 0.9, "outside the window in view")},
         "Makefile", "the window's title: no content line", "desktop one",
         "no content line: the window's title names the capture"},
        {"no content nor title: the upper of the tallest of all",
         {furniture("File Edit View Help", 0.02, 0.0, "a menu bar"), furniture("Other window", 0.02, 0.5, "outside the window in view")},
         "File Edit View Help", "the upper of the tallest: no content line", "Other window", "of one size with a line above it"},
        {"a heading that stands out by size over the window's title",
         QList{windowTitle("Pricing", 0.0), line("Choose a Plan for Your Team", 0.04, 0.05)} + kCode,
         "Choose a Plan for Your Team", "stands out by size", "Pricing", "the window's lines name it"},
        {"one of a size: the upper wins",
         {line("Upper title", 0.2, 0.1), line("Lower title", 0.19, 0.5), line("Body one here", 0.1, 0.6),
          line("Body two here", 0.1, 0.7)},
         "Upper title", "stands out by size", "Lower title", "of one size with a line above it"},
        {"a few lines in a window: the first of three words",
         {windowTitle("Restart Service", 0.35), line("Restart", 0.011, 0.37),
          line("Restart the payment gateway service now?", 0.011, 0.39), line("Keep running", 0.011, 0.45)},
         "Restart the payment gateway service now?", "a window of a few lines: its first sentence", "Restart",
         "fewer than three words"},
        {"many even lines: the window's title", QList{windowTitle("parser.c", 0.0)} + kCode, "parser.c",
         "the window's title: nothing stands out", "static int peek_char(void)",
         "nothing stands out: the tallest 0.015 against the middle 0.015, under 1.3 times"},
        {"many even lines without a title: the upper of the tallest", kCode, "static int peek_char(void)",
         "the upper of the tallest: nothing stands out, no window title", "return *cursor;",
         "of one size with a line above it"},
        {"furniture says which rule made it so",
         QList{furniture("Contents of the guide", 0.05, 0.01, "a navigation column's heading"),
               line("Planting Tomatoes", 0.03, 0.05)} + kCode,
         "Planting Tomatoes", "stands out by size", "Contents of the guide",
         "furniture (a navigation column's heading)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TitleDecision decision = namer::decideTitle(c.lines);
        ASSERT_TRUE(decision.title.has_value());
        EXPECT_EQ(decision.title->text, QString::fromUtf8(c.title));
        // Compares the characters; EXPECT_EQ on C strings would compare addresses.
        EXPECT_STREQ(decision.rule, c.rule);
        // Every line given comes back as a candidate, furniture and window titles included. The
        // assertion also guards front() below against an empty list.
        ASSERT_EQ(decision.candidates.size(), c.lines.size());
        EXPECT_EQ(decision.candidates.front().line.text, QString::fromUtf8(c.title));
        EXPECT_TRUE(decision.candidates.front().passedOver.isEmpty());
        EXPECT_EQ(passedOver(decision, c.other), QString::fromUtf8(c.why));
    }
}

// A heading too long for its column goes on in a second line of its size
// close under it: one title. A line further down, of another size, or
// standing elsewhere is another line.
TEST(TitleDecision, AHeadingWrappedOverTwoLinesIsOneTitle)
{
    // Places a line on a page 600 pixels high: a box top of 72 gives 0.12, and a height of 0.04
    // gives letters 24 pixels tall. The box is set separately and may be taller than the letters,
    // as with the 30-pixel boxes below.
    auto placed = [](const char *text, double height, QRect box) {
        RecognizedLine made = line(text, height, box.top() / 600.0);
        made.facts.box = box;
        made.facts.letterHeight = int(height * 600);
        return made;
    };
    // Body text half as tall as the heading, 0.02 against 0.04, and well below it, so the heading
    // stands out in every case and only the joining varies.
    const QList<RecognizedLine> body{placed("Prepared by the committee for the spring", 0.02, QRect(40, 200, 400, 14)),
                                     placed("Rents stayed level over the winter", 0.02, QRect(40, 230, 380, 14))};
    // The first line's box spans 40 to 540 across and 30 to 60 down, with letters 24 pixels tall.
    // A second line at 72 leaves a gap of 12 and joins; at 90 the gap is 30, more than the
    // letters, and it does not. The centred line starts at 200 but lies within the first line's
    // width, so equal left edges are not required. The one at 560 starts past the right edge.
    const struct {
        const char *name;
        RecognizedLine second;
        const char *title;
    } cases[] = {
        {"close under it", placed("Street Tenants Association", 0.04, QRect(40, 72, 480, 30)),
         "Annual Report of the Harbour Street Tenants Association"},
        {"centred under it", placed("Street Tenants", 0.04, QRect(200, 72, 200, 30)),
         "Annual Report of the Harbour Street Tenants"},
        {"further down than its letters are tall", placed("Street Tenants Association", 0.04, QRect(40, 90, 480, 30)),
         "Annual Report of the Harbour"},
        {"set smaller: a subtitle", placed("Street Tenants Association", 0.03, QRect(40, 72, 480, 22)),
         "Annual Report of the Harbour"},
        {"beside, not under it", placed("Street Tenants Association", 0.04, QRect(560, 72, 200, 30)),
         "Annual Report of the Harbour"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TitleDecision decision = namer::decideTitle(
            QList{placed("Annual Report of the Harbour", 0.04, QRect(40, 30, 500, 30)), c.second} + body);
        ASSERT_TRUE(decision.title.has_value());
        // Checks title() and not text, since title() gives the heading with its second line joined
        // on.
        EXPECT_EQ(decision.title->title(), QString::fromUtf8(c.title));
    }
    // Without the facts of where they stand (lines kept from an older
    // record) nothing is joined.
    EXPECT_EQ(namer::decideTitle({line("Annual Report of the Harbour", 0.04, 0.05),
                                  line("Street Tenants Association", 0.04, 0.12), line("Body line here", 0.02, 0.3)})
                  .title->title(),
              QStringLiteral("Annual Report of the Harbour"));
}

// Lines that can never name a capture say so, and the rest follow the
// title tallest first.
TEST(TitleDecision, CandidatesComeTallestFirstAndTheUnfitSayWhy)
{
    // The tallest line of all, so only the unsure mark keeps it from being the title.
    RecognizedLine doubtful = line("Co ea CC ee", 0.6, 0.0);
    doubtful.unsure = true;
    const TitleDecision decision = namer::decideTitle(
        {doubtful, line("12:45", 0.5, 0.05), line("Total due", 0.2, 0.2), line("Body text here", 0.1, 0.3)});
    ASSERT_TRUE(decision.title.has_value());
    EXPECT_EQ(decision.title->text, QStringLiteral("Total due"));
    QStringList order;
    for (const TitleDecision::Candidate &candidate : decision.candidates)
        order.append(candidate.line.text);
    // The title leads although two lines are taller; the others follow by height, 0.6, 0.5 and
    // 0.1, whether or not they were fit to be chosen.
    EXPECT_EQ(order, (QStringList{QStringLiteral("Total due"), QStringLiteral("Co ea CC ee"), QStringLiteral("12:45"),
                                  QStringLiteral("Body text here")}));
    EXPECT_EQ(passedOver(decision, "Co ea CC ee"), QStringLiteral("the engine is unsure of it"));
    EXPECT_EQ(passedOver(decision, "12:45"), QStringLiteral("fewer than three letters"));
    // The comparison is with the tallest line fit to be a title, 0.2, and not with the unfit ones
    // of 0.6 and 0.5.
    EXPECT_EQ(passedOver(decision, "Body text here"), QStringLiteral("smaller than the tallest (0.1 against 0.2)"));

    // With no line fit to be a title there is no fallback. The rule is then an empty string and
    // not null, which EXPECT_STREQ tells apart.
    const TitleDecision none = namer::decideTitle({line("12 34", 0.5, 0.0)});
    EXPECT_FALSE(none.title.has_value());
    EXPECT_STREQ(none.rule, "");
}

// The log explains a name by rule and place, never by the capture's words.
TEST(TitleDecision, TheDescriptionKeepsTheLinesPrivate)
{
    RecognizedLine heading = line("Invoice for Dana Whitfield", 0.04, 0.1);
    heading.facts.box = QRect(40, 60, 300, 24);
    heading.facts.letterHeight = 22;
    heading.facts.windowLayer = 0;
    const QStringList described =
        namer::describe(namer::decideTitle({heading, line("Account 4411 0907 and more", 0.015, 0.3)}));
    // One summary entry and one for each of the two candidates; the indexing below relies on it.
    ASSERT_EQ(described.size(), 3);
    EXPECT_EQ(described[0], QStringLiteral("title by \u201cstands out by size\u201d among 2 lines"));
    // The 23 letters leave out the spaces between the four words. Only the start and end of the
    // entry are pinned down, so what stands between them can change without failing here.
    EXPECT_TRUE(described[1].startsWith(QStringLiteral("1. <private> (23 letters, 4 words) content: height 0.0400, top 0.1000; box 40,60 300x24, letters 22 px")))
        << described[1].toStdString();
    EXPECT_TRUE(described[1].endsWith(QStringLiteral(" \u2014 the title")));
    EXPECT_TRUE(described[2].endsWith(QStringLiteral("passed over: smaller than the tallest (0.015 against 0.04)")))
        << described[2].toStdString();
    // Searches the summary as well as the candidates, since words of the capture could reach any
    // entry.
    for (const QString &entry : described) {
        EXPECT_FALSE(entry.contains(QStringLiteral("Whitfield")));
        EXPECT_FALSE(entry.contains(QStringLiteral("4411")));
    }
}
