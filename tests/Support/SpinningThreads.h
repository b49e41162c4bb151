/*
 * Starts busy threads in the constructor; the destructor raises a flag they all poll, then joins
 * them.
 */
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace testsupport {

// Threads that only spin while this lives: other work that keeps cores busy.
class SpinningThreads {
public:
    explicit SpinningThreads(int count)
    {
        for (int i = 0; i < count; ++i)
            m_spinners.emplace_back([this] {
                // Volatile, so the counting is not optimised away.
                volatile unsigned long spins = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spins = spins + 1;
            });
    }
    ~SpinningThreads()
    {
        // Must come before the joins, or the first would never return.
        m_stop = true;
        for (std::thread &spinner : m_spinners)
            spinner.join();
    }
    // The threads hold this object's address, so it must stay in place.
    SpinningThreads(const SpinningThreads &) = delete;
    SpinningThreads &operator=(const SpinningThreads &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_spinners;
};

} // namespace testsupport
