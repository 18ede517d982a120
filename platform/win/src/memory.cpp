// GlobalMemoryStatusEx from the kernel's memory counters and the process's address-space limit.
#include <win/memory.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// A value of /proc/meminfo in bytes; false when it is not there.
bool meminfo(const char* key, ULONGLONG& bytes) {
    // The file is reread for each key. A line such as "MemTotal:  16384 kB" matches only when the
    // key is followed directly by ':', and 16384 becomes 16777216 bytes.
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return false;
    char line[256];
    bool found = false;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long kb = 0;
        if (std::strncmp(line, key, n) == 0 && line[n] == ':' && std::sscanf(line + n + 1, "%llu", &kb) == 1) {
            bytes = kb * 1024ull;
            found = true;
            break;
        }
    }
    std::fclose(f);
    return found;
}

// The process's mapped size in bytes.
ULONGLONG mapped_size() {
    // The first field of statm is the total program size in pages.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0;
    if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
    std::fclose(f);
    return pages * static_cast<ULONGLONG>(sysconf(_SC_PAGESIZE));
}

}  // namespace

extern "C" BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
    // The caller must set dwLength to the structure's size, as with the Windows call.
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) return FALSE;
    ULONGLONG total = 0, avail = 0, swapTotal = 0, swapFree = 0;
    if (!meminfo("MemTotal", total)) return FALSE;
    // MemAvailable is preferred, with MemFree as the fallback where the kernel lacks it.
    if (!meminfo("MemAvailable", avail) && !meminfo("MemFree", avail)) return FALSE;
    meminfo("SwapTotal", swapTotal);
    meminfo("SwapFree", swapFree);
    status->ullTotalPhys = total;
    status->ullAvailPhys = avail;
    // The percentage of physical memory in use: 8 GiB total with 2 GiB available gives 75.
    status->dwMemoryLoad = total ? static_cast<DWORD>((total - avail) * 100 / total) : 0;
    // The page-file figures are physical memory plus swap.
    status->ullTotalPageFile = total + swapTotal;
    status->ullAvailPageFile = avail + swapFree;
    // A 64-bit process's address space, unless a limit is set.
    ULONGLONG space = 1ull << 47;
    rlimit limit{};
    // Only a finite limit below the default replaces it.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < space)
        space = limit.rlim_cur;
    ULONGLONG used = mapped_size();
    status->ullTotalVirtual = space;
    status->ullAvailVirtual = used < space ? space - used : 0;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}
