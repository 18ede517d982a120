// Formatting batches on several threads, handed on in order (see ordered_batches.h).
#include "ordered_batches.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace vorn::db {

namespace {

struct Slot {
    enum State { kFree, kQueued, kWorking, kDone };
    State state = kFree;
    std::size_t begin = 0, end = 0, stop = 0;
    std::string bytes;
    std::size_t used = 0;
    std::exception_ptr error;
};

// What the threads share; every member but the slots' bytes is guarded by the mutex, and a slot's
// bytes belong to the thread that set it working until it is done, then to the caller.
struct Run {
    std::mutex mutex;
    std::condition_variable forWorkers, forCaller;
    std::vector<Slot> slots;
    std::size_t issued = 0, taken = 0, unfinished = 0;
    bool quit = false;

    Slot& slot(std::size_t batch) { return slots[batch % slots.size()]; }

    void work(OrderedBatches::Worker* w) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            forWorkers.wait(lock, [this] { return quit || taken < issued; });
            if (quit) return;
            Slot& s = slot(taken++);
            s.state = Slot::kWorking;
            lock.unlock();
            try {
                s.stop = w->format(s.begin, s.end);
                w->take(s.bytes, s.used);
            } catch (...) {
                s.error = std::current_exception();
            }
            lock.lock();
            s.state = Slot::kDone;
            --unfinished;
            forCaller.notify_all();
        }
    }
};

// Stops and joins the threads however the run ends: none may touch the records after it.
struct Threads {
    Run& run;
    std::vector<std::thread> threads;
    ~Threads() {
        {
            std::lock_guard<std::mutex> lock(run.mutex);
            run.quit = true;
        }
        run.forWorkers.notify_all();
        for (std::thread& t : threads) t.join();
    }
};

}  // namespace

bool OrderedBatches::run(std::size_t count, std::size_t batch, const std::vector<Worker*>& workers, Caller& caller) {
    batch = std::max<std::size_t>(batch, 1);
    const std::size_t batches = (count + batch - 1) / batch;
    Run r;
    // A batch for each thread, and two waiting to be handed on while the threads go on.
    r.slots.resize(workers.size() + 2);
    Threads threads{r, {}};
    for (Worker* w : workers) {
        try {
            threads.threads.emplace_back([&r, w] { r.work(w); });
        } catch (const std::system_error&) {
            break;
        }
    }
    if (threads.threads.empty()) return false;
    for (std::size_t next = 0; next < batches; ++next) {
        std::unique_lock<std::mutex> lock(r.mutex);
        while (r.issued < batches && r.issued - next < r.slots.size()) {
            Slot& s = r.slot(r.issued);
            s.state = Slot::kQueued;
            s.begin = r.issued * batch;
            s.end = std::min(count, s.begin + batch);
            s.error = nullptr;
            ++r.issued;
            ++r.unfinished;
        }
        r.forWorkers.notify_all();
        Slot& s = r.slot(next);
        r.forCaller.wait(lock, [&s] { return s.state == Slot::kDone; });
        lock.unlock();
        // The guard stops the threads (each finishes the batch it formats) before the exception leaves.
        if (s.error) std::rethrow_exception(s.error);
        caller.hand(s.bytes, s.used);
        if (s.stop < s.end) {
            // The batches issued after it finish first: the caller's writing runs alone.
            lock.lock();
            r.forCaller.wait(lock, [&r] { return r.unfinished == 0; });
            lock.unlock();
            caller.finish(s.stop, s.end);
        }
        lock.lock();
        s.state = Slot::kFree;
    }
    return true;
}

}  // namespace vorn::db
