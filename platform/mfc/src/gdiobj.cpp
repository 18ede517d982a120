// The class library's GDI classes over the GDI functions.
#include <mfc/gdiobj.h>

#include "gdi_internal.h"

#include <mfc/resources.h>
#include <mfc/wnd.h>

#include <map>
#include <memory>

namespace {

// Wrappers handed out by CGdiObject::FromHandle, one per handle. The map is allocated and never
// freed, so the wrappers in it outlive static destruction, and their destructors run only when
// DeleteObject erases an entry.
std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>& temporary_objects() {
    static auto* m = new std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>;
    return *m;
}

// Wrappers handed out by CDC::FromHandle, one per DC handle. Entries are never erased here, so a
// handle keeps the same wrapper for the life of the process.
std::map<HDC, std::unique_ptr<CDC>>& temporary_dcs() {
    static auto* m = new std::map<HDC, std::unique_ptr<CDC>>;
    return *m;
}

}  // namespace

// Deletes an owned handle. A wrapper that was detached or never attached has a null handle, so
// DeleteObject returns FALSE without calling GDI.
CGdiObject::~CGdiObject() { DeleteObject(); }

HGDIOBJ CGdiObject::GetSafeHandle() const {
    const CGdiObject* self = this;
    // The empty asm makes the optimizer treat self as an unknown value, so the null test below is
    // kept and a call through a null pointer yields a null handle.
    asm("" : "+r"(self));
    return self ? self->m_hObject : nullptr;
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    // Fails on a null handle and on a wrapper that already holds one, so an object must be deleted
    // or detached before it is created again.
    if (!object || m_hObject) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detaching first leaves this wrapper empty even when deleting the handle fails.
    HGDIOBJ h = Detach();
    BOOL ok = ::DeleteObject(h);
    auto& temps = temporary_objects();
    // A temporary wrapper for the same handle would now point at a deleted object, so its handle
    // is cleared before it is erased and its destructor deletes nothing. It is kept when it is
    // this object itself, since erasing it would destroy the object still running this method.
    if (auto it = temps.find(h); it != temps.end() && it->second.get() != this) {
        it->second->m_hObject = nullptr;
        temps.erase(it);
    }
    return ok;
}

int CGdiObject::GetObject(int size, LPVOID out) const { return ::GetObjectW(m_hObject, size, out); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    if (!object) return nullptr;
    // operator[] adds an empty slot the first time a handle is seen, and later calls for the same
    // handle return the same wrapper.
    auto& slot = temporary_objects()[object];
    if (!slot) {
        // Of the class for the object's kind, so that callers may cast it to that class.
        vorn::mfc::detail::GdiObject* o = vorn::mfc::detail::gdi_object(object);
        // A handle that gdi_object does not know gets a plain CGdiObject.
        int type = o ? o->type : 0;
        if (type == OBJ_PEN) slot = std::make_unique<CPen>();
        else if (type == OBJ_BRUSH) slot = std::make_unique<CBrush>();
        else if (type == OBJ_FONT) slot = std::make_unique<CFont>();
        else if (type == OBJ_BITMAP) slot = std::make_unique<CBitmap>();
        else if (type == OBJ_PAL) slot = std::make_unique<CPalette>();
        else slot = std::make_unique<CGdiObject>();
        slot->m_hObject = object;
    }
    // A wrapper does not own the handle: its destructor must not delete it.
    return slot.get();
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
// Takes the colour the system colour has now into a new solid brush, so later changes to that
// system colour do not reach it.
BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(GetSysColor(index))); }
BOOL CFont::CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strike, BYTE charset, BYTE out_precision, BYTE clip_precision, BYTE quality, BYTE pitch,
                       LPCWSTR face) {
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strike, charset,
                                out_precision, clip_precision, quality, pitch, face));
}

