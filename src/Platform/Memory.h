#pragma once

#include <functional>

// The process's own memory.
namespace platform::memory {

// Hands memory that the allocator keeps free (after a burst of image
// decoding and text recognition) back to the system, keeping the helper
// engines of text recognition. Callable from any thread.
void trimFreeMemory();

// Stops the idle engines of text recognition, the helpers and the reading
// threads' own, and runs `letGo` (whatever else a quiet app can drop), then
// hands free memory back as trimFreeMemory() does. What they free goes back
// to the system whichever thread's arena it came from. Callable from any
// thread.
void releaseFreeMemory(const std::function<void()> &letGo = {});

} // namespace platform::memory
