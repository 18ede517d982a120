// Threads and message queues: exit codes, suspension, and calls sent between a worker and a pump.
#include <win/message_queue.h>
#include <win/module.h>
#include <win/thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// The thread's parameter becomes its exit code, cut down from pointer width to DWORD.
DWORD return_parameter(LPVOID p) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p)); }

// Sets the flag in its destructor, so the test can see whether the thread's locals were destroyed.
struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

// The test expects the flag to be set and the exit code to be 7, so ExitThread here must destroy f
// before the thread ends.
DWORD exit_early(LPVOID p) {
    Flag f{static_cast<bool*>(p)};
    ExitThread(7);
}

// Doubles the value pointed to: 21 gives the exit code 42.
unsigned begin_ex(void* p) { return *static_cast<unsigned*>(p) * 2; }

}  // namespace

TEST(Thread, ExitCodesWaitsAndSuspension) {
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0, return_parameter, reinterpret_cast<LPVOID>(42), 0, &id);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(CloseHandle(h));
    // After CloseHandle the handle is no longer valid, so a wait on it returns WAIT_FAILED instead
    // of a signal.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);

    h = CreateThread(nullptr, 0, return_parameter, reinterpret_cast<LPVOID>(5), CREATE_SUSPENDED, nullptr);
    // A suspended thread cannot finish, so the 50 ms wait times out and the exit code stays
    // STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(h, 50), WAIT_TIMEOUT);
    GetExitCodeThread(h, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    // ResumeThread returns the previous suspend count, 1 from CREATE_SUSPENDED.
    EXPECT_EQ(ResumeThread(h), 1u);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    GetExitCodeThread(h, &code);
    EXPECT_EQ(code, 5u);
    CloseHandle(h);

    bool unwound = false;
    h = CreateThread(nullptr, 0, exit_early, &unwound, 0, nullptr);
    WaitForSingleObject(h, INFINITE);
    GetExitCodeThread(h, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(unwound);
    CloseHandle(h);

    unsigned value = 21, begin_id = 0;
    // _beginthreadex returns its handle as an integer, so it is cast to HANDLE; the usual wait,
    // exit code and thread-id calls then work on it.
    auto bh = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, begin_ex, &value, 0, &begin_id));
    WaitForSingleObject(bh, INFINITE);
    GetExitCodeThread(bh, &code);
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(GetThreadId(bh), begin_id);
    CloseHandle(bh);
}

namespace {

// What a scan worker does: it fills the list of a dialog whose thread pumps messages.
struct Scan {
    // The thread send_to_thread targets; add_row runs on it while the worker waits.
    DWORD pump_thread = 0;
    std::vector<std::wstring> rows;     // touched only on the pump's thread
    // Records the thread each add_row call ran on, so the test can show it was the pump's.
    std::vector<DWORD> ran_on;
    // Set by the worker before each send and read by add_row on the pump thread; the worker does
    // not touch it again until the send returns.
    std::wstring current;
};

// Returns the new row count. The worker compares it with rows.size(), and the two match only if
// the send waited for add_row to finish.
LRESULT add_row(void* context) {
    auto* s = static_cast<Scan*>(context);
    s->rows.push_back(s->current);
    s->ran_on.push_back(GetCurrentThreadId());
    return static_cast<LRESULT>(s->rows.size());
}

// Exit code 1 means a send failed, 2 means a count did not match, 0 means both rows went through.
DWORD scan_worker(LPVOID p) {
    auto* s = static_cast<Scan*>(p);
    for (const wchar_t* name : {L"a.dll", L"c.exe"}) {
        s->current = name;
        LRESULT index = 0;
        if (!vorn::win::send_to_thread(s->pump_thread, add_row, s, &index)) return 1;
        if (index != static_cast<LRESULT>(s->rows.size())) return 2;
    }
    // The post goes in before WM_QUIT, so the pump collects it before get_message returns false.
    PostThreadMessageW(s->pump_thread, WM_USER + 1, 2, 0);
    PostThreadMessageW(s->pump_thread, WM_QUIT, 0, 0);
    return 0;
}

}  // namespace

TEST(MessageQueue, AWorkerSendsToAThreadThatPumps) {
    Scan scan;
    scan.pump_thread = GetCurrentThreadId();
    // The queue is created before the worker starts, so its first send already has somewhere to
    // go.
    vorn::win::ensure_message_queue();
    HANDLE worker = CreateThread(nullptr, 0, scan_worker, &scan, 0, nullptr);
    std::vector<UINT> posted;
    vorn::win::QueuedMessage m{};
    while (vorn::win::get_message(m, nullptr, 0, 0)) posted.push_back(m.message);
    WaitForSingleObject(worker, INFINITE);
    DWORD code = 99;
    GetExitCodeThread(worker, &code);
    CloseHandle(worker);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(scan.rows, (std::vector<std::wstring>{L"a.dll", L"c.exe"}));
    EXPECT_EQ(scan.ran_on, (std::vector<DWORD>{scan.pump_thread, scan.pump_thread}));
    // Sent calls are run inside get_message and never come back as messages, so only the posted
    // WM_USER+1 is collected.
    EXPECT_EQ(posted, (std::vector<UINT>{WM_USER + 1}));
}

