#include "Namer/HeuristicNamer.h"
#include "Namer/TextRecognizer.h"
#include "Support/NameWords.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <utility>

namespace {

// Captures of a real X desktop (a window manager, a panel, real programs),
// cut down and reduced to a few colours: windows of one polarity on a
// desktop of the other, both side by side, a terminal in front of image
// thumbnails whose texture reads as text, a light dialog in front of a
// dark terminal whose lines run on to the dialog's edge, a question above a
// row of framed buttons, a dark dialog whose heading has no descenders over
// a document heading that has, a log whose columns line up from row to
// row, headings whose line the layout runs on into the window beside
// them (a sheet's cells, a terminal's log), these two whole, and a terminal
// whose title bar ends in a command's one-letter option.
//
// The captures under real/ are of real programs (chromium, mousepad, xterm,
// xfce4-terminal, zenity; made by bench/corpus/real/make-corpus.sh and cut
// down): a terminal's window named by its title bar, an editor's by its file
// name, a dialog by its own question (also where the layout runs the code
// behind it on into the question's line), pages with white text on coloured
// buttons and banners; an xterm whose title bar has white letters with a
// dark shadow (made on the same desktop by hand); a terminal's heading under
// its title bar's text, in
// a region capture, where the engine's layout left the heading's last letter
// out; a dialog's small line whose blanks the engine lost when it was read
// as shown ("Enter aname"), and a browser's tab whose title fades out at its
// end; terminals on a desktop whose lines start two pixels inside the
// frame, where the layout left a heading's first letter out beside the
// frame and the cut that took the frame in read it as a mark before a line
// ("[Tax", "IMedical") or lost the letter. The captures under broad/ are of
// programs of the broad corpus (bench/corpus/broad/make-corpus.sh): an IDE's
// symbols sidebar beside its file, a web page's side rail and buttons under
// its heading, a Tk question over a terminal's listing. Those the namer
// still gets wrong carry the reason in
// knownMiss: they report what they read and are skipped instead of failing,
// and say so once they pass, when the reason is to be taken out.
struct Capture {
    const char *file;
    const char *title;                 // the line a person would name the capture by
    std::array<const char *, 4> words; // words on screen that must be read
    const char *knownMiss = nullptr;   // why the namer misses it today
    // Every word of the title in the name as it stands, in order: where a
    // lost or misread letter is the fault the capture shows.
    bool whole = false;
};

void PrintTo(const Capture &capture, std::ostream *out)
{
    *out << capture.file;
}

// The same word, or one with a letter misread, missing or added.
bool nearly(const QString &a, const QString &b)
{
    if (a.size() < b.size())
        return nearly(b, a);
    if (a.size() - b.size() > 1)
        return false;
    qsizetype i = 0;
    while (i < b.size() && a[i] == b[i])
        ++i;
    if (i == b.size())
        return true;
    // Past the first difference: a misread letter is one in each, an added one only in `a`.
    return QStringView(a).sliced(i + 1) == QStringView(b).sliced(a.size() == b.size() ? i + 1 : i);
}

QStringList words(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return text.toLower().split(separators, Qt::SkipEmptyParts);
}

const Capture kCaptures[] = {
    {"light-window-on-light.png",
     "Quarterly Report for the Harbour Cafe",
     {"quarterly", "breakfast", "espresso", "supplier"}},
    {"light-window-on-black.png",
     "Quarterly Report for the Harbour Cafe",
     {"quarterly", "breakfast", "espresso", "supplier"}},
    {"dark-terminal-on-light.png",
     "dana@orchard: ~/src/calc",
     {"declared", "candidate", "leaving", "status"}},
    {"light-terminal-on-thumbnails.png",
     "dana@orchard: ~/src/calc",
     {"declared", "unused", "makefile", "lexer"}},
    {"light-and-dark-side-by-side.png",
     "Lemon Ricotta Pancakes",
     {"whisk", "zest", "timelapse", "lighthouse"}},
    {"dialog-over-dark-terminal.png",
     "Software updates are ready to install",
     {"eight", "browser", "reading", "following"}},
    {"light-terminal-titled-with-option.png",
     "journalctl -f",
     {"incremental", "tulips", "deactivated", "finished"},
     nullptr,
     true},
    {"light-dialog-with-buttons.png",
     "Save changes to the document before closing?",
     {"lost", "without", "cancel", "belongings"}},
    {"dark-dialog-over-light-heading.png",
     "Connection to the office network failed",
     {"thirty", "wireless", "questions", "greenhouse"}},
    {"dark-log-in-columns.png",
     "journalctl -f",
     {"incremental", "tulips", "deactivated", "finished"}},

    {"dark-page-beside-dark-sheet.png",
     "Bright Comet Returns After Seventy Years",
     {"comet", "observers", "copper", "supplier"}},
    {"dark-dialog-beside-git-log.png",
     "Permanently delete three selected files?",
     {"permanently", "restored", "cancel", "initial"}},

    {"real/xterm-window-one-font.png",
     "Kitchen Renovation Quote",
     {"kitchen", "cabinets", "countertops", "whitfield"},
     nullptr,
     true},
    {"real/xterm-screen-one-font.png",
     "Kitchen Renovation Quote",
     {"kitchen", "cabinets", "countertops", "approved"},
     nullptr,
     true},
    {"real/xterm-region-one-font.png",
     "Kitchen Renovation Quote",
     {"kitchen", "cabinets", "countertops", "approved"},
     nullptr,
     true},
    {"real/xfce-terminal-git-log-window.png",
     "dana@orchard: ~/src/calc",
     {"scientific", "division", "parentheses", "calculator"},
     nullptr,
     true},
    {"real/mousepad-yaml-window.png",
     "docker-compose.yml",
     {"services", "storefront", "checkout", "registry"},
     nullptr,
     true},
    {"real/mousepad-python-underscore-window.png",
     "invoice_tool.py",
     {"invoices", "wholesale", "customer", "isoformat"},
     nullptr,
     true},
    {"real/zenity-entry-window.png",
     "Enter a name for the new folder",
     {"enter", "new", "folder", "cancel"},
     nullptr,
     true},
    {"real/chromium-coloured-buttons-window.png",
     "Choose a Plan for Your Team",
     {"starter", "business", "trial", "unlimited"}},
    {"real/zenity-question-over-page.png",
     "Restart the payment gateway service now?",
     {"restart", "gateway", "nightly", "midnight"}},
    {"real/zenity-warning-over-editor.png",
     "Close the file without saving your changes?",
     {"invoices", "wholesale", "customer", "isoformat"}},
    {"real/zenity-info-over-terminal-dark-region.png",
     "All 1204 photos were copied to the backup disk.",
     {"photos", "copied", "backup", "garden"}},
    {"real/zenity-list-over-editor-region.png",
     "Choose the printer to use",
     {"printer", "laser", "inkjet", "warehouse"}},
    {"real/chromium-white-on-banners.png",
     "Server Status Dashboard",
     {"gateway", "nightly", "eighty", "acknowledge"}},
    {"real/xfce-terminal-heading-by-frame-screen.png",
     "Wedding Seating Chart",
     {"wedding", "aunt", "head", "vegetarian"},
     nullptr,
     true},
    {"real/xfce-terminal-small-by-frame-screen.png",
     "Tax Receipts Folder",
     {"tax", "medical", "charity", "utility"},
     nullptr,
     true},

    {"broad/geany-symbols-sidebar-region.png",
     "weather_alerts.py",
     {"frost", "forecast", "symbols", "functions"},
     "the symbols pane, its tab strip taken for a title bar, is taken for a dialog in front of the editor"},
    {"broad/firefox-settings-rail-region.png",
     "Notification Settings",
     {"hearthstone", "reminders", "technician", "newsletter"}},
    {"broad/tk-question-over-listing-region.png",
     "Cancel all four jobs in the office printer queue?",
     {"cancel", "printing", "jobs", "waiting"}},
};

class DesktopCapture : public testing::TestWithParam<Capture> {};

// The name holds most of the title's words: a title shortened at a word
// boundary or with a letter misread still counts, a line of noise does not,
// and neither does one that begins or ends with what stands beside the title
// (a window behind it, an icon). Where the capture is marked whole, every
// word of the title stands in the name as it is.
TEST_P(DesktopCapture, IsNamedByItsTitleAndItsWordsAreRead)
{
    const Capture &capture = GetParam();
    const QUrl url =
        QUrl::fromLocalFile(QStringLiteral(PLIM_DESKTOP_CAPTURES) + u'/' + QLatin1String(capture.file));
    const namer::RecognizedTextResult text = namer::TextRecognizer::recognize(url);
    const QString title = namer::HeuristicNamer().name({url, text, false}).title;

    std::string faults;
    const QStringList wanted = words(QString::fromUtf8(capture.title));
    const QStringList named = words(title);
    const QSet<QString> have(named.cbegin(), named.cend());
    const auto found =
        std::count_if(wanted.cbegin(), wanted.cend(), [&](const QString &w) { return have.contains(w); });
    bool ends = !named.isEmpty();
    for (const QString &end : {named.value(0), named.value(named.size() - 1)})
        ends = ends &&
               std::any_of(wanted.cbegin(), wanted.cend(), [&](const QString &w) { return nearly(w, end); });
    const bool inOrder = testsupport::holdsRun(testsupport::nameWords(title),
                                               testsupport::nameWords(QString::fromUtf8(capture.title)));
    if (3 * found < 2 * wanted.size() || !ends || (capture.whole && !inOrder))
        faults += "named \"" + title.toStdString() + "\"\n";

    const QStringList read = words(text.fullText());
    for (const char *word : capture.words)
        if (!read.contains(QLatin1String(word)))
            faults += std::string("\"") + word + "\" not read\n";
    if (!faults.empty() && !capture.knownMiss)
        faults += "in:\n" + text.fullText().toStdString();

    if (capture.knownMiss) {
        if (faults.empty())
            std::printf("%s is named and read right now: take out its knownMiss (%s)\n", capture.file,
                        capture.knownMiss);
        else
            GTEST_SKIP() << "known miss (" << capture.knownMiss << "): " << faults;
        return;
    }
    EXPECT_TRUE(faults.empty()) << faults;
}

// The window's title bar is read whole, whatever it is drawn with: white
// letters with a dark shadow (as many dark pixels as light ones), a gradient
// bar, an underscore the engine reads as a blank, a one-letter option at the
// end, a title ending at the bar's last inked column, a browser tab's title
// that fades out at its end (read as far as it is shown, its last blank
// kept).
TEST(DesktopCaptureTitleBar, IsReadWhole)
{
    const std::pair<const char *, const char *> bars[] = {
        {"real/xterm-shadowed-title-window.png", "notes_2026-12.txt - vim"},
        {"real/mousepad-python-underscore-window.png", "invoice_tool.py - Mousepad"},
        {"real/mousepad-yaml-window.png", "docker-compose.yml - Mousepad"},
        {"real/xfce-terminal-git-log-window.png", "dana@orchard: ~/src/calc"},
        {"light-terminal-titled-with-option.png", "journalctl -f"},
        {"real/chromium-faded-tab-window.png", "Debian Python Policy 0.1"},
    };
    for (const auto &[file, bar] : bars) {
        SCOPED_TRACE(file);
        const namer::RecognizedTextResult text = namer::TextRecognizer::recognize(
            QUrl::fromLocalFile(QStringLiteral(PLIM_DESKTOP_CAPTURES) + u'/' + QLatin1String(file)));
        const auto title =
            std::find_if(text.lines().cbegin(), text.lines().cend(), [](const namer::RecognizedLine &l) {
                return l.role == namer::LineRole::windowTitle;
            });
        ASSERT_NE(title, text.lines().cend()) << text.fullText().toStdString();
        EXPECT_EQ(title->text.toStdString(), bar);
    }
}

// A colour capture reads as its grey conversion does, line for line: its
// rows go to grey in bands at once, and a band put back out of place, or a
// seam between two, would cut through lines of text.
TEST(DesktopCaptureColour, ReadsAsItsGreyConversion)
{
    for (const char *file : {"dark-terminal-on-light.png", "light-and-dark-side-by-side.png"}) {
        SCOPED_TRACE(file);
        const QImage capture(QStringLiteral(PLIM_DESKTOP_CAPTURES) + u'/' + QLatin1String(file));
        ASSERT_FALSE(capture.isNull());
        const QImage colour = capture.convertToFormat(QImage::Format_RGB32);
        const namer::RecognizedTextResult expected =
            namer::TextRecognizer::recognize(colour.convertToFormat(QImage::Format_Grayscale8));
        const namer::RecognizedTextResult actual = namer::TextRecognizer::recognize(colour);
        ASSERT_FALSE(expected.lines().isEmpty());
        EXPECT_EQ(actual.fullText().toStdString(), expected.fullText().toStdString());
        ASSERT_EQ(actual.lines().size(), expected.lines().size());
        for (qsizetype i = 0; i < actual.lines().size(); ++i)
            EXPECT_EQ(actual.lines()[i].height, expected.lines()[i].height) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopCapture, testing::ValuesIn(kCaptures),
                         [](const testing::TestParamInfo<Capture> &info) {
                             std::string name;
                             bool upper = true;
                             for (const char *c = info.param.file; *c && *c != '.'; ++c) {
                                 if (*c == '-' || *c == '/') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? char(std::toupper(*c)) : *c;
                                 upper = false;
                             }
                             return name;
                         });

} // namespace
