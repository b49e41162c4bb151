#include "Platform/Memory.h"

#include "Platform/OcrEngine.h"

#include <malloc.h>

namespace platform::memory {

namespace {

// glibc hands back the free top of a thread's arena only when a free leaves
// it above the trim threshold, which it raises to twice the largest block
// freed (decoded screenshots lift it to tens of megabytes), and malloc_trim()
// trims the main arena's top alone. The helper engines stop on their own
// threads, into their arenas: with the threshold low meanwhile, those frees
// hand the arenas back (an arena kept over 4 MB each without). Afterwards
// it goes back up to where glibc's rule puts it after a screenshot, so that
// naming keeps its memory from one screenshot to the next.
constexpr int kReleaseTrimThreshold = 128 * 1024;
constexpr int kNamingTrimThreshold = 32 * 1024 * 1024;

} // namespace

void trimFreeMemory()
{
    ::mallopt(M_TRIM_THRESHOLD, kReleaseTrimThreshold);
    ::malloc_trim(0);
    ::mallopt(M_TRIM_THRESHOLD, kNamingTrimThreshold);
}

void releaseFreeMemory()
{
    ::mallopt(M_TRIM_THRESHOLD, kReleaseTrimThreshold);
    // The engines hold most of what a quiet app can give back.
    releaseIdleEngines();
    ::malloc_trim(0);
    ::mallopt(M_TRIM_THRESHOLD, kNamingTrimThreshold);
}

} // namespace platform::memory
