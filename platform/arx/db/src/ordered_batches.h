// A long run of records formatted on several threads: the run is cut into batches, each formatted by
// whichever thread is free, and the batches' bytes are handed on in the run's order, so the output is
// the same as one thread's. A thread may stop short of its batch's end, at a record only the calling
// thread may write; the caller then writes the rest of that batch while no other thread runs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorn::db {

class OrderedBatches {
public:
    // One thread's formatting; each worker is used by one thread at a time.
    class Worker {
    public:
        virtual ~Worker() = default;
        // Formats items from begin up to end, or up to the first it may not write; returns where it
        // stopped.
        virtual std::size_t format(std::size_t begin, std::size_t end) = 0;
        // Swaps what it formatted since the last call into bytes (whose buffer it takes for the next
        // batch); used is how many of them hold output.
        virtual void take(std::string& bytes, std::size_t& used) = 0;
    };
    // What the calling thread does with the batches, in their order.
    class Caller {
    public:
        virtual ~Caller() = default;
        // The batch's bytes go on; bytes may be swapped for another buffer.
        virtual void hand(std::string& bytes, std::size_t used) = 0;
        // Writes the items from begin up to end itself; no worker runs meanwhile.
        virtual void finish(std::size_t begin, std::size_t end) = 0;
    };

    // Formats items 0 up to count in batches of `batch` items on one thread per worker. False (with
    // nothing done) when not even one thread could be started. A worker's exception ends the run
    // once no thread runs any more, and goes on to the caller.
    static bool run(std::size_t count, std::size_t batch, const std::vector<Worker*>& workers, Caller& caller);
};

}  // namespace vorn::db
