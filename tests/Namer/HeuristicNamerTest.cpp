#include "Namer/HeuristicNamer.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namer::HeuristicNamer;
using namer::NamerKind;
using namer::NamingInput;
using namer::NamingOutput;
using namer::RecognizedLine;
using namer::RecognizedTextResult;

namespace {

NamingOutput nameLines(QList<RecognizedLine> lines)
{
    NamingInput input;
    input.text = RecognizedTextResult(std::move(lines));
    return HeuristicNamer().name(input);
}

RecognizedLine small(const char *text, double top) { return {QString::fromUtf8(text), 0.02, top}; }

} // namespace

TEST(HeuristicNamer, TitleIsTheLargestLineElseScreenshot)
{
    const NamingOutput named = nameLines({small("Inbox (3)", 0.0), {QStringLiteral("Flight to Lisbon"), 0.08, 0.2},
                                          {QStringLiteral("12:45"), 0.2, 0.4}});
    EXPECT_EQ(named, (NamingOutput{NamerKind::heuristic, QStringLiteral("Flight to Lisbon"), std::nullopt, {},
                                   std::nullopt, std::nullopt}));

    EXPECT_EQ(nameLines({small("12:45", 0.1), small("$ 9.99", 0.2), small("OK", 0.3)}).title,
              QStringLiteral("Screenshot"));
    EXPECT_EQ(nameLines({}).title, QStringLiteral("Screenshot"));
}

// What stood beside the title's line (a frame's edge, a gutter, a bullet, a
// lone mark read as a word) stays out of the name; marks inside it and at
// its ends that belong to its words stay.
TEST(HeuristicNamer, TitleLeavesOutMarksBesideItsLine)
{
    const struct {
        const char *line;
        const char *title;
    } cases[] = {
        {"| Choose a Plan for Your Team", "Choose a Plan for Your Team"},
        {"_ GREP _", "GREP"},
        {"\u2022 Release notes \u2014", "Release notes"},
        {"|Invoices 2026|", "Invoices 2026"},
        {"$ python3 invoice_tool.py", "python3 invoice_tool.py"},
        {"XTerm \u2014 Frequently Asked Questions (FAQ)", "XTerm \u2014 Frequently Asked Questions (FAQ)"},
        {"dana@orchard: ~/src/calc", "dana@orchard: ~/src/calc"},
        {"#include <stdio.h>", "#include <stdio.h>"},
        {"__init__.py", "__init__.py"},
        {"Restart the payment gateway service now?", "Restart the payment gateway service now?"},
        {"1. Copyright", "1. Copyright"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(nameLines({{QString::fromUtf8(c.line), 0.08, 0.2}, small("Body text", 0.4)}).title,
                  QString::fromUtf8(c.title));
    }
}

TEST(HeuristicNamer, AppIsTheFirstWebDomainInTheText)
{
    struct Case {
        const char *text;
        std::optional<QString> app;
    };
    const Case cases[] = {
        {"Visit Example.COM today", QStringLiteral("example.com")},
        {"Sent from mail.example.co.uk", QStringLiteral("mail.example.co.uk")},
        {"shop.example.org/cart", QStringLiteral("shop.example.org")},
        {"Opened Preview.app", QStringLiteral("preview.app")},
        {"for x in self.in", QStringLiteral("self.in")},
        {"example.company", std::nullopt},
        {"localhost:8080", std::nullopt},
        {"my_site.com", std::nullopt},
        {"no domain here", std::nullopt},
        // Word boundaries as regular expressions see them in Unicode: a
        // superscript (a footnote mark) is no word character, so it ends or
        // starts a domain.
        {"Terms at stripe.com\u00B9", QStringLiteral("stripe.com")},
        {"\u00B2docs.github.io", QStringLiteral("docs.github.io")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(nameLines({small("Some Title", 0.5), small(c.text, 0.6)}).app, c.app);
    }
    // Two domains: the one higher on screen (earlier in the full text) wins.
    EXPECT_EQ(nameLines({small("see lower.dev", 0.9), small("see upper.io", 0.1)}).app, QStringLiteral("upper.io"));
}
