// A lock for a few loads and stores taken very often (an object's memory, its extras, a shared
// text): a mutex's release is an atomic exchange and a call; this one's is a plain store.
#pragma once

#include <atomic>
#include <thread>

namespace vorn::db {

// A flag taken by an atomic exchange. A thread that finds it held yields after a short spin rather
// than burning a preempted holder's time. Not for anything that waits while it holds the lock.
class LightLock {
public:
    void lock() noexcept {
        if (m_held.exchange(true, std::memory_order_acquire)) wait();
    }
    void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
    // Apart from the taking, which then keeps to a register or two where it is inlined.
    [[gnu::noinline]] void wait() noexcept {
        do {
            for (int spins = 0; m_held.load(std::memory_order_relaxed); ++spins) {
                if (spins >= 64) std::this_thread::yield();
#if defined(__x86_64__) || defined(__i386__)
                else __builtin_ia32_pause();
#endif
            }
        } while (m_held.exchange(true, std::memory_order_acquire));
    }

    std::atomic<bool> m_held{false};
};

}  // namespace vorn::db
