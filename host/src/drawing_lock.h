// The lock file of an open drawing: who has a drawing open, so that a second host opening or saving
// the same file is told, and whether a drawing's file changed on disk since this host read or wrote it.
//
// The lock is "NAME.vornlock" beside the drawing's file "NAME": a text naming the user, the machine,
// the process and when the drawing was opened, held with flock for as long as the drawing is open.
// The kernel lets go of that hold when the process ends however it ends, so the lock of a killed host
// is known to be stale and is taken over.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <string>

namespace vorn::host {

// What a lock file says of the host that holds it; empty texts where it says nothing.
struct LockHolder {
    std::string user, machine, process, opened;
};

// "USER on MACHINE (process PID) since TIME", for messages.
std::wstring describe_holder(const LockHolder& holder);

// A drawing's lock, held by this process until it is released or destroyed.
class DrawingLock {
public:
    DrawingLock(std::string drawing, std::string lock_file, int fd);
    ~DrawingLock();
    DrawingLock(const DrawingLock&) = delete;
    DrawingLock& operator=(const DrawingLock&) = delete;
    const std::string& drawing() const { return m_drawing; }
    // Removes the lock file; the drawing is free for others.
    void release();

private:
    std::string m_drawing, m_lock_file;
    int m_fd = -1;
};

struct LockAttempt {
    enum class Outcome {
        taken,        // the lock is this process's now
        taken_stale,  // the lock of a host that is gone was taken over (stale_holder says whose)
        held,         // another running host holds it (holder says who)
        failed,       // no lock file can be made there (error says why); nobody is told
    };
    Outcome outcome = Outcome::failed;
    std::unique_ptr<DrawingLock> lock;
    LockHolder holder;  // held: who has it; taken_stale: whose lock it was
    std::wstring error;
};

// Takes the lock of the drawing's file (a native path; the file itself need not exist yet).
LockAttempt try_lock(const std::string& native_drawing);
// Whether another running host holds the drawing's lock, and who; takes nothing.
bool held_by_another(const std::string& native_drawing, LockHolder& holder);

// The file as this host last read or wrote it, to tell a change by another program.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileStamp&) const;
};
FileStamp stamp_of(const std::string& native_file);

// Whether an existing file may not be written by this host: its owner's write permission is off (the
// read-only attribute, which holds for an administrator too), this user may not write it, or its
// file system is mounted read-only. False for a file that is not there.
bool write_protected(const std::string& native_file);

}  // namespace vorn::host
