// Kernel objects behind HANDLE values: the table that validates handles and the waitable base.
#pragma once

#include <win/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace vorn::win::detail {

// A kernel object. A HANDLE is the address of its table entry; CloseHandle drops the table's share.
class KernelObject {
public:
    virtual ~KernelObject() = default;

    // Waitable objects (threads) become signalled once and stay so.
    bool waitable() const { return waitable_; }
    void signal();
    // False on timeout; INFINITE waits for ever.
    bool wait(DWORD milliseconds);

protected:
    explicit KernelObject(bool waitable) : waitable_(waitable) {}

private:
    bool waitable_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

HANDLE add_handle(std::shared_ptr<KernelObject> object);
// The object behind a handle, or null (with ERROR_INVALID_HANDLE) for one that is not open.
std::shared_ptr<KernelObject> find_handle(HANDLE handle);
template <typename T>
std::shared_ptr<T> find_handle_as(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(find_handle(handle));
}
bool close_handle(HANDLE handle);

}  // namespace vorn::win::detail
