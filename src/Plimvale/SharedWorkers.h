#pragma once

namespace shell {

// The process-wide workers (thumbnails, searches winding down, recognition's
// helper engines, Qt's shared pool) run as long as statics do, which is after
// main() returned and the application object with its image plugins went:
// a thumbnail still being written then crashed the quit. One of these is
// declared right after the application object, so that when main() ends,
// after the windows and the application state (with its pipeline) are gone,
// it stops those workers and waits for them while the application still
// stands.
class SharedWorkers {
public:
    SharedWorkers() = default;
    ~SharedWorkers();
    SharedWorkers(const SharedWorkers &) = delete;
    SharedWorkers &operator=(const SharedWorkers &) = delete;
};

} // namespace shell
