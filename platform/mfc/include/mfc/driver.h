// Dialog drivers: who answers a modal dialog, a message box, a file dialog or a pop-up menu.
//
// There is no screen and no user at a mouse. DoModal hands the dialog to the active driver, which
// plays the user: a test driver (code), the host's script driver (the host's dialog actions, one
// line each) or the terminal driver (the same actions typed at a prompt, the dialog shown as a text
// form). Every dialog shown, every action and every message box goes to the transcript.
#pragma once

#include <mfc/text.h>
#include <mfc/winuser.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CWnd;
class CDialog;
class CMenu;

namespace vorn::mfc {

struct MessageBoxRequest {
    HWND owner = nullptr;
    CString text;
    CString caption;
    UINT type = MB_OK;
};

struct FileDialogRequest {
    bool open = true;  // open (true) or save
    CString default_extension;
    CString file_name;  // the proposed name
    CString filter;     // "Text (*.txt)|*.txt||"
    DWORD flags = 0;
};

struct PopupMenuRequest {
    HWND owner = nullptr;
    std::vector<std::pair<UINT, CString>> items;  // enabled command items in menu order (id, text)
};

class VORN_API DialogDriver {
public:
    virtual ~DialogDriver();
    // Runs the dialog until it ends (EndDialog). A driver that cannot go on ends it with IDCANCEL.
    virtual void run_modal(CDialog& dialog) = 0;
    virtual int message_box(const MessageBoxRequest& request) = 0;
    // The chosen Windows path, or nothing when cancelled.
    virtual std::optional<CString> file_dialog(const FileDialogRequest& request) = 0;
    // The chosen command id, 0 when dismissed.
    virtual UINT popup_menu(const PopupMenuRequest& request) = 0;
};

// The active driver; without one, dialogs are cancelled, message boxes give their default button
// (and are written to the transcript) and file dialogs and menus are dismissed.
VORN_API DialogDriver* active_driver();
// Makes driver active and returns the previous one (the caller restores it).
VORN_API DialogDriver* set_active_driver(DialogDriver* driver);

// Every dialog shown, action and message box, as readable lines. They go to the sink the host sets,
// or to the platform transcript (vorn::win::transcript) while none is set.
VORN_API void set_transcript(std::function<void(const std::string& line)> sink);
VORN_API void transcript(const std::string& line);

// True once EndDialog was called for the dialog (or it is gone).
VORN_API bool dialog_has_ended(HWND dialog);

VORN_API int show_message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// The button a box gives without an answer (its default button).
VORN_API int default_message_box_result(UINT type);

// One dialog action of the host's protocol applied to a live dialog: "set ID TEXT", "check ID 0|1",
// "click ID", "select ID INDEX|TEXT", "tree ID PATH", "item ID INDEX [double|right]", "ok",
// "cancel", "expect ID TEXT", "help" (F1 on the control with the focus), "show" (the dialog's
// text form into the transcript) and "png PATH" (its picture from render_dialog_png into the
// file). An action on a control the dialog lacks, or on a disabled or hidden one, fails with a
// message and changes nothing.
struct ActionResult {
    bool ok = true;
    std::string message;  // why it failed
};
VORN_API ActionResult apply_dialog_action(HWND dialog, const std::string& line);
// The dialog as a text form: caption, then one line per control with id, kind, label or text,
// value and state.
VORN_API std::string dialog_text_form(HWND dialog);
// The same picture as PNG from the dialog's template and current state.
VORN_API bool render_dialog_png(HWND dialog, const std::string& native_path);

// A driver from code: a function that plays the user with the dialog in hand (it acts through
// apply_dialog_action or the controls directly) and queued answers for message boxes.
class VORN_API TestDriver : public DialogDriver {
public:
    using Script = std::function<void(CDialog& dialog)>;
    // Each DoModal takes the next script; a dialog without one is cancelled.
    void add_dialog(Script script);
    void add_answer(int button);
    void add_file(std::optional<CString> path);
    void add_menu_choice(UINT id);
    std::vector<MessageBoxRequest> boxes;  // every box shown, in order

    void run_modal(CDialog& dialog) override;
    int message_box(const MessageBoxRequest& request) override;
    std::optional<CString> file_dialog(const FileDialogRequest& request) override;
    UINT popup_menu(const PopupMenuRequest& request) override;

private:
    std::vector<Script> scripts_;
    std::vector<int> answers_;
    std::vector<std::optional<CString>> files_;
    std::vector<UINT> menu_choices_;
};

// The host's script driver: it reads one action per line from next_line while a dialog is shown.
// "answer ..." lines answer message boxes (ok, cancel, yes, no, retry, ...), file dialogs (a path,
// or cancel) and pop-up menus (the item's id or text, or cancel); "^C" cancels any of them, and a
// dialog as its Cancel button does. A failing action is reported
// through on_error with the line and fails the script; the dialog is then cancelled.
class VORN_API ScriptDriver : public DialogDriver {
public:
    using LineSource = std::function<std::optional<std::string>()>;
    using ErrorSink = std::function<void(const std::string& line, const std::string& message)>;
    ScriptDriver(LineSource next_line, ErrorSink on_error);

    void run_modal(CDialog& dialog) override;
    int message_box(const MessageBoxRequest& request) override;
    std::optional<CString> file_dialog(const FileDialogRequest& request) override;
    UINT popup_menu(const PopupMenuRequest& request) override;
    bool failed() const { return failed_; }

protected:
    // Shows the dialog (the terminal driver prints its text form); the script driver writes one line.
    virtual void show(HWND dialog);
    std::optional<std::string> next(const char* prompt);
    void fail(const std::string& line, const std::string& message);
    // A wrong answer to a message box, file dialog or menu: the script driver fails it (false, the
    // box gives its default); the terminal driver reports it and asks again (true).
    virtual bool asks_again(const std::string& line, const std::string& message);

private:
    void begin_box();
    LineSource next_line_;
    ErrorSink on_error_;
    bool failed_ = false;
    int open_dialogs_ = 0;
};

// The terminal driver: the same actions, typed at a prompt, with the dialog shown as a text form
// before each action; a failing action is reported and the dialog stays open.
class VORN_API TerminalDriver : public ScriptDriver {
public:
    TerminalDriver(LineSource next_line, std::function<void(const std::string& text)> out);
    void run_modal(CDialog& dialog) override;

protected:
    void show(HWND dialog) override;
    bool asks_again(const std::string& line, const std::string& message) override;

private:
    std::function<void(const std::string& text)> out_;
};

}  // namespace vorn::mfc

VORN_API int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT help_id = 0);
VORN_API int AfxMessageBox(UINT string_id, UINT type = MB_OK, UINT help_id = 0);
