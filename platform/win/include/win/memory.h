// GlobalMemoryStatusEx: the machine's memory and the process's address space.
#pragma once

#include <win/types.h>

struct MEMORYSTATUSEX {
    DWORD dwLength;
    DWORD dwMemoryLoad;       // per cent of physical memory in use
    ULONGLONG ullTotalPhys;
    ULONGLONG ullAvailPhys;   // what can be had without swapping out what others use
    ULONGLONG ullTotalPageFile;
    ULONGLONG ullAvailPageFile;
    ULONGLONG ullTotalVirtual;  // the process's address space (its limit, when one is set)
    ULONGLONG ullAvailVirtual;
    ULONGLONG ullAvailExtendedVirtual;
};
using LPMEMORYSTATUSEX = MEMORYSTATUSEX*;

extern "C" {
// FALSE when dwLength is not the size of the structure or the system cannot tell.
VORN_API BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);
}
