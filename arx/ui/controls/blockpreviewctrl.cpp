// CBlockPreviewCtrl: fitting, drawing into the memory picture and painting it.
#include "blockpreviewctrl.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/curve.h>
#include <arx/db/extents.h>
#include <arx/db/open.h>
#include <arx/ed/color.h>
#include <win/format.h>

#include <cmath>

BEGIN_MESSAGE_MAP(CBlockPreviewCtrl, CStatic)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CBlockPreviewCtrl::CBlockPreviewCtrl() = default;

// The memory DC gets its original bitmap back before the DC and m_bitmap are freed, so neither is
// deleted while in use.
CBlockPreviewCtrl::~CBlockPreviewCtrl() { DeleteMemory(); }

// Copies the parent's font into m_font so that Draw can select it into the memory DC for the
// reference numbers. Without a parent font, the DC's default font stays. The memory picture is
// made here at the client size and is made again on every resize.
void CBlockPreviewCtrl::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    if (CWnd* parent = GetParent()) {
        LOGFONTW lf{};
        if (CFont* font = parent->GetFont()) {
            font->GetLogFont(&lf);
            m_font.CreateFontIndirect(&lf);
            SetFont(&m_font, TRUE);
        }
    }
    GetClientRect(&m_rcClient);
    CreateMemory();
}

void CBlockPreviewCtrl::CreateMemory() {
    CClientDC dc(this);
    m_dcMemory.CreateCompatibleDC(&dc);
    // The bitmap is at least 1×1, so that a control with an empty client area still gets a bitmap
    // to select and draw into.
    m_bitmap.CreateCompatibleBitmap(&dc, std::max(1, m_rcClient.Width()), std::max(1, m_rcClient.Height()));
    // The bitmap the DC had is kept so that DeleteMemory can select it back before the DC goes.
    m_pOldBitmap = m_dcMemory.SelectObject(&m_bitmap);
}

void CBlockPreviewCtrl::DeleteMemory() {
    if (m_dcMemory.GetSafeHdc()) {
        // Selecting the old bitmap back means m_bitmap is no longer in a DC when it is deleted
        // below.
        if (m_pOldBitmap) m_dcMemory.SelectObject(m_pOldBitmap);
        m_dcMemory.DeleteDC();
    }
    m_pOldBitmap = nullptr;
    m_bitmap.DeleteObject();
}

void CBlockPreviewCtrl::OnSize(UINT type, int cx, int cy) {
    CStatic::OnSize(type, cx, cy);
    GetClientRect(&m_rcClient);
    // The picture is remade at the new size, then fitted and drawn again, because the fit depends
    // on the client size.
    DeleteMemory();
    CreateMemory();
    ComputeFit();
    Redraw();
}

void CBlockPreviewCtrl::OnPaint() {
    CPaintDC dc(this);
    // Painting only copies the memory picture. Drawing happens in Redraw, so a paint never opens
    // the drawing database.
    dc.BitBlt(0, 0, m_rcClient.Width(), m_rcClient.Height(), &m_dcMemory, 0, 0, SRCCOPY);
}

void CBlockPreviewCtrl::SetBlock(AcDbObjectId blockId) {
    if (blockId == m_idBlock) return;
    m_idBlock = blockId;
    // Colour overrides belong to the entities of the old block and are dropped with it.
    m_colors.clear();
    ComputeFit();
    Redraw();
}

void CBlockPreviewCtrl::SetHighlight(AcDbObjectId entityId) {
    if (entityId == m_idHighlight) return;
    m_idHighlight = entityId;
    Redraw();
}

// Only records the colour; it shows from the next Redraw.
void CBlockPreviewCtrl::SetEntityColor(AcDbObjectId entityId, int colorIndex) { m_colors[entityId] = colorIndex; }

void CBlockPreviewCtrl::Redraw() {
    // The picture is drawn only when the memory DC exists, that is, after PreSubclassWindow.
    if (m_dcMemory.GetSafeHdc()) Draw(&m_dcMemory);
    if (GetSafeHwnd()) InvalidateRect(&m_rcClient, TRUE);
}

void CBlockPreviewCtrl::ComputeFit() {
    AcDbBlockTableRecord* block = nullptr;
    // When the block cannot be opened, or below when no entity has extents, the matrices keep
    // their previous fit.
    if (acdbOpenObject(block, m_idBlock, AcDb::kForRead) != Acad::eOk) return;
    AcDbExtents extents;
    bool any = false;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbExtents e;
        if (ent->getGeomExtents(e) == Acad::eOk) {
            extents.addExt(e);
            any = true;
        }
        ent->close();
    }
    block->close();
    if (!any) return;
    double w = extents.maxPoint().x - extents.minPoint().x;
    double h = extents.maxPoint().y - extents.minPoint().y;
    // W and H are the drawable area left inside the margin on each side.
    double W = m_rcClient.Width() - 2.0 * m_nMargin;
    double H = m_rcClient.Height() - 2.0 * m_nMargin;
    // A definition without width and height (a point, nothing drawable) is shown unscaled in the middle.
    double s = 1.0;
    // The scale fits the tighter side. For example, a 200×100 client with margin 10 gives W 180
    // and H 80; extents of 50×40 give h/H 0.5 against w/W about 0.28, so s = H/h = 2 and the
    // drawing becomes 100×80.
    if (w > 0.0 || h > 0.0) s = (w <= 0.0 || (h > 0.0 && h / H > w / W)) ? H / h : W / w;
    // Device y grows downward, so the centre is taken here with a negated y, and ToDevice negates
    // it again: (100, -50) for a 200×100 client comes out as (100, 50).
    AcGePoint3d c(m_rcClient.Width() * 0.5, -m_rcClient.Height() * 0.5, 0.0);
    AcGePoint3d mid((extents.minPoint().x + extents.maxPoint().x) * 0.5,
                    (extents.minPoint().y + extents.maxPoint().y) * 0.5, 0.0);
    m_matMove = AcGeMatrix3d::translation(AcGeVector3d(c.x - mid.x, c.y - mid.y, 0.0));
    // The move brings the middle of the extents onto the client centre; scaling about that same
    // centre then leaves the middle in place.
    m_matScale = AcGeMatrix3d::scaling(s, c);
}

