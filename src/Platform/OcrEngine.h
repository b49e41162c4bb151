#pragma once

#include "Platform/OcrError.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// One word of a line as the engine reads it, with how sure the engine is of
// it (0 to 100), whether its word list knows it, and its box in pixels of the
// image handed in.
struct OcrWord {
    QString text;
    float confidence = 0;
    bool inDictionary = false;
    QRect box;
};

// One text line as the engine reads it: its text (untrimmed), its box in
// pixels of the image handed in, origin at the top left, and its words.
// `letterHeight` is how tall its letters stand, in pixels, from the top of
// the tallest ones down to the baseline: the size of its text, which the box
// overstates by its descenders and by whatever the layout took in with the
// line (a button's frame, an icon). The engine leaves it 0; whoever measures
// the letters sets it.
struct OcrLine {
    QString text;
    QRect box;
    QList<OcrWord> words;
    int letterHeight = 0;
};

// What the engine adds around a line when it cuts the line out of the page
// to read it.
constexpr int kOcrLinePadding = 4;

// A text line of a page's layout: its box, and the part of the image the
// engine reads it from when it reads the whole page (from its ascender line
// to its descender line, padded).
struct OcrLayoutLine {
    QRect box;
    QRect readArea;
};

// The text lines the engine's page layout finds in `bilevel`, a black and
// white image (QImage::Format_Mono, rows of bits, the first pixel in a byte's
// highest bit, 1 for white), in reading order, on the calling thread's
// engine. An empty page and a layout that fails both give none.
std::vector<OcrLayoutLine> layoutLines(const QImage &bilevel);

// A stretch of an 8-bit grey image to read as one line, turned over first
// when its text is lighter than its background.
struct OcrCut {
    QRect area;
    bool turnOver = false;
};

// Reads each cut of `grey` (8-bit grey) as one raw line, on the calling
// thread's engine and on up to `engines` - 1 helper engines in parallel
// (0 picks one engine per spare core, at most 7). One result per cut, in the
// cuts' order: its text (untrimmed) and its words, their boxes in pixels of
// `grey`; its box is left empty. The calling thread's engine is created on
// first use and kept until releaseIdleEngines(). Helper engines start on first
// use, one at a time, each on its thread while the read goes on, join it
// once running, and are kept until releaseHelperEngines(); a read never waits
// for one to start. Throws OcrError when an engine that reads, or a helper
// starting while the read is open, cannot start or fails (the whole read
// fails then). `stopEarly`, when given, is asked before each cut, from any
// of the reading threads: once it answers true the cuts not yet read stay
// empty.
std::vector<OcrLine> readCuts(const QImage &grey, const std::vector<OcrCut> &cuts, int engines = 0,
                              const std::function<bool()> &stopEarly = {});

// All of `grey` (8-bit grey, dark text on light) read as one line of text
// the engine finds inside it, on the calling thread's engine: for a line cut
// out with a margin and stray marks around it, which a raw line's reading
// takes for letters. Throws OcrError when the engine fails.
OcrLine readLine(const QImage &grey);

// The whole of `grey` read in one go on the calling thread's engine, laid out
// by the engine itself: the engine's own reading, for comparison.
QList<OcrLine> readPage(const QImage &grey);

// The arithmetic of the engine's recognition, one of its paths for the
// processor it runs on. The engine's word model is integer, which every path
// computes exactly, so each reads a capture alike; they differ in speed
// (generic reads in two to three times the time of the others). Left to
// itself the engine picks a path for the processor, and takes its floating
// point arithmetic (used by other models) from it too: chosen here, the same
// processor features give the same path on every machine.
enum class OcrArithmetic { generic, sse, avx2 };

// The paths this processor runs, slowest first: generic always, sse with
// SSE4.1, avx2 with AVX2.
std::vector<OcrArithmetic> availableOcrArithmetics();

// The fastest available path, which engines take unless told otherwise.
OcrArithmetic defaultOcrArithmetic();

// Has the engines that start from now on compute with `arithmetic`. An
// engine lays its model out for its path when it starts, so engines of two
// paths cannot run at once: while any engine runs, nothing changes and the
// answer is whether they already use `arithmetic` (stop them first with
// releaseIdleEngines()). False for a path the processor lacks. Callable from
// any thread.
bool useOcrArithmetic(OcrArithmetic arithmetic);

// The path engines start with now.
OcrArithmetic ocrArithmetic();

// "generic", "sse" or "avx2", as the engine names them.
QString toString(OcrArithmetic arithmetic);

// How many engines this process has started so far, one per thread that
// recognised: a warm-up counts only on the thread that recognises later.
int startedEngines();

// Starts the helper engines a read uses, on their threads, and the engines
// of reading threads that releaseIdleEngines() stopped, and returns at once:
// a caller that knows an image is on its way has them running by the time it
// is read. Does nothing before the first engine has started (a warm-up
// starts one). Callable from any thread.
void startHelperEngines();

// Stops the idle helper engines, freeing their memory, and says whether it
// did. Callable from any thread without waiting for an engine: a read in
// progress keeps the engines it uses, and while a helper is still starting,
// all are kept.
bool releaseHelperEngines();

// Stops the helper engines as releaseHelperEngines() does, and then every
// thread's own engine that is not reading, and says whether the helpers
// stopped (the threads' engines are left alone when they did not). A thread
// that reads again starts its engine again, unless startHelperEngines() had
// it started first.
bool releaseIdleEngines();

} // namespace platform
