// Threads over std::thread, with Windows handles, suspension and exit codes.
#include <win/thread.h>

#include "handle.h"

#include <win/module.h>

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

namespace vorn::win {
namespace {

// Handle state of one thread; lock guards every field, and resumed wakes both the creator waiting
// for the id and the new thread waiting for its suspend count to reach 0.
class ThreadObject : public detail::KernelObject {
public:
    ThreadObject() : KernelObject(true) {}
    std::mutex lock;
    std::condition_variable resumed;
    DWORD suspend_count = 0;
    // Stays STILL_ACTIVE until EndGuard stores the real code, so GetExitCodeThread on a running
    // thread reports it as still active.
    DWORD exit_code = STILL_ACTIVE;
    DWORD id = 0;
    bool id_known = false;
};

// Per-thread slot set by the start routine's return or by ExitThread; EndGuard reads it on the way
// out.
thread_local DWORD t_exit_code = 0;

// Marks the thread ended with its exit code, also when ExitThread unwinds the stack.
struct EndGuard {
    std::shared_ptr<ThreadObject> thread;
    ~EndGuard() {
        {
            std::lock_guard guard(thread->lock);
            // Stored before signal so a waiter woken by the signal sees the final code.
            thread->exit_code = t_exit_code;
        }
        thread->signal();
    }
};

template <typename Run>
HANDLE start_thread(DWORD flags, DWORD* id_out, Run run) {
    auto thread = std::make_shared<ThreadObject>();
    // A suspended start holds the new thread at the wait below until ResumeThread brings the count
    // to 0.
    thread->suspend_count = (flags & CREATE_SUSPENDED) ? 1 : 0;
    try {
        // The lambda owns a shared_ptr, so the object outlives a closed handle until the thread
        // ends.
        std::thread([thread, run] {
            {
                std::unique_lock guard(thread->lock);
                thread->id = static_cast<DWORD>(gettid());
                thread->id_known = true;
                thread->resumed.notify_all();
                thread->resumed.wait(guard, [&] { return thread->suspend_count == 0; });
            }
            EndGuard end{thread};
            t_exit_code = run();
        }).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::unique_lock guard(thread->lock);
    // Waits until the new thread has stored its id, so the id handed back is filled in even for a
    // suspended thread.
    thread->resumed.wait(guard, [&] { return thread->id_known; });
    if (id_out) *id_out = thread->id;
    guard.unlock();
    return detail::add_handle(thread);
}

}  // namespace
}  // namespace vorn::win

using namespace vorn::win;

extern "C" {

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creation_flags, LPDWORD thread_id) {
    if (!start) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    return start_thread(creation_flags, thread_id, [start, parameter] { return start(parameter); });
}

std::uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* argument, unsigned init_flags,
                              unsigned* thread_id) {
    if (!start) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    DWORD id = 0;
    // init_flags go through as creation flags, so CREATE_SUSPENDED works here too; a failed start
    // gives 0.
    HANDLE h = start_thread(init_flags, &id, [start, argument] { return static_cast<DWORD>(start(argument)); });
    if (thread_id) *thread_id = id;
    return reinterpret_cast<std::uintptr_t>(h);
}

DWORD ResumeThread(HANDLE handle) {
    auto thread = detail::find_handle_as<ThreadObject>(handle);
    if (!thread) { SetLastError(ERROR_INVALID_HANDLE); return static_cast<DWORD>(-1); }
    std::lock_guard guard(thread->lock);
    DWORD previous = thread->suspend_count;
    // Returns the count before the call; at 0 nothing changes and 0 is returned. Only the step
    // from 1 to 0 wakes the thread.
    if (thread->suspend_count > 0 && --thread->suspend_count == 0) thread->resumed.notify_all();
    return previous;
}

void ExitThread(DWORD exit_code) {
    t_exit_code = exit_code;
    pthread_exit(nullptr);  // glibc unwinds the stack, so EndGuard and the caller's destructors run
}

void _endthreadex(unsigned exit_code) { ExitThread(exit_code); }

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exit_code) {
    auto thread = detail::find_handle_as<ThreadObject>(handle);
    if (!thread || !exit_code) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    std::lock_guard guard(thread->lock);
    *exit_code = thread->exit_code;
    return TRUE;
}

DWORD GetThreadId(HANDLE handle) {
    auto thread = detail::find_handle_as<ThreadObject>(handle);
    if (!thread) { SetLastError(ERROR_INVALID_HANDLE); return 0; }
    return thread->id;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

void Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        // INFINITE never returns, so it sleeps a day at a time forever.
        for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    if (milliseconds == 0) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ULONGLONG GetTickCount64() {
    using namespace std::chrono;
    return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Truncated to 32 bits, so it wraps to 0 about every 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

}  // extern "C"
