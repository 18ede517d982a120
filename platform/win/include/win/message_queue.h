// Threads' message queues: posted messages and calls sent from one thread to another.
//
// The window system (the class library's layer) keeps its windows and calls their procedures; it
// uses these queues to reach the thread a window belongs to:
//
// - PostMessage(hwnd, ...) posts a QueuedMessage with the window to the window's thread
//   (post_thread_message); that thread's message loop takes it with get_message or peek_message and
//   dispatches it to the window itself.
// - SendMessage(hwnd, ...) from another thread hands the window's thread a call that runs the window
//   procedure (send_to_thread) and waits for its result. The receiving thread runs sent calls only
//   inside get_message, peek_message, wait_message or a send of its own, as Windows delivers them.
//   While a sender waits it runs the calls sent to it, so two threads that send to each other do not
//   deadlock.
//
// A thread's queue is made by its first call of any of these functions (or ensure_message_queue) and
// ends with the thread: its posted messages are dropped and senders still waiting get false.
#pragma once

#include <win/types.h>

#define WM_NULL 0x0000
#define WM_QUIT 0x0012
#define WM_USER 0x0400
#define WM_APP 0x8000
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

namespace vorn::win {

struct QueuedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
};

// A call run on another thread; its result is what the sender receives.
using SentCall = LRESULT (*)(void* context);

VORN_API void ensure_message_queue();
// False when the thread has no queue (it ended, or never made one).
VORN_API bool post_thread_message(DWORD thread_id, const QueuedMessage& message);
// Runs call on the thread and gives its result; on the calling thread it runs at once. False (and a
// result of 0) when the thread has no queue or ends before it ran the call.
VORN_API bool send_to_thread(DWORD thread_id, SentCall call, void* context, LRESULT* result);
// Waits for a posted message whose window is filter (any when null) and whose message lies in
// [min, max] (any when both are 0), running sent calls meanwhile. False when the message is WM_QUIT.
VORN_API bool get_message(QueuedMessage& message, HWND filter, UINT min, UINT max);
// Runs the sent calls that wait, then looks at (or takes, with remove) a matching posted message.
VORN_API bool peek_message(QueuedMessage& message, HWND filter, UINT min, UINT max, bool remove);
// Waits until a message is posted or a call is sent to this thread, or the time (INFINITE for
// ever) has passed; false on timeout. Sent calls that arrive are run.
VORN_API bool wait_message(DWORD milliseconds);
// True while the calling thread runs a call that another thread sent.
VORN_API bool in_sent_call();

}  // namespace vorn::win

extern "C" {
VORN_API BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
VORN_API void PostQuitMessage(int exit_code);
}
