#pragma once

// The process's own memory.
namespace platform::memory {

// Stops the idle helper engines of text recognition and hands memory that
// the allocator keeps free (after a burst of image decoding and text
// recognition) back to the system. Callable from any thread.
void releaseFreeMemory();

} // namespace platform::memory
