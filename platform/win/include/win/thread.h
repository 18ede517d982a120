// Threads: CreateThread, _beginthreadex, suspension, exit codes, thread ids, Sleep and tick counts.
//
// A thread handle is signalled when its thread ends (WaitForSingleObject); closing the handle does not
// stop the thread. An exception that leaves a thread function ends the process, as on Windows.
#pragma once

#include <win/handle.h>
#include <win/types.h>

#include <cstdint>

#define CREATE_SUSPENDED 0x00000004u
#define STILL_ACTIVE 259u

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

extern "C" {
VORN_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                             LPVOID parameter, DWORD creation_flags, LPDWORD thread_id);
VORN_API std::uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned (*start)(void*), void* argument,
                                       unsigned init_flags, unsigned* thread_id);
// Starts a thread created suspended; the previous suspend count, or (DWORD)-1 for a bad handle.
VORN_API DWORD ResumeThread(HANDLE thread);
// Ends the calling thread with the code, unwinding its stack (destructors run).
[[noreturn]] VORN_API void ExitThread(DWORD exit_code);
[[noreturn]] VORN_API void _endthreadex(unsigned exit_code);
VORN_API BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code);
VORN_API DWORD GetThreadId(HANDLE thread);
VORN_API DWORD GetCurrentThreadId();
VORN_API void Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start, wrapping after 49.7 days.
VORN_API DWORD GetTickCount();
VORN_API ULONGLONG GetTickCount64();
}
