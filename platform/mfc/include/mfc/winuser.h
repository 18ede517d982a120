// The Windows user-interface API of the stand-in: windows, messages, styles and their records.
//
// Windows live in this process only; there is no screen. Messages are delivered synchronously by
// SendMessageW and through one message queue by PostMessageW; timers run on a virtual clock that
// the host and the tests advance (vorn::mfc::advance_clock).
#pragma once

#include <win/message_queue.h>
#include <win/types.h>

#include <string>
#include <vector>

// The incomplete structs give each handle a pointer type of its own, so an HIMAGELIST, HPALETTE or
// HRGN cannot be passed where another handle is expected without a cast.
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
struct HRGN__;
using HRGN = HRGN__*;
using HGDIOBJ = void*;
using ATOM = WORD;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// A point in client or screen coordinates, depending on the function that takes it;
// ClientToScreen, ScreenToClient and MapWindowPoints convert between the two.
struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
// As on Windows, right and bottom lie just past the rectangle, so width is right - left: {10, 20,
// 110, 70} is 100 by 50.
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;

// What PeekMessageW and GetMessageW fill in and DispatchMessageW hands to the window's procedure.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The value GetMessageTime reports while this message is handled; pt is likewise the
    // GetMessagePos value.
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

// The header that begins every WM_NOTIFY record; a control's larger record starts with it, so the
// NMHDR* in lParam can be cast to that record once code has been checked.
struct NMHDR {
    HWND hwndFrom;
    // The sender's control id, the same value WM_NOTIFY carries in wParam.
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// WM_HELP's record; iContextType is HELPINFO_WINDOW or HELPINFO_MENUITEM and says whether iCtrlId
// and hItemHandle name a control or a menu item.
struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
using LPHELPINFO = HELPINFO*;

// WM_COPYDATA's record: cbData bytes at lpData, plus dwData, a value the sender chooses.
struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    PVOID lpData;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;

// The CreateWindowExW arguments as WM_NCCREATE and WM_CREATE receive them in lParam;
// CWnd::PreCreateWindow takes one by reference. The field order is the Windows one, with sizes
// before positions and y before x, so positional initialisers must follow it.
struct CREATESTRUCTW {
    // The param argument of CreateWindowExW.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    // For a WS_CHILD window this carries the control id, as CreateWindowExW's menu_or_id does.
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTW;
using LPCREATESTRUCT = CREATESTRUCTW*;

// What RegisterClassW records under lpszClassName and GetClassInfoW hands back; a window created
// with the class starts with lpfnWndProc as its procedure.
struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};
using WNDCLASS = WNDCLASSW;

// WM_DRAWITEM's record for owner-drawn controls (BS_OWNERDRAW, SS_OWNERDRAW, CBS_OWNERDRAWFIXED);
// rcItem is where the item is drawn on hDC.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// The caller sets length to sizeof(WINDOWPLACEMENT), as on Windows; rcNormalPosition is the
// restored position, whatever showCmd says.
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

// Messages.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
// lParam points to the new text; SetWindowTextW sends it.
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_WINDOWPOSCHANGED 0x0047
// wParam is the sender's control id and lParam an NMHDR*, or a pointer to a larger record that
// starts with one.
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_SETICON 0x0080
// Comes before WM_CREATE with a CREATESTRUCTW* in lParam; its counterpart WM_NCDESTROY is the last
// message a window gets, after WM_DESTROY.
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
// Answered with the DLGC_ flags below.
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
// Posted by TranslateMessage from a WM_KEYDOWN; for VK_PACKET the character comes from bits 32 and
// up of the key message's lParam.
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
// LOWORD(wParam) is the control or menu id, HIWORD(wParam) the notification code (BN_, EN_, CBN_,
// STN_), and lParam the control's window.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
// wParam is the timer id; it arrives through the queue once the virtual clock passes the timer's
// time.
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_COPYDATA 0x004A
// The class library's reflected messages (a notification sent back to the control that sent it).
#define WM_REFLECT_BASE 0xBC00
#define WM_CTLCOLOR 0x0019

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
// A child sits in its parent's client coordinates and carries a control id in the place of a menu.
#define WS_CHILD 0x40000000L
// IsIconic and IsZoomed in CWnd test WS_MINIMIZE and WS_MAXIMIZE.
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Equals WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000), so a caption is tested with (style &
// WS_CAPTION) == WS_CAPTION; a bare bit test is also true for a border alone.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX. On a dialog's
// controls they set group and tab order for GetNextDlgGroupItem and GetNextDlgTabItem; on a frame
// they mean the caption boxes.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// Evaluates to 0x00CF0000.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
// Extended styles, given as CreateWindowExW's ex_style and read back by CWnd::GetExStyle.
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_STATICEDGE 0x00020000L

// Dialog styles.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CENTER 0x0800L
#define DS_CONTROL 0x0400L
#define DS_SHELLFONT (DS_SETFONT | 0x0040L)

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_SAVEBITS 0x0800

// Button styles, messages and notifications.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
// The button kind is a value in the low four bits, not a set of flags: BS_AUTOCHECKBOX (3) holds
// the bits of BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2), so kinds are compared after masking, as in
// (style & BS_TYPEMASK) == BS_AUTOCHECKBOX.
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_BITMAP 0x00000080L
#define BS_PUSHLIKE 0x00001000L
#define BS_NOTIFY 0x00004000L
// Answers one of the BST_ values below.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
// Button notifications arrive in HIWORD(wParam) of WM_COMMAND; BN_CLICKED is 0, so a click's
// wParam is just the control id.
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// Edit styles, messages and notifications.
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_REPLACESEL 0x00C2
// EM_SETLIMITTEXT is the same message under its other name.
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
// Like BN_ codes, these come in HIWORD(wParam) of WM_COMMAND.
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// Static styles, messages and notifications.
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_ETCHEDFRAME 0x00000012L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_OWNERDRAW 0x0000000DL
#define SS_BITMAP 0x0000000EL
// As with buttons, the kind is a value in the low five bits: SS_ETCHEDFRAME (0x12) contains the
// bit of SS_RIGHT (0x02), so a bit test would take it for right-aligned text.
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
#define SS_RIGHTJUST 0x00000400L
#define SS_SUNKEN 0x00001000L
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define STN_DBLCLK 1
// The image kinds that STM_SETIMAGE, STM_GETIMAGE and BM_SETIMAGE take in wParam.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

// Combo box styles, messages and notifications.
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// CBS_DROPDOWNLIST is CBS_SIMPLE | CBS_DROPDOWN (3), so the three kinds are told apart by the low
// two bits taken as a value.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
// Messages that return an index answer CB_ERR when there is no selection or no match, and
// CB_ERRSPACE when out of memory; LB_ERR has the same value.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CB_OKAY 0
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
// wParam is the index; lParam is a buffer that holds CB_GETLBTEXTLEN characters plus the
// terminator.
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
// wParam is the index to search after, -1 for the start; CB_FINDSTRING matches a prefix,
// CB_FINDSTRINGEXACT the whole text.
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
// As a notification code in HIWORD(wParam) this -1 reads as 0xFFFF.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// List box (only what the combo shares).
#define LB_ERR (-1)

// What a control wants of the keys a dialog would otherwise take (WM_GETDLGCODE).
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// Shares its value with DLGC_WANTALLKEYS, so the two answer the same.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Dialog messages and commands.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// DM_GETDEFID answers MAKELRESULT(id, DC_HASDEFID) when the dialog has a default button, so a
// caller checks HIWORD before trusting LOWORD as an id.
#define DC_HASDEFID 0x534B
// The command ids of the standard buttons, which are also what MessageBoxW answers.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
// The id of controls that code does not address; any number of controls may carry it.
#define IDC_STATIC (-1)

// Message boxes.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
// Buttons, icon, default button and modality are separate fields, read through MB_TYPEMASK,
// MB_ICONMASK and MB_DEFMASK: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124.
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
// MB_ICONEXCLAMATION (0x30) holds the bits of MB_ICONHAND and MB_ICONQUESTION, so icons are
// compared after masking with MB_ICONMASK, not tested bit by bit.
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONMASK 0x000000F0L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// Show, position and redraw flags.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9
// SetWindowPos flags: SWP_NOSIZE ignores cx and cy, SWP_NOMOVE ignores x and y, and SWP_NOZORDER
// ignores the after argument.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
// Values for SetWindowPos's after argument in the place of a window.
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400

// Window longs and relations.
#define GWL_WNDPROC (-4)
// The window-procedure slot of Get/SetWindowLongPtrW; setting it returns the old procedure, which
// CallWindowProcW can then pass messages on to.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
// In a dialog procedure the result of a handled message is stored here with SetWindowLongPtrW,
// since the procedure's own return only says whether it handled the message.
#define DWLP_MSGRESULT 0
// Relations for GetWindow: GW_CHILD gives the first child, GW_HWNDNEXT and GW_HWNDPREV the
// siblings, and GW_OWNER the owner.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// System commands, keys, mouse.
#define SC_SIZE 0xF000
// WM_SYSCOMMAND ids; Windows uses the low four bits of wParam itself, so handlers compare (wParam
// & 0xFFF0) with these.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// The Alt key.
#define VK_MENU 0x12
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F4 0x73
// A typed character that has no key of its own: TranslateMessage takes it from the key message
// (this platform carries it in bits 32 and up of lParam).
#define VK_PACKET 0xE7
// The mouse messages' wParam flags: buttons and modifier keys held down at the time.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002
// LOWORD of WM_HSCROLL's and WM_VSCROLL's wParam; for SB_THUMBPOSITION and SB_THUMBTRACK, HIWORD
// holds the position.
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_ENDSCROLL 8
#define SB_HORZ 0
#define SB_VERT 1
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXEDGE 45
#define SM_CYEDGE 46
// Built-in resources, given with a null instance to LoadCursorW and LoadIconW; IDC_ARROW and
// IDI_APPLICATION share a number, and which function receives it tells them apart.
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)

