// Message maps: the tables that route window messages, commands and notifications to handlers.
#pragma once

#include <mfc/object.h>
#include <mfc/winuser.h>

#include <bit>

// Every handler is stored as AFX_PMSG, a pointer to a CCmdTarget member that takes nothing,
// whatever its real signature; VORN_PMSG bit-casts it into that form, and the entry's nSig says
// which signature to cast it back to before the call.
class CCmdTarget;
using AFX_PMSG = void (CCmdTarget::*)();

// How a handler is called; the dispatcher in CWnd::OnWndMsg unpacks the message by this.
enum AfxSig : UINT_PTR {
    // Zero marks the end of an entry table; END_MESSAGE_MAP appends a row with it, and without
    // that row a table has no end for the search to stop at.
    AfxSig_end = 0,
    AfxSig_vv,        // void ()
    AfxSig_bv,        // BOOL ()
    AfxSig_vw,        // void (UINT id) of a range
    AfxSig_NOTIFY,    // void (NMHDR*, LRESULT*)
    AfxSig_bNOTIFY,   // BOOL (NMHDR*, LRESULT*)
    AfxSig_vwNOTIFY,  // void (UINT id, NMHDR*, LRESULT*)
    AfxSig_bwNOTIFY,  // BOOL (UINT id, NMHDR*, LRESULT*)
    AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)
    AfxSig_vt,        // void (UINT_PTR)
    AfxSig_vwp,       // void (UINT, CPoint)
    AfxSig_bHELPINFO, // BOOL (HELPINFO*)
    AfxSig_vwl,       // void (UINT, LPARAM)
    AfxSig_hv,        // HCURSOR ()
    AfxSig_bWww,      // BOOL (CWnd*, UINT, UINT)
    AfxSig_hDu,       // HBRUSH (CDC*, UINT)
    AfxSig_hDWu,      // HBRUSH (CDC*, CWnd*, UINT)
    AfxSig_vuii,      // void (UINT, int, int)
    AfxSig_vuuW,      // void (UINT, UINT, CScrollBar*)
    AfxSig_vuuu,      // void (UINT, UINT, UINT)
    AfxSig_vW,        // void (CWnd*)
    AfxSig_vbd,       // void (BOOL, DWORD)
    AfxSig_vbu,       // void (BOOL, UINT)
    AfxSig_vb,        // void (BOOL)
    AfxSig_iCS,       // int (LPCREATESTRUCT)
    AfxSig_viDI,      // void (int, LPDRAWITEMSTRUCT)
    AfxSig_bWCD,      // BOOL (CWnd*, COPYDATASTRUCT*)
    AfxSig_bD,        // BOOL (CDC*)
    AfxSig_vWp,       // void (CWnd*, CPoint)
};

// One row of a class's handler table, as the ON_ macros below fill it.
struct AFX_MSGMAP_ENTRY {
    // The window message; commands and notifications use WM_COMMAND and WM_NOTIFY, and the
    // reflected forms add WM_REFLECT_BASE to these.
    UINT nMessage;
    // The notification code; the macros put 0 here for plain commands and for window messages.
    UINT nCode;
    // nID and nLastID bound the control ids: both are equal for single-id entries, they span a
    // range for the _RANGE macros, and both are 0 for reflected and window-message entries.
    UINT nID;
    UINT nLastID;
    // An AfxSig value, kept as UINT_PTR.
    UINT_PTR nSig;
    AFX_PMSG pfn;
};

// A class's table with a link to its base's table. The link is a function rather than a table
// pointer, so the base table is reached by calling its GetThisMessageMap, whose function-local
// statics are initialised on that first call whatever the order of static initialisation between
// files.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

// Goes in the class body. It switches access to protected, so declarations after it stay protected
// unless another access label follows, and its override needs a base, such as CCmdTarget, that
// declares a virtual GetMessageMap.
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens the definition of GetThisMessageMap and its entry array and leaves both open, so ON_
// entries and then END_MESSAGE_MAP must follow; VORN_PMSG names handlers through ThisClass, and
// END_MESSAGE_MAP links to TheBaseClass.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Appends the AfxSig_end row, builds the table with TheBaseClass's GetThisMessageMap as its link,
// and closes the function; the statics are built once, so every call returns the same address.
#define END_MESSAGE_MAP() \
        {0, 0, 0, 0, AfxSig_end, nullptr}}; \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap; \
    }

// A handler of ThisClass as the table stores it.
#define VORN_PMSG(type, fn) std::bit_cast<AFX_PMSG>(static_cast<type>(&ThisClass::fn))