BOOL CFont::CreatePointFont(int tenths, LPCWSTR face, CDC*) {
    // Converts tenths of a point to pixels at 96 per inch and passes the result negated, as a
    // character height. For example, 90 (9 pt) gives 90*96/720 = 12, passed as -12. The division
    // truncates, so 85 gives 11.
    return Attach(::CreateFontW(-(tenths * 96 / 720), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face));
}

int CFont::GetLogFont(LOGFONTW* font) const { return ::GetObjectW(m_hObject, sizeof(LOGFONTW), font); }

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEW(id)); }

BOOL CBitmap::LoadBitmap(LPCWSTR name) {
    return Attach(::LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name));
}

BOOL CBitmap::LoadMappedBitmap(UINT id) {
    LPCWSTR name = MAKEINTRESOURCEW(id);
    return Attach(::LoadImageW(AfxFindResourceHandle(name, RT_BITMAP), name, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data) {
    return Attach(::CreateBitmap(width, height, planes, bits, data));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

int CBitmap::GetBitmap(BITMAP* bitmap) const { return ::GetObjectW(m_hObject, sizeof(BITMAP), bitmap); }

CSize CBitmap::GetBitmapDimension() const {
    BITMAP bm{};
    // If GetBitmap fails, bm stays zeroed and the size is 0 x 0.
    GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

BOOL CPalette::CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
BOOL CPalette::CreateHalftonePalette(CDC* dc) { return Attach(::CreateHalftonePalette(dc ? dc->m_hDC : nullptr)); }

int CPalette::GetEntryCount() const {
    // GetObjectW on a palette with a WORD-sized buffer writes the palette's entry count; n stays 0
    // when the call fails.
    WORD n = 0;
    ::GetObjectW(m_hObject, sizeof n, &n);
    return n;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
    return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}

CDC::~CDC() {
    // Deletes only a DC that is still attached. CPaintDC, CClientDC and CWindowDC detach theirs in
    // their own destructors, which run first, so this does not delete a DC obtained from
    // BeginPaint or GetDC.
    if (m_hDC) ::DeleteDC(m_hDC);
}

HDC CDC::GetSafeHdc() const {
    const CDC* self = this;
    asm("" : "+r"(self));
    return self ? self->m_hDC : nullptr;
}

CDC* CDC::FromHandle(HDC dc) {
    if (!dc) return nullptr;
    auto& slot = temporary_dcs()[dc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        // The attribute DC is the same handle as the output DC in all of these wrappers.
        slot->m_hDC = slot->m_hAttribDC = dc;
    }
    return slot.get();
}

BOOL CDC::Attach(HDC dc) {
    if (!dc || m_hDC) return FALSE;
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detach clears both handles before the DC is deleted, so the wrapper is empty whatever
    // DeleteDC returns.
    return ::DeleteDC(Detach());
}

// Each overload returns the FromHandle wrapper of the object the selection replaced, or null when
// SelectObject fails. The cast holds because FromHandle creates its wrapper with the class
// matching the object's kind.
CPen* CDC::SelectObject(CPen* pen) { return static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, vorn::mfc::handle_of(pen)))); }
CBrush* CDC::SelectObject(CBrush* brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(::SelectObject(m_hDC, vorn::mfc::handle_of(brush)))); }
CFont* CDC::SelectObject(CFont* font) { return static_cast<CFont*>(CGdiObject::FromHandle(::SelectObject(m_hDC, vorn::mfc::handle_of(font)))); }
CBitmap* CDC::SelectObject(CBitmap* bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(::SelectObject(m_hDC, vorn::mfc::handle_of(bitmap)))); }
CGdiObject* CDC::SelectObject(CGdiObject* object) { return CGdiObject::FromHandle(::SelectObject(m_hDC, vorn::mfc::handle_of(object))); }
HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
CGdiObject* CDC::SelectStockObject(int index) { return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index))); }