// Packs l into the low and h into the high 16 bits through a DWORD, so on 64-bit the upper half
// stays zero: MAKEWPARAM(5, BN_CLICKED) is 5, and MAKELPARAM(10, 20) is 0x0014000A.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// Going through short keeps coordinates left of or above the window negative: a LOWORD of 0xFFFE
// gives -2, where LOWORD alone would give 65534.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

extern "C" {
// A message box, answered by the active dialog driver (vorn::mfc::show_message_box); a null
// caption is "Error", as on Windows.
VORN_API int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
VORN_API ATOM RegisterClassW(const WNDCLASSW* cls);
VORN_API BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, WNDCLASSW* cls);
VORN_API BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance);
// For a WS_CHILD window menu_or_id is the control id; param reaches WM_NCCREATE and WM_CREATE as
// lpCreateParams.
VORN_API HWND CreateWindowExW(DWORD ex_style, LPCWSTR cls, LPCWSTR name, DWORD style, int x, int y, int cx,
                              int cy, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID param);
VORN_API BOOL DestroyWindow(HWND hwnd);
VORN_API BOOL IsWindow(HWND hwnd);
// Calls the window's procedure before it returns, so the result is the handler's; PostMessageW
// only queues the message, which pump_messages or a message loop delivers later.
VORN_API LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
VORN_API BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
VORN_API BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
VORN_API BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last);
// Posts the WM_CHAR of a WM_KEYDOWN, taking the character of VK_PACKET from bits 32 and up of
// lParam.
VORN_API BOOL TranslateMessage(const MSG* msg);
VORN_API LRESULT DispatchMessageW(const MSG* msg);
VORN_API DWORD GetMessagePos();
VORN_API LONG GetMessageTime();
VORN_API LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
VORN_API LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// How a replacing procedure passes on the messages it does not handle to the procedure it took the
// place of.
VORN_API LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
VORN_API LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
// Returns the value held before the change.
VORN_API LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
VORN_API LONG GetWindowLongW(HWND hwnd, int index);
VORN_API LONG SetWindowLongW(HWND hwnd, int index, LONG value);
VORN_API int GetClassNameW(HWND hwnd, LPWSTR buffer, int size);
VORN_API int GetDlgCtrlID(HWND hwnd);
VORN_API HWND GetDlgItem(HWND dialog, int id);
VORN_API HWND GetParent(HWND hwnd);
VORN_API HWND SetParent(HWND hwnd, HWND parent);
VORN_API HWND GetWindow(HWND hwnd, UINT relation);
VORN_API HWND GetTopWindow(HWND hwnd);
// Steps through the controls with WS_TABSTOP; previous walks backwards.
VORN_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
VORN_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// True for any descendant, not only direct children.
VORN_API BOOL IsChild(HWND parent, HWND hwnd);
VORN_API BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
VORN_API int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size);
VORN_API int GetWindowTextLengthW(HWND hwnd);
VORN_API BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
VORN_API UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
VORN_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// translated is set to FALSE when the text is not a number.
VORN_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
VORN_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
VORN_API UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the check id and unchecks the others from first to last, both ends included.
VORN_API BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
VORN_API LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp);
// As on Windows, returns whether the window was disabled before, not whether the call worked.
VORN_API BOOL EnableWindow(HWND hwnd, BOOL enable);
VORN_API BOOL IsWindowEnabled(HWND hwnd);
// As on Windows, returns whether the window was visible before.
VORN_API BOOL ShowWindow(HWND hwnd, int show);
VORN_API BOOL IsWindowVisible(HWND hwnd);
VORN_API BOOL UpdateWindow(HWND hwnd);
VORN_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
VORN_API BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
VORN_API BOOL LockWindowUpdate(HWND hwnd);
VORN_API HWND SetFocus(HWND hwnd);
VORN_API HWND GetFocus();
VORN_API HWND GetActiveWindow();
VORN_API HWND SetActiveWindow(HWND hwnd);
VORN_API HWND GetDesktopWindow();
VORN_API HWND SetCapture(HWND hwnd);
VORN_API HWND GetCapture();
VORN_API BOOL ReleaseCapture();
VORN_API BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
VORN_API BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
VORN_API BOOL GetWindowRect(HWND hwnd, LPRECT rect);
VORN_API BOOL GetClientRect(HWND hwnd, LPRECT rect);
VORN_API BOOL ClientToScreen(HWND hwnd, LPPOINT point);
VORN_API BOOL ScreenToClient(HWND hwnd, LPPOINT point);
VORN_API int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
VORN_API BOOL MapDialogRect(HWND dialog, LPRECT rect);
VORN_API LONG GetDialogBaseUnits();
VORN_API BOOL GetCursorPos(LPPOINT point);
VORN_API BOOL SetCursorPos(int x, int y);
VORN_API HCURSOR SetCursor(HCURSOR cursor);
VORN_API HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
VORN_API HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
VORN_API HICON CopyIcon(HICON icon);
VORN_API BOOL DestroyIcon(HICON icon);
VORN_API BOOL DestroyCursor(HCURSOR cursor);
VORN_API int GetSystemMetrics(int index);
VORN_API DWORD GetSysColor(int index);
VORN_API HBRUSH GetSysColorBrush(int index);
// The result is negative (high bit set) while the key is down; press_key keeps the key and its
// modifiers down for it.
VORN_API short GetKeyState(int key);
// elapse counts milliseconds of the virtual clock, so the timer fires only as advance_clock moves
// it past the due time.
VORN_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
VORN_API BOOL KillTimer(HWND hwnd, UINT_PTR id);
VORN_API BOOL EndDialog(HWND dialog, INT_PTR result);
VORN_API BOOL MessageBeep(UINT type);
VORN_API BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
VORN_API BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
VORN_API BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
VORN_API BOOL SetRectEmpty(LPRECT rect);
// True when right <= left or bottom <= top.
VORN_API BOOL IsRectEmpty(const RECT* rect);
VORN_API BOOL PtInRect(const RECT* rect, POINT point);
VORN_API BOOL InflateRect(LPRECT rect, int dx, int dy);
VORN_API BOOL OffsetRect(LPRECT rect, int dx, int dy);
// Gives FALSE and an empty out when a and b do not overlap.
VORN_API BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b);
VORN_API BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b);
VORN_API BOOL EqualRect(const RECT* a, const RECT* b);
VORN_API BOOL CopyRect(LPRECT out, const RECT* in);
}


