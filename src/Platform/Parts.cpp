/*
 * Spreads numbered pieces of work over new threads and the calling one, and keeps each piece's
 * exception in a slot of its own until all have ended. The slots need no lock: one thread writes
 * each, and they are read after the joins.
 */
#include "Platform/Parts.h"

#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

void runInParts(int parts, const std::function<void(int part)> &part)
{
    if (parts <= 0)
        return;
    std::vector<std::exception_ptr> errors(std::size_t(parts), nullptr);
    // A throw leaving a thread must never happen: it would end the process.
    const auto run = [&](int index) {
        try {
            part(index);
        } catch (...) {
            errors[std::size_t(index)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(parts - 1));
    // With 4 parts and no thread for part 2, this becomes 2: the calling thread runs 0, then 2 and
    // 3.
    int onThisThread = parts;
    for (int index = 1; index < parts; ++index) {
        try {
            threads.emplace_back(run, index);
        } catch (const std::system_error &) {
            onThisThread = index;
            break;
        }
    }
    run(0);
    for (int index = onThisThread; index < parts; ++index)
        run(index);
    for (std::thread &thread : threads)
        thread.join();
    // The lowest part number wins, not the earliest throw.
    for (const std::exception_ptr &error : errors)
        if (error)
            std::rethrow_exception(error);
}

} // namespace platform