CPalette* CDC::SelectPalette(CPalette* palette, BOOL background) {
    return static_cast<CPalette*>(CGdiObject::FromHandle(
        ::SelectPalette(m_hDC, static_cast<HPALETTE>(vorn::mfc::handle_of(palette)), background)));
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
int CDC::SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hDC); }

CSize CDC::GetTextExtent(LPCWSTR text, int count) const {
    SIZE s{};
    ::GetTextExtentPoint32W(m_hDC, text, count, &s);
    return CSize(s);
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
BOOL CDC::GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }
BOOL CDC::TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
BOOL CDC::TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text, text.GetLength()); }
int CDC::DrawText(LPCWSTR text, int count, LPRECT rect, UINT format) { return ::DrawTextW(m_hDC, text, count, rect, format); }
int CDC::DrawText(const CString& text, LPRECT rect, UINT format) { return ::DrawTextW(m_hDC, text, text.GetLength(), rect, format); }
void CDC::FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, static_cast<HBRUSH>(vorn::mfc::handle_of(brush))); }

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    // A new brush is made for each call and deleted straight after the fill, so no brush is left
    // selected.
    HBRUSH b = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, b);
    ::DeleteObject(b);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    // cx and cy are a width and height; for example, (5, 5, 10, 2) fills left 5, top 5, right 15,
    // bottom 7.
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(vorn::mfc::handle_of(brush))); }

void CDC::Draw3dRect(LPCRECT r, COLORREF top_left, COLORREF bottom_right) {
    // The top and left edges stop one pixel short, so the bottom-right colour takes the top-right
    // and bottom-left corners. For the rect (0,0,10,5), the top line covers x 0..8 and the left
    // line y 0..3, while the right line at x 9 covers y 0..4 and the bottom line at y 4 covers x
    // 0..9.
    FillSolidRect(r->left, r->top, r->right - r->left - 1, 1, top_left);
    FillSolidRect(r->left, r->top, 1, r->bottom - r->top - 1, top_left);
    FillSolidRect(r->right - 1, r->top, 1, r->bottom - r->top, bottom_right);
    FillSolidRect(r->left, r->bottom - 1, r->right - r->left, 1, bottom_right);
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
BOOL CDC::Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
BOOL CDC::Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
BOOL CDC::Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }

CPoint CDC::MoveTo(int x, int y) {
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    // Returns the previous current position, which MoveToEx wrote into old.
    return CPoint(old);
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

BOOL CDC::BitBlt(int x, int y, int cx, int cy, CDC* source, int sx, int sy, DWORD rop) {
    // A null source CDC is passed on as a null source DC.
    return ::BitBlt(m_hDC, x, y, cx, cy, source ? source->m_hDC : nullptr, sx, sy, rop);
}

BOOL CDC::StretchBlt(int x, int y, int cx, int cy, CDC* source, int sx, int sy, int scx, int scy, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, cx, cy, source ? source->m_hDC : nullptr, sx, sy, scx, scy, rop);
}

BOOL CDC::PatBlt(int x, int y, int cx, int cy, DWORD rop) { return ::PatBlt(m_hDC, x, y, cx, cy, rop); }

CBitmap* CDC::GetCurrentBitmap() const {
    // The returned wrapper is shared with every other FromHandle caller for that bitmap and is
    // owned by the temporary map, so the caller must not delete it.
    return static_cast<CBitmap*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

CFont* CDC::GetCurrentFont() const { return static_cast<CFont*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT))); }

// BeginPaint fills m_ps, which EndPaint needs back in the destructor.
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(vorn::mfc::hwnd_of(wnd)) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    // Detaching after EndPaint keeps the CDC destructor from calling DeleteDC on the paint DC.
    Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(vorn::mfc::hwnd_of(wnd)) { Attach(::GetDC(m_hWnd)); }
// Detach hands the handle to ReleaseDC and leaves the base destructor nothing to delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(vorn::mfc::hwnd_of(wnd)) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
