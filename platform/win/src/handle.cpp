// The handle table and waits on kernel objects.
#include "handle.h"

#include <win/handle.h>
#include <win/module.h>

#include <chrono>
#include <map>

namespace vorn::win::detail {
namespace {

// The handle is the entry's address, not the object's, so one object added twice gets two distinct
// handles.
struct Entry {
    std::shared_ptr<KernelObject> object;
};

struct Table {
    std::mutex lock;
    std::map<HANDLE, std::unique_ptr<Entry>> entries;
};

Table& table() {
    static Table* t = new Table;  // handles may be closed by static destructors of other libraries
    return *t;
}

}  // namespace

// Sets the flag under the lock and wakes every waiter. Nothing clears it, so any later wait
// returns at once.
void KernelObject::signal() {
    std::lock_guard guard(lock_);
    signalled_ = true;
    changed_.notify_all();
}

// Objects that are not waitable count as always signalled. The predicate forms guard against
// spurious wakeups, and wait_for returns the predicate's value at the deadline, so a signal that
// lands at timeout still counts.
bool KernelObject::wait(DWORD milliseconds) {
    if (!waitable_) return true;
    std::unique_lock guard(lock_);
    if (milliseconds == INFINITE) {
        changed_.wait(guard, [&] { return signalled_; });
        return true;
    }
    return changed_.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return signalled_; });
}

HANDLE add_handle(std::shared_ptr<KernelObject> object) {
    auto entry = std::make_unique<Entry>();
    entry->object = std::move(object);
    // The entry's address stays valid until close_handle erases it, and only then can a new entry
    // reuse it.
    HANDLE h = entry.get();
    auto& t = table();
    std::lock_guard guard(t.lock);
    t.entries.emplace(h, std::move(entry));
    return h;
}

std::shared_ptr<KernelObject> find_handle(HANDLE handle) {
    auto& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(handle);
    if (it == t.entries.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A shared copy is returned, so the object stays alive for the caller even if another thread
    // closes the handle meanwhile.
    return it->second->object;
}

bool close_handle(HANDLE handle) {
    std::shared_ptr<KernelObject> last;  // destroyed outside the lock: a file closes, a thread detaches
    auto& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(handle);
    if (it == t.entries.end()) return false;
    // last was declared before guard, so the object's final release runs after the lock is freed.
    last = std::move(it->second->object);
    t.entries.erase(it);
    return true;
}

}  // namespace vorn::win::detail

extern "C" {

BOOL CloseHandle(HANDLE handle) {
    if (!vorn::win::detail::close_handle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto object = vorn::win::detail::find_handle(handle);
    if (!object) return WAIT_FAILED;
    // An unknown or closed handle yields WAIT_FAILED, with the error already set by find_handle.
    return object->wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

}  // extern "C"
