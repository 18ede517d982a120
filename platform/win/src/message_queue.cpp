// Per-thread message queues: posted messages, sent calls and the waits of their senders.
#include <win/message_queue.h>

#include <win/handle.h>
#include <win/module.h>
#include <win/thread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace vorn::win {
namespace {

struct Queue;

// A call handed to another thread and shared by both threads. ran stays false when the target's
// queue ended before running the call.
struct Pending {
    SentCall call;
    void* context;
    std::shared_ptr<Queue> sender;  // its lock guards result and done
    LRESULT result = 0;
    bool done = false;
    bool ran = false;
};

// Each thread's queue. posted holds posted messages and sent holds calls waiting to run here;
// alive turns false at thread exit, after which posts and sends are refused.
struct Queue {
    DWORD thread_id = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<QueuedMessage> posted;
    std::deque<std::shared_ptr<Pending>> sent;
    bool alive = true;
};

struct Directory {
    std::mutex lock;
    // The pointers are weak so that a queue's lifetime belongs to its thread's Owner alone; a
    // lookup after the thread ends yields null.
    std::map<DWORD, std::weak_ptr<Queue>> queues;
};

Directory& directory() {
    static Directory* d = new Directory;
    return *d;
}

// Completion is reported through the sender's lock and condition, because the sender waits on its
// own queue while it serves calls sent to it.
void complete(const std::shared_ptr<Pending>& p, LRESULT result, bool ran) {
    std::lock_guard guard(p->sender->lock);
    p->result = result;
    p->ran = ran;
    p->done = true;
    p->sender->changed.notify_all();
}

// The calling thread's queue, which ends with the thread.
struct Owner {
    std::shared_ptr<Queue> queue;
    // Runs at thread exit. It marks the queue dead under its lock, drops posted messages, and then
    // completes every waiting call with ran false outside that lock, so that their senders wake.
    ~Owner() {
        if (!queue) return;
        std::deque<std::shared_ptr<Pending>> left;
        {
            std::lock_guard guard(queue->lock);
            queue->alive = false;
            queue->posted.clear();
            left.swap(queue->sent);
        }
        {
            auto& d = directory();
            std::lock_guard guard(d.lock);
            d.queues.erase(queue->thread_id);
        }
        for (auto& p : left) complete(p, 0, false);
    }
};

thread_local Owner t_owner;
// The nesting depth of sent calls running on this thread, read by in_sent_call.
thread_local int t_in_sent_call = 0;

// Created lazily on the calling thread's first use and registered under its thread id.
Queue& own_queue() {
    if (!t_owner.queue) {
        auto q = std::make_shared<Queue>();
        q->thread_id = GetCurrentThreadId();
        auto& d = directory();
        std::lock_guard guard(d.lock);
        d.queues[q->thread_id] = q;
        t_owner.queue = q;
    }
    return *t_owner.queue;
}

std::shared_ptr<Queue> find_queue(DWORD thread_id) {
    auto& d = directory();
    std::lock_guard guard(d.lock);
    auto it = d.queues.find(thread_id);
    return it == d.queues.end() ? nullptr : it->second.lock();
}

// Runs every call that waits in the queue; true when there was one.
bool run_sent(Queue& q) {
    bool any = false;
    for (;;) {
        std::shared_ptr<Pending> p;
        {
            std::lock_guard guard(q.lock);
            if (q.sent.empty()) return any;
            p = q.sent.front();
            q.sent.pop_front();
        }
        any = true;
        ++t_in_sent_call;
        LRESULT r = p->call(p->context);
        --t_in_sent_call;
        complete(p, r, true);
    }
}

// A window filter still lets WM_QUIT through; min and max both zero mean no range.
bool matches(const QueuedMessage& m, HWND filter, UINT min, UINT max) {
    if (filter && m.hwnd != filter && m.message != WM_QUIT) return false;
    if (min == 0 && max == 0) return true;
    return m.message >= min && m.message <= max;
}

bool take_posted(Queue& q, QueuedMessage& out, HWND filter, UINT min, UINT max, bool remove) {
    std::lock_guard guard(q.lock);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!matches(*it, filter, min, max)) continue;
        out = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    return false;
}

}  // namespace

