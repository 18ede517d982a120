// The class library's GDI classes: CGdiObject with CPen, CBrush, CFont, CBitmap and CPalette, and
// the device contexts CDC, CPaintDC, CClientDC and CWindowDC.
#pragma once

#include <mfc/gdi.h>
#include <mfc/geometry.h>
#include <mfc/object.h>
#include <mfc/text.h>

class CWnd;
class CDC;

// Wraps one GDI handle in the public m_hObject; the typed subclasses add nothing but casts of that
// handle to their own handle type and their create calls.
class VORN_API CGdiObject : public CObject {
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    HGDIOBJ m_hObject = nullptr;
    // Lets a wrapper be passed straight to the Win32-style functions of gdi.h that take an
    // HGDIOBJ.
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const;
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID out) const;
    // A wrapper of the handle that lives until the handle is deleted (not owned by the caller).
    static CGdiObject* FromHandle(HGDIOBJ object);
    // index is one of the stock constants of gdi.h, such as WHITE_BRUSH or BLACK_PEN.
    BOOL CreateStockObject(int index);
};

namespace vorn::mfc {
// The handle of an object that may be null.
inline HGDIOBJ handle_of(const CGdiObject* o) { return o ? o->m_hObject : nullptr; }
}  // namespace vorn::mfc

// The three-argument constructor creates the pen at once and discards CreatePen's BOOL, so a
// failure does not reach the caller.
class VORN_API CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF color);
    // The static_cast does not check what kind of object the handle is, so only a pen handle may
    // be passed.
    static CPen* FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
};

class VORN_API CBrush : public CGdiObject {
public:
    CBrush() = default;
    // The constructor discards CreateSolidBrush's result, as CPen's does.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateSysColorBrush(int index);
    static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
};

class VORN_API CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONTW* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strike, BYTE charset, BYTE out_precision, BYTE clip_precision, BYTE quality, BYTE pitch,
                    LPCWSTR face);
    // The size is in tenths of a point, so 120 asks for a 12-point face.
    BOOL CreatePointFont(int tenths_of_point, LPCWSTR face, CDC* dc = nullptr);
    int GetLogFont(LOGFONTW* font) const;
    static CFont* FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
};

class VORN_API CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    // From the resource chain (AfxFindResourceHandle).
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCWSTR name);
    BOOL LoadMappedBitmap(UINT id);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const;
    CSize GetBitmapDimension() const;
    static CBitmap* FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
};

class VORN_API CPalette : public CGdiObject {
public:
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    BOOL CreatePalette(const LOGPALETTE* palette);
    BOOL CreateHalftonePalette(CDC* dc);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
    static CPalette* FromHandle(HPALETTE palette) { return static_cast<CPalette*>(CGdiObject::FromHandle(palette)); }
};

// Holds the drawing handle in m_hDC. Each SelectObject overload returns the object of the same
// class that it replaced, so the old pen, brush, font or bitmap comes back typed and can be
// reselected before the caller's own object is deleted.
class VORN_API CDC : public CObject {
public:
    CDC() = default;
    ~CDC() override;
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const;
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    // A memory context draws into the pixels of the bitmap selected into it, so it has somewhere
    // to draw only once a CBitmap is selected.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL background);
    UINT RealizePalette();
    int GetDeviceCaps(int index) const;

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetMapMode(int mode);
    int GetMapMode() const;

    CSize GetTextExtent(LPCWSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRICW* metrics) const;
    BOOL TextOut(int x, int y, LPCWSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    int DrawText(LPCWSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    // x and y are the top-left corner and cx and cy the size, so (10, 20, 30, 40) covers left 10,
    // top 20, right 40, bottom 60.
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(LPCRECT rect, CBrush* brush);
    // Draws the top and left sides in the first colour and the bottom and right sides in the
    // second.
    void Draw3dRect(LPCRECT rect, COLORREF top_left, COLORREF bottom_right);
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rect);
    // Returns the position before the move.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    // source supplies the pixels; rop is one of the raster codes of gdi.h, SRCCOPY for a plain
    // copy.
    BOOL BitBlt(int x, int y, int cx, int cy, CDC* source, int sx, int sy, DWORD rop);
    BOOL StretchBlt(int x, int y, int cx, int cy, CDC* source, int sx, int sy, int scx, int scy, DWORD rop);
    BOOL PatBlt(int x, int y, int cx, int cy, DWORD rop);
    CBitmap* GetCurrentBitmap() const;
    CFont* GetCurrentFont() const;
};

class VORN_API CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};

// Drawing through it, as through CWindowDC, goes to the window's display list and not to pixels.
class VORN_API CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

class VORN_API CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