// A menu or control command with code 0 and a range of one id; the handler takes no arguments.
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv, VORN_PMSG(void (CCmdTarget::*)(), fn)},
// Covers the ids id through last inclusive; under AfxSig_vw the handler is told which id fired.
#define ON_COMMAND_RANGE(id, last, fn) {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(last), AfxSig_vw, VORN_PMSG(void (CCmdTarget::*)(UINT), fn)},
// Matches one notification code from one control id; the BN_, EN_, CBN_ and STN_ macros below are
// this macro with the code filled in.
#define ON_CONTROL(code, id, fn) {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv, VORN_PMSG(void (CCmdTarget::*)(), fn)},
#define ON_CONTROL_RANGE(code, id, last, fn) {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last), AfxSig_vw, VORN_PMSG(void (CCmdTarget::*)(UINT), fn)},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)

// The handler gets the NMHDR and the LRESULT to fill in.
#define ON_NOTIFY(code, id, fn) {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_NOTIFY, VORN_PMSG(void (CCmdTarget::*)(NMHDR*, LRESULT*), fn)},
#define ON_NOTIFY_RANGE(code, id, last, fn) {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last), AfxSig_vwNOTIFY, VORN_PMSG(void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), fn)},
// Unlike ON_NOTIFY, the handler also receives the id and returns a BOOL, per AfxSig_bwNOTIFY.
#define ON_NOTIFY_EX(code, id, fn) {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_bwNOTIFY, VORN_PMSG(BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), fn)},
// Reflected entries match the message offset by WM_REFLECT_BASE and carry 0 for both ids, so only
// the code selects them; the _EX forms return a BOOL.
#define ON_NOTIFY_REFLECT(code, fn) {WM_NOTIFY + WM_REFLECT_BASE, static_cast<UINT>(code), 0, 0, AfxSig_NOTIFY, VORN_PMSG(void (CCmdTarget::*)(NMHDR*, LRESULT*), fn)},
#define ON_NOTIFY_REFLECT_EX(code, fn) {WM_NOTIFY + WM_REFLECT_BASE, static_cast<UINT>(code), 0, 0, AfxSig_bNOTIFY, VORN_PMSG(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), fn)},
#define ON_CONTROL_REFLECT(code, fn) {WM_COMMAND + WM_REFLECT_BASE, static_cast<UINT>(code), 0, 0, AfxSig_vv, VORN_PMSG(void (CCmdTarget::*)(), fn)},
#define ON_CONTROL_REFLECT_EX(code, fn) {WM_COMMAND + WM_REFLECT_BASE, static_cast<UINT>(code), 0, 0, AfxSig_bv, VORN_PMSG(BOOL (CCmdTarget::*)(), fn)},
// Matches any message by its number, with the code and ids set to 0; the handler gets the raw
// WPARAM and LPARAM and returns the LRESULT.
#define ON_MESSAGE(msg, fn) {static_cast<UINT>(msg), 0, 0, 0, AfxSig_lwl, VORN_PMSG(LRESULT (CWnd::*)(WPARAM, LPARAM), fn)},

