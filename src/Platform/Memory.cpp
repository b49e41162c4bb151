#include "Platform/Memory.h"

#include "Platform/OcrEngine.h"

#include <malloc.h>

namespace platform::memory {

namespace {

// glibc hands back the free top of a thread's arena only when a free leaves
// it above the trim threshold, which it raises to twice the largest block
// freed (decoded screenshots lift it to tens of megabytes), and then keeps
// the top pad (128 kB) of it; malloc_trim() trims the main arena's top alone.
// The helper engines stop on their own threads, into their arenas, and the
// thumbnails go into the arenas of the threads that made them: with the
// threshold low and no pad meanwhile, those frees hand the arenas back (an
// arena kept over 4 MB without, and 128 kB with the pad). Afterwards both go
// back to where glibc's rule puts them after a screenshot, so that naming
// keeps its memory from one screenshot to the next.
constexpr int kReleaseTrimThreshold = 128 * 1024;
constexpr int kNamingTrimThreshold = 32 * 1024 * 1024;
constexpr int kNamingTopPad = 128 * 1024;

// Runs `freeing` with the threshold low and no pad, so that its frees hand
// their arenas' free tops back, then trims the rest.
void handBack(const std::function<void()> &freeing)
{
    ::mallopt(M_TRIM_THRESHOLD, kReleaseTrimThreshold);
    ::mallopt(M_TOP_PAD, 0);
    if (freeing)
        freeing();
    ::malloc_trim(0);
    ::mallopt(M_TOP_PAD, kNamingTopPad);
    ::mallopt(M_TRIM_THRESHOLD, kNamingTrimThreshold);
}

} // namespace

void trimFreeMemory()
{
    handBack({});
}

void releaseFreeMemory(const std::function<void()> &letGo)
{
    handBack([&letGo] {
        // The engines hold most of what a quiet app can give back.
        releaseIdleEngines();
        if (letGo)
            letGo();
    });
}

} // namespace platform::memory
