#pragma once

// The process's own memory.
namespace platform::memory {

// Hands memory that the allocator keeps free (after a burst of image
// decoding and text recognition) back to the system, keeping the helper
// engines of text recognition. Callable from any thread.
void trimFreeMemory();

// Stops the idle engines of text recognition, the helpers and the reading
// threads' own, then hands free memory back as trimFreeMemory() does.
// Callable from any thread.
void releaseFreeMemory();

} // namespace platform::memory
