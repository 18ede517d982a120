// Writing a save's chunks on a thread of their own (see file_chunks.h).
#include "file_chunks.h"

#include <cerrno>
#include <fcntl.h>

#include <system_error>

namespace vorn::db {

namespace {
// The disk is asked to take what is written every few megabytes, while the rest is formatted, so
// that the save's final sync waits for the last part only.
constexpr std::size_t kHandToDisk = 8u << 20;
}  // namespace

FileChunks::~FileChunks() {
    finish();
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void FileChunks::write(const std::string& buffer, std::size_t used) {
    if (std::fwrite(buffer.data(), 1, used, m_file) != used && !m_failed) {
        m_failed = true;
        m_error = errno;
    }
    m_written += used;
    // Only a start is asked for: where the file cannot (a pipe), the sync at the end does it all.
    if (m_written - m_handedToDisk >= kHandToDisk && std::fflush(m_file) == 0) {
        ::sync_file_range(::fileno(m_file), static_cast<off_t>(m_handedToDisk),
                          static_cast<off_t>(m_written - m_handedToDisk), SYNC_FILE_RANGE_WRITE);
        m_handedToDisk = m_written;
    }
}

void FileChunks::hand(std::string& buffer, std::size_t used) {
    if (used == 0) return;
    if (!m_thread.joinable() && !m_threadless) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            m_threadless = true;
        }
    }
    if (m_threadless) {
        write(buffer, used);
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
    std::swap(buffer, m_pending);
    m_pendingUsed = used;
    m_busy = true;
    if (buffer.size() < m_pending.size()) buffer.resize(m_pending.size());
    lock.unlock();
    m_changed.notify_all();
}

bool FileChunks::finish() {
    if (m_thread.joinable()) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_busy; });
    }
    // The reason of a write on the writing thread is the saving thread's to report.
    if (m_failed && m_error) errno = m_error;
    return !m_failed;
}

void FileChunks::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stop; });
        if (!m_busy) return;
        lock.unlock();
        write(m_pending, m_pendingUsed);
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

}  // namespace vorn::db
