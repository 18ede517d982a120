// The bytes of a drawing being saved go to its file on a thread of their own, chunk after chunk,
// while the next chunk is formatted: the save takes about as long as the longer of the two, not
// their sum.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace vorn::db {

class FileChunks {
public:
    explicit FileChunks(std::FILE* file) : m_file(file) {}
    ~FileChunks();
    FileChunks(const FileChunks&) = delete;
    FileChunks& operator=(const FileChunks&) = delete;

    // Takes the first `used` bytes of the buffer to write, and gives back in it a buffer to fill
    // next, of at least the same size.
    void hand(std::string& buffer, std::size_t used);
    // Waits until every byte handed is in the file; false when a write failed (errno says why).
    bool finish();

private:
    void run();
    void write(const std::string& buffer, std::size_t used);

    std::FILE* m_file;
    std::thread m_thread;
    bool m_threadless = false;  // no thread could be made: each chunk is written as it is handed
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_pending;  // the chunk being written
    std::size_t m_pendingUsed = 0;
    bool m_busy = false, m_stop = false;
    // Written on the writing thread only, read once it waits.
    bool m_failed = false;
    int m_error = 0;  // errno of the first write that failed
    // Bytes gone to the file, and how many of them the disk was asked to write already.
    std::size_t m_written = 0, m_handedToDisk = 0;
};

}  // namespace vorn::db