// The window-message macros fix the handler's name (here CtlColor) and its signature; the
// static_cast to the CWnd member type compiles only when the class's member of that name has
// exactly that signature.
#define ON_WM_CTLCOLOR_REFLECT() {WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, AfxSig_hDu, VORN_PMSG(HBRUSH (CWnd::*)(CDC*, UINT), CtlColor)},
#define ON_WM_CTLCOLOR() {WM_CTLCOLOR, 0, 0, 0, AfxSig_hDWu, VORN_PMSG(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AfxSig_vt, VORN_PMSG(void (CWnd::*)(UINT_PTR), OnTimer)},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AfxSig_vv, VORN_PMSG(void (CWnd::*)(), OnPaint)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AfxSig_vv, VORN_PMSG(void (CWnd::*)(), OnClose)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AfxSig_vv, VORN_PMSG(void (CWnd::*)(), OnDestroy)},
#define ON_WM_NCDESTROY() {WM_NCDESTROY, 0, 0, 0, AfxSig_vv, VORN_PMSG(void (CWnd::*)(), OnNcDestroy)},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, AfxSig_vuii, VORN_PMSG(void (CWnd::*)(UINT, int, int), OnSize)},
#define ON_WM_HELPINFO() {WM_HELP, 0, 0, 0, AfxSig_bHELPINFO, VORN_PMSG(BOOL (CWnd::*)(HELPINFO*), OnHelpInfo)},
#define ON_WM_SYSCOMMAND() {WM_SYSCOMMAND, 0, 0, 0, AfxSig_vwl, VORN_PMSG(void (CWnd::*)(UINT, LPARAM), OnSysCommand)},
#define ON_WM_QUERYDRAGICON() {WM_QUERYDRAGICON, 0, 0, 0, AfxSig_hv, VORN_PMSG(HCURSOR (CWnd::*)(), OnQueryDragIcon)},
#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, 0, 0, 0, AfxSig_vwp, VORN_PMSG(void (CWnd::*)(UINT, CPoint), OnMouseMove)},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, 0, AfxSig_vwp, VORN_PMSG(void (CWnd::*)(UINT, CPoint), OnLButtonDown)},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, 0, AfxSig_vwp, VORN_PMSG(void (CWnd::*)(UINT, CPoint), OnLButtonUp)},
#define ON_WM_LBUTTONDBLCLK() {WM_LBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, VORN_PMSG(void (CWnd::*)(UINT, CPoint), OnLButtonDblClk)},
#define ON_WM_RBUTTONDOWN() {WM_RBUTTONDOWN, 0, 0, 0, AfxSig_vwp, VORN_PMSG(void (CWnd::*)(UINT, CPoint), OnRButtonDown)},
#define ON_WM_RBUTTONUP() {WM_RBUTTONUP, 0, 0, 0, AfxSig_vwp, VORN_PMSG(void (CWnd::*)(UINT, CPoint), OnRButtonUp)},
#define ON_WM_SETCURSOR() {WM_SETCURSOR, 0, 0, 0, AfxSig_bWww, VORN_PMSG(BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)},
#define ON_WM_HSCROLL() {WM_HSCROLL, 0, 0, 0, AfxSig_vuuW, VORN_PMSG(void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)},
#define ON_WM_VSCROLL() {WM_VSCROLL, 0, 0, 0, AfxSig_vuuW, VORN_PMSG(void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)},
#define ON_WM_KEYDOWN() {WM_KEYDOWN, 0, 0, 0, AfxSig_vuuu, VORN_PMSG(void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)},
#define ON_WM_KEYUP() {WM_KEYUP, 0, 0, 0, AfxSig_vuuu, VORN_PMSG(void (CWnd::*)(UINT, UINT, UINT), OnKeyUp)},
#define ON_WM_CHAR() {WM_CHAR, 0, 0, 0, AfxSig_vuuu, VORN_PMSG(void (CWnd::*)(UINT, UINT, UINT), OnChar)},
#define ON_WM_SYSKEYDOWN() {WM_SYSKEYDOWN, 0, 0, 0, AfxSig_vuuu, VORN_PMSG(void (CWnd::*)(UINT, UINT, UINT), OnSysKeyDown)},
#define ON_WM_KILLFOCUS() {WM_KILLFOCUS, 0, 0, 0, AfxSig_vW, VORN_PMSG(void (CWnd::*)(CWnd*), OnKillFocus)},
#define ON_WM_SETFOCUS() {WM_SETFOCUS, 0, 0, 0, AfxSig_vW, VORN_PMSG(void (CWnd::*)(CWnd*), OnSetFocus)},
#define ON_WM_ACTIVATEAPP() {WM_ACTIVATEAPP, 0, 0, 0, AfxSig_vbd, VORN_PMSG(void (CWnd::*)(BOOL, DWORD), OnActivateApp)},
#define ON_WM_SHOWWINDOW() {WM_SHOWWINDOW, 0, 0, 0, AfxSig_vbu, VORN_PMSG(void (CWnd::*)(BOOL, UINT), OnShowWindow)},
#define ON_WM_ENABLE() {WM_ENABLE, 0, 0, 0, AfxSig_vb, VORN_PMSG(void (CWnd::*)(BOOL), OnEnable)},
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, AfxSig_iCS, VORN_PMSG(int (CWnd::*)(LPCREATESTRUCT), OnCreate)},
#define ON_WM_DRAWITEM() {WM_DRAWITEM, 0, 0, 0, AfxSig_viDI, VORN_PMSG(void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)},
#define ON_WM_COPYDATA() {WM_COPYDATA, 0, 0, 0, AfxSig_bWCD, VORN_PMSG(BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)},
#define ON_WM_ERASEBKGND() {WM_ERASEBKGND, 0, 0, 0, AfxSig_bD, VORN_PMSG(BOOL (CWnd::*)(CDC*), OnEraseBkgnd)},
#define ON_WM_CONTEXTMENU() {WM_CONTEXTMENU, 0, 0, 0, AfxSig_vWp, VORN_PMSG(void (CWnd::*)(CWnd*, CPoint), OnContextMenu)},

// The base of everything that handles commands.
class VORN_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    ~CCmdTarget() override;
    // Routes a command or control notification through the message map; TRUE when handled.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handler_info);

protected:
    // The root of every map chain; a derived class's END_MESSAGE_MAP links here through
    // TheBaseClass, which is why this is static and reachable from subclasses.
    static const AFX_MSGMAP* GetThisMessageMap();
    // Returns the table of the most-derived class, because DECLARE_MESSAGE_MAP overrides it, so
    // lookup starts there.
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry of the map chain for the message, code and id, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};
