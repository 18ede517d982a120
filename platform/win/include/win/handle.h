// Handles of kernel objects (files, threads): closing, waiting, and the results of waits.
#pragma once

#include <win/types.h>

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

extern "C" {
VORN_API BOOL CloseHandle(HANDLE handle);
// Files are always signalled; a thread is signalled once it has ended.
VORN_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
}