// The unsuffixed names map to the wide functions; being macros, they also rename any member of the
// same name declared after this header, in declaration and call alike.
#define SendMessage SendMessageW
#define PostMessage PostMessageW
#define CreateWindowEx CreateWindowExW
#define DefWindowProc DefWindowProcW
#define CallWindowProc CallWindowProcW
#define SetWindowText SetWindowTextW
#define GetWindowText GetWindowTextW
#define GetWindowTextLength GetWindowTextLengthW
#define SetDlgItemText SetDlgItemTextW
#define GetDlgItemText GetDlgItemTextW
#define SendDlgItemMessage SendDlgItemMessageW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW
#define GetWindowLong GetWindowLongW
#define SetWindowLong SetWindowLongW
#define RegisterClass RegisterClassW
#define GetClassInfo GetClassInfoW
#define GetClassName GetClassNameW
#define LoadCursor LoadCursorW
#define LoadIcon LoadIconW
#define PeekMessage PeekMessageW
#define GetMessage GetMessageW
#define DispatchMessage DispatchMessageW

namespace vorn::mfc {

// The virtual clock: milliseconds since the process started the class library. advance_clock moves
// it on, firing every timer that falls due in order (each one a WM_TIMER through the queue).
VORN_API DWORD clock_now();
VORN_API void advance_clock(DWORD ms);
// Delivers every queued message (posted messages and due timers); returns how many were delivered.
VORN_API int pump_messages();
// The windows that exist, top-level first, in creation order (for the drivers and the text form).
VORN_API bool is_window_class(HWND hwnd, const wchar_t* cls);
// Dialog units of the dialog font to pixels.
VORN_API RECT dialog_units_to_pixels(HWND dialog, RECT units);

// One key of the keyboard: a virtual key (VK_RETURN, 'A', ...) or a typed character (VK_PACKET
// with ch), with the modifiers held down while it is pressed.
struct Key {
    UINT vk = 0;
    wchar_t ch = 0;
    // Held down through WM_KEYDOWN and WM_KEYUP, so GetKeyState(VK_CONTROL) lets a handler tell
    // Ctrl+X from X.
    bool ctrl = false;
    bool shift = false;
};
// Presses and releases the key as the keyboard does: WM_KEYDOWN to the window with the focus
// through the message loop (the windows' PreTranslateMessage from the focus up to its top-level
// window, then TranslateMessage, which posts the key's WM_CHAR), then WM_KEYUP. GetKeyState sees
// the key and its modifiers down meanwhile. False (and error set) when no window has the focus.
VORN_API bool press_key(const Key& key, std::string& error);
// Keys written as text: characters are typed as they are; {Enter}, {Esc}, {Tab}, {Back},
// {Delete}, {Insert}, {Left}, {Right}, {Up}, {Down}, {Home}, {End}, {PgUp}, {PgDn}, {Space},
// {F1}..{F12} name keys, {Ctrl+X} and {Shift+Tab} hold modifiers, {{} and {}} are the braces.
// False (and error set) for a name that is no key; nothing is pressed then.
VORN_API bool parse_keys(const std::wstring& text, std::vector<Key>& keys, std::string& error);

}  // namespace vorn::mfc