CPoint CBlockPreviewCtrl::ToDevice(const AcGePoint3d& model) const {
    AcGePoint3d q = m_matScale * (m_matMove * model);
    // Coordinates are truncated to whole pixels.
    return CPoint(static_cast<int>(q.x), static_cast<int>(-q.y));
}

void CBlockPreviewCtrl::Draw(CDC* dc) {
    dc->FillSolidRect(&m_rcClient, RGB(0, 0, 0));
    CPen defaultPen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen highlightPen(PS_DASH, 2, RGB(0, 255, 0));
    CPen* oldPen = dc->SelectObject(&defaultPen);
    // The font is selected only when PreSubclassWindow made one; both pen and font are restored at
    // the end.
    CFont* oldFont = m_font.m_hObject ? dc->SelectObject(&m_font) : nullptr;
    // m_nEntity counts the opened entities in block order. DrawReference numbers a reference by
    // it, so the first entity is 1.
    m_nEntity = 0;
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, m_idBlock, AcDb::kForRead) == Acad::eOk) {
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbEntity* ent = nullptr;
            if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk) continue;
            // The highlighted entity ignores both its own colour and any override.
            if (id == m_idHighlight) {
                dc->SelectObject(&highlightPen);
                DrawEntity(dc, ent);
            } else {
                auto pending = m_colors.find(id);
                // An override from SetEntityColor wins over the entity's stored colour index.
                int colorIndex = pending != m_colors.end() ? pending->second : ent->colorIndex();
                CPen pen(PS_SOLID, 1, acedGetRGB(colorIndex));
                dc->SelectObject(&pen);
                DrawEntity(dc, ent);
                // The default pen goes back in before the local pen is destroyed at the end of
                // this block, so no pen is deleted while selected.
                dc->SelectObject(&defaultPen);
            }
            ++m_nEntity;
            ent->close();
        }
        block->close();
    }
    dc->SelectObject(oldPen);
    if (oldFont) dc->SelectObject(oldFont);
}

void CBlockPreviewCtrl::DrawEntity(CDC* dc, const AcDbEntity* ent) {
    // An entity that is neither a reference nor a curve is not drawn, though it still counts in
    // m_nEntity.
    if (const AcDbBlockReference* ref = AcDbBlockReference::cast(ent)) DrawReference(dc, ref);
    else if (const AcDbCurve* curve = AcDbCurve::cast(ent)) DrawCurve(dc, curve);
}

void CBlockPreviewCtrl::DrawReference(CDC* dc, const AcDbBlockReference* ref) {
    AcDbVoidPtrArray parts;
    // Nested references are drawn through their exploded parts, recursively, and each part is
    // deleted after it is drawn.
    if (ref->explode(parts) == Acad::eOk) {
        for (int i = 0; i < parts.length(); ++i) {
            auto* part = static_cast<AcDbEntity*>(parts[i]);
            DrawEntity(dc, part);
            delete part;
        }
    }
    AcDbExtents extents;
    if (ref->getGeomExtents(extents) != Acad::eOk) return;
    AcGePoint3d mid((extents.minPoint().x + extents.maxPoint().x) * 0.5,
                    (extents.minPoint().y + extents.maxPoint().y) * 0.5, 0.0);
    CPoint p = ToDevice(mid);
    // The number is drawn centred on the reference's extents, in grey, on a transparent background
    // so the lines show through.
    CString label = vorn::win::format(L"%d", m_nEntity + 1).c_str();
    CSize size = dc->GetTextExtent(label);
    COLORREF oldColor = dc->SetTextColor(RGB(192, 192, 192));
    int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->TextOut(p.x - size.cx / 2, p.y - size.cy / 2, label);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

void CBlockPreviewCtrl::DrawCurve(CDC* dc, const AcDbCurve* curve) {
    double start = 0.0, end = 0.0;
    if (curve->getStartParam(start) != Acad::eOk || curve->getEndParam(end) != Acad::eOk) return;
    // A curve whose parameter span is no more than 1e-5 is skipped.
    if (end - start <= 1e-5) return;
    // Each curve becomes 32 straight segments, evenly spaced in parameter. The last point uses end
    // itself, so rounding in step cannot leave the curve short.
    double step = (end - start) / 32.0;
    AcGePoint3d point;
    if (curve->getPointAtParam(start, point) != Acad::eOk) return;
    dc->MoveTo(ToDevice(point));
    for (int i = 1; i <= 32; ++i) {
        double t = i == 32 ? end : start + step * i;
        // A point that cannot be evaluated stops the curve, leaving the segments drawn so far.
        if (curve->getPointAtParam(t, point) != Acad::eOk) break;
        dc->LineTo(ToDevice(point));
    }
}
