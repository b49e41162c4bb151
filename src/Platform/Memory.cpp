#include "Platform/Memory.h"

#include <malloc.h>

namespace platform::memory {

void releaseFreeMemory()
{
    ::malloc_trim(0);
}

} // namespace platform::memory