namespace {

// worker_ready and done are atomic because one thread polls them while the other sets them.
// worker_thread is written before worker_ready, so the main thread reads it only after seeing
// ready.
struct PingPong {
    DWORD main_thread = 0;
    DWORD worker_thread = 0;
    std::atomic<bool> worker_ready{false};
    std::atomic<bool> done{false};
    DWORD answered_on = 0;
};

// Records the answering thread and returns 7, which send_back turns into 8.
LRESULT answer(void* context) {
    static_cast<PingPong*>(context)->answered_on = GetCurrentThreadId();
    return 7;
}

// Runs on the worker, sent by the main thread: it sends back to the main thread, which waits.
LRESULT send_back(void* context) {
    // The main thread is blocked in its own send to this worker, so this nested send is served
    // only if a waiting sender still handles incoming sends.
    auto* pp = static_cast<PingPong*>(context);
    LRESULT r = 0;
    vorn::win::send_to_thread(pp->main_thread, answer, pp, &r);
    return r + 1;
}

// Pumps in 20 ms waits until done is set; sends addressed to this thread are handled inside
// wait_message.
DWORD pong_worker(LPVOID p) {
    auto* pp = static_cast<PingPong*>(p);
    vorn::win::ensure_message_queue();
    pp->worker_thread = GetCurrentThreadId();
    pp->worker_ready = true;
    while (!pp->done) vorn::win::wait_message(20);
    return 0;
}

}  // namespace

TEST(MessageQueue, ThreadsThatSendToEachOtherDoNotDeadlock) {
    PingPong pp;
    pp.main_thread = GetCurrentThreadId();
    HANDLE worker = CreateThread(nullptr, 0, pong_worker, &pp, 0, nullptr);
    while (!pp.worker_ready) Sleep(1);
    LRESULT r = 0;
    ASSERT_TRUE(vorn::win::send_to_thread(pp.worker_thread, send_back, &pp, &r));
    EXPECT_EQ(r, 8);
    EXPECT_EQ(pp.answered_on, pp.main_thread);
    pp.done = true;
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    // The worker's queue ended with it.
    EXPECT_FALSE(vorn::win::send_to_thread(pp.worker_thread, answer, &pp, &r));
    // The failed send resets r from 8 to 0.
    EXPECT_EQ(r, 0);
    // Once the worker has ended, its id is no longer valid for posting.
    EXPECT_FALSE(PostThreadMessageW(pp.worker_thread, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

TEST(MessageQueue, FiltersPeekingAndWaits) {
    vorn::win::ensure_message_queue();
    DWORD me = GetCurrentThreadId();
    // These handles are never dereferenced; they only tag messages for the filters.
    HWND a = reinterpret_cast<HWND>(0x10), b = reinterpret_cast<HWND>(0x20);
    ASSERT_TRUE(vorn::win::post_thread_message(me, {a, WM_USER + 1, 0, 0, 0}));
    ASSERT_TRUE(vorn::win::post_thread_message(me, {b, WM_USER + 2, 0, 0, 0}));
    vorn::win::QueuedMessage m{};
    // Filtering on b finds the second message even though a's message is ahead of it, and without
    // removal it stays queued.
    ASSERT_TRUE(vorn::win::peek_message(m, b, 0, 0, false));
    EXPECT_EQ(m.message, WM_USER + 2u);
    // A range of WM_USER+2 alone removes b's message and leaves a's message as the only one.
    ASSERT_TRUE(vorn::win::peek_message(m, nullptr, WM_USER + 2, WM_USER + 2, true));
    EXPECT_EQ(m.hwnd, b);
    ASSERT_TRUE(vorn::win::peek_message(m, nullptr, 0, 0, true));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_FALSE(vorn::win::peek_message(m, nullptr, 0, 0, true));
    // With the queue empty, the wait returns false once the 30 ms are up.
    EXPECT_FALSE(vorn::win::wait_message(30));
    PostQuitMessage(3);
    // get_message returns false for WM_QUIT, and the code given to PostQuitMessage arrives in
    // wParam.
    EXPECT_FALSE(vorn::win::get_message(m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 3u);
}