void ensure_message_queue() { own_queue(); }

bool post_thread_message(DWORD thread_id, const QueuedMessage& message) {
    auto q = find_queue(thread_id);
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return false;
    }
    std::lock_guard guard(q->lock);
    if (!q->alive) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return false;
    }
    QueuedMessage m = message;
    if (m.time == 0) m.time = GetTickCount();
    q->posted.push_back(m);
    q->changed.notify_all();
    return true;
}

// A call to the own thread runs directly. Otherwise the sender keeps running calls sent to it
// while it waits, so two threads sending to each other do not block for ever. The return value is
// false when the target ended before running the call.
bool send_to_thread(DWORD thread_id, SentCall call, void* context, LRESULT* result) {
    if (result) *result = 0;
    if (!call) return false;
    if (thread_id == GetCurrentThreadId()) {
        LRESULT r = call(context);
        if (result) *result = r;
        return true;
    }
    auto target = find_queue(thread_id);
    if (!target) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return false;
    }
    Queue& mine = own_queue();
    auto p = std::make_shared<Pending>();
    p->call = call;
    p->context = context;
    p->sender = t_owner.queue;
    {
        std::lock_guard guard(target->lock);
        if (!target->alive) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return false;
        }
        target->sent.push_back(p);
        target->changed.notify_all();
    }
    for (;;) {
        run_sent(mine);
        std::unique_lock guard(mine.lock);
        if (p->done) break;
        if (!mine.sent.empty()) continue;
        // Wakes when this call is done or another call arrives for this thread.
        mine.changed.wait(guard, [&] { return p->done || !mine.sent.empty(); });
        if (p->done) break;
    }
    if (result) *result = p->result;
    return p->ran;
}

// Sent calls are served before posted messages, and the return value is false only for WM_QUIT.
// The rechecks under the lock catch anything that arrived after the unlocked attempts, so no
// notification is lost before the wait.
bool get_message(QueuedMessage& message, HWND filter, UINT min, UINT max) {
    Queue& q = own_queue();
    for (;;) {
        run_sent(q);
        if (take_posted(q, message, filter, min, max, true)) return message.message != WM_QUIT;
        std::unique_lock guard(q.lock);
        if (!q.sent.empty()) continue;
        bool have = false;
        for (auto& m : q.posted) have = have || matches(m, filter, min, max);
        if (have) continue;
        q.changed.wait(guard);
    }
}

bool peek_message(QueuedMessage& message, HWND filter, UINT min, UINT max, bool remove) {
    Queue& q = own_queue();
    run_sent(q);
    return take_posted(q, message, filter, min, max, remove);
}

bool wait_message(DWORD milliseconds) {
    Queue& q = own_queue();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds == INFINITE ? 0 : milliseconds);
    for (;;) {
        // Returns true as soon as a sent call has run or a message is posted; on timeout, it
        // returns true only if something has arrived.
        if (run_sent(q)) return true;
        std::unique_lock guard(q.lock);
        if (!q.posted.empty()) return true;
        if (!q.sent.empty()) continue;
        if (milliseconds == INFINITE) {
            q.changed.wait(guard);
        } else if (q.changed.wait_until(guard, deadline) == std::cv_status::timeout) {
            return !q.posted.empty() || !q.sent.empty();
        }
    }
}

bool in_sent_call() { return t_in_sent_call > 0; }

}  // namespace vorn::win

extern "C" {

BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
    // The message has no window, and its time of 0 is replaced by the tick count when it is
    // posted.
    return vorn::win::post_thread_message(thread_id, {nullptr, message, wparam, lparam, 0}) ? TRUE : FALSE;
}

void PostQuitMessage(int exit_code) {
    // The caller's queue is made first so that posting to itself finds it; wparam carries the exit
    // code.
    vorn::win::ensure_message_queue();
    vorn::win::post_thread_message(GetCurrentThreadId(), {nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0, 0});
}

}  // extern "C"
