#include "Platform/Memory.h"

#include "Platform/OcrEngine.h"

#include <malloc.h>

namespace platform::memory {

void releaseFreeMemory()
{
    // The helper engines hold most of what a quiet app can give back.
    releaseHelperEngines();
    ::malloc_trim(0);
}

} // namespace platform::memory
