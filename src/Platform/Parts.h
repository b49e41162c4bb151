#pragma once

#include <functional>

namespace platform {

// Runs `part(0)` to `part(parts - 1)` at once and returns when all have
// ended: part 0 on the calling thread, every other on a thread started for
// it. A part that cannot have a thread (none to be had) runs on the calling
// thread after part 0, so the work is always done. The first exception of any
// part is thrown once all have ended.
void runInParts(int parts, const std::function<void(int part)> &part);

} // namespace platform
