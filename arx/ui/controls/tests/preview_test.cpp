// The block preview control and the bitmap device context, checked on the pixels they paint.
#include "controls_dialog.h"

#include "../bitmapdc.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/extents.h>
#include <arx/db/line.h>
#include <arx/db/open.h>
#include <arx/db/polyline.h>
#include <arx/ge/matrix3d.h>
#include <win/format.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kLabelGrey = RGB(192, 192, 192);

AcDbObjectId make_block(AcDbDatabase& db, const ACHAR* name, const std::vector<AcDbEntity*>& ents,
                        std::vector<AcDbObjectId>* ids = nullptr) {
    AcDbBlockTable* bt = nullptr;
    db.getBlockTable(bt, AcDb::kForWrite);
    auto* b = new AcDbBlockTableRecord;
    b->setName(name);
    AcDbObjectId id;
    bt->add(id, b);
    bt->close();
    for (AcDbEntity* e : ents) {
        AcDbObjectId entityId;
        b->appendAcDbEntity(entityId, e);
        if (ids) ids->push_back(entityId);
        e->close();
    }
    b->close();
    return id;
}

AcDbPolyline* rectangle(double w, double h) {
    auto* pl = new AcDbPolyline;
    pl->addVertexAt(0, {0, 0});
    pl->addVertexAt(1, {w, 0});
    pl->addVertexAt(2, {w, h});
    pl->addVertexAt(3, {0, h});
    pl->setClosed(true);
    return pl;
}

// A piece 200 x 100 and a pattern of four of them, two rows of two, in this order: bottom left,
// bottom right, top left, top right.
struct Pattern {
    AcDbDatabase db;
    AcDbObjectId piece;
    AcDbObjectId pattern;
    std::vector<AcDbObjectId> refs;
    Pattern() {
        piece = make_block(db, L"kamen", {rectangle(200, 100)});
        pattern = make_block(db, L"vzor",
                             {new AcDbBlockReference({0, 0, 0}, piece), new AcDbBlockReference({200, 0, 0}, piece),
                              new AcDbBlockReference({0, 100, 0}, piece), new AcDbBlockReference({200, 100, 0}, piece)},
                             &refs);
    }
};

void resize(CWnd& control, int cx, int cy) { control.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER); }

CSize picture_size(HBITMAP bitmap) {
    BITMAP bm{};
    GetObjectW(bitmap, sizeof(bm), &bm);
    return {bm.bmWidth, bm.bmHeight};
}

// The columns and rows that hold anything but black.
CRect painted_box(const Pixels& px) {
    CRect box(px.width, px.height, -1, -1);
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (px.at(x, y) != kBlack) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x);
                box.bottom = std::max<int>(box.bottom, y);
            }
    return box;
}

int count_colour(const Pixels& px, COLORREF colour, const CRect& area) {
    int n = 0;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            if (px.at(x, y) == colour) ++n;
    return n;
}

}  // namespace

TEST(BitmapDC, PaintsIntoItsOwnBitmapAndHandsItOutOnce) {
    CBitmap* bitmap = nullptr;
    {
        CBitmapDC dc(CRect(0, 0, 12, 8), RGB(255, 0, 255));
        EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 255));
        EXPECT_EQ(dc.GetPixel(11, 7), RGB(255, 0, 255));
        dc.FillSolidRect(2, 2, 3, 3, RGB(0, 0, 200));
        bitmap = dc.Close();
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(dc.Close(), nullptr);
    }
    // The device context was closed, so its end left the handed-out bitmap alone.
    auto handle = static_cast<HBITMAP>(bitmap->m_hObject);
    EXPECT_EQ(picture_size(handle), CSize(12, 8));
    Pixels px = read_pixels(handle);
    EXPECT_EQ(px.at(3, 3), RGB(0, 0, 200));
    EXPECT_EQ(px.at(6, 6), RGB(255, 0, 255));
    delete bitmap;
}

TEST(BlockPreview, ADefinitionTwiceAsWideAsHighFillsTheWidthLessTheMargins) {
    AcDbDatabase db;
    // An L: the bottom edge and the left edge of a 200 x 100 frame.
    AcDbObjectId ell = make_block(db, L"el", {new AcDbLine({0, 0, 0}, {200, 0, 0}), new AcDbLine({0, 0, 0}, {0, 100, 0})});
    with_controls_dialog([&](CControlsDialog& d) {
        CRect client;
        d.m_preview.GetClientRect(&client);
        ASSERT_EQ(client.Size(), CSize(78, 78));
        d.m_preview.SetBlock(ell);
        HBITMAP picture = d.m_preview.GetPicture();
        ASSERT_EQ(picture_size(picture), CSize(78, 78));
        Pixels px = read_pixels(picture);
        CRect box = painted_box(px);
        EXPECT_EQ(box.left, 10);
        EXPECT_NEAR(box.right, 68, 1);
        // Middle in the middle: 58 pixels wide, 29 high around row 39.
        EXPECT_NEAR(box.top, 24, 1);
        EXPECT_NEAR(box.bottom, 53, 1);
        // Y grows upwards: the bottom edge is drawn low, the left edge on the left, both white
        // (an entity by layer is drawn in the white of colour 7).
        EXPECT_EQ(px.at(39, box.bottom), kWhite);
        EXPECT_EQ(px.at(39, box.top), kBlack);
        EXPECT_EQ(px.at(10, 39), kWhite);
        EXPECT_EQ(px.at(box.right, 39), kBlack);
    });
}

TEST(BlockPreview, ResizingRebuildsThePictureAtTheNewSize) {
    Pattern p;
    with_controls_dialog([&](CControlsDialog& d) {
        d.m_preview.SetBlock(p.pattern);
        resize(d.m_preview, 240, 120);
        HBITMAP picture = d.m_preview.GetPicture();
        ASSERT_EQ(picture_size(picture), CSize(240, 120));
        // 400 x 200 in 220 x 100 pixels: the height decides, 200 pixels wide around column 120.
        CRect box = painted_box(read_pixels(picture));
        EXPECT_EQ(box.top, 10);
        EXPECT_NEAR(box.bottom, 110, 1);
        EXPECT_NEAR(box.left, 20, 1);
        EXPECT_NEAR(box.right, 220, 1);
    });
}

// Each reference carries the number of its place in the definition, in light grey at its middle:
// the label pixels are those that the same text, drawn at the same point, gives.
TEST(BlockPreview, ReferencesAreNumberedInTheirOrderInTheDefinition) {
    Pattern p;
    with_controls_dialog([&](CControlsDialog& d) {
        resize(d.m_preview, 240, 240);
        d.m_preview.SetBlock(p.pattern);
        Pixels px = read_pixels(d.m_preview.GetPicture());
        // The fit of the control: 400 x 200 into 220 x 220 pixels, the width decides.
        AcGePoint3d c(120, -120, 0);
        AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(c.x - 200, c.y - 100, 0));
        AcGeMatrix3d scale = AcGeMatrix3d::scaling(220.0 / 400.0, c);
        const AcGePoint3d middles[] = {{100, 50, 0}, {300, 50, 0}, {100, 150, 0}, {300, 150, 0}};
        for (int i = 0; i < 4; ++i) {
            AcGePoint3d q = scale * (move * middles[i]);
            CPoint at(static_cast<int>(q.x), static_cast<int>(-q.y));
            CString label = vorn::win::format(L"%d", i + 1).c_str();
            CBitmapDC expected(CRect(0, 0, 240, 240), kBlack);
            CFont* old = expected.SelectObject(d.m_preview.GetFont());
            CSize size = expected.GetTextExtent(label);
            expected.SetTextColor(kLabelGrey);
            expected.SetBkMode(TRANSPARENT);
            expected.TextOut(at.x - size.cx / 2, at.y - size.cy / 2, label);
            expected.SelectObject(old);
            int differing = 0, lit = 0;
            for (int y = at.y - 12; y <= at.y + 12; ++y)
                for (int x = at.x - 12; x <= at.x + 12; ++x) {
                    COLORREF want = expected.GetPixel(x, y);
                    if (want != kBlack) ++lit;
                    if (px.at(x, y) != want) ++differing;
                }
            EXPECT_GT(lit, 0) << i;
            EXPECT_EQ(differing, 0) << "label " << i + 1;
        }
    });
}

TEST(BlockPreview, TheHighlightedPieceIsDashedGreenAndTheSameHighlightDrawsNothingNew) {
    Pattern p;
    with_controls_dialog([&](CControlsDialog& d) {
        resize(d.m_preview, 240, 240);
        d.m_preview.SetBlock(p.pattern);
        d.m_preview.SetHighlight(p.refs[1]);
        HBITMAP picture = d.m_preview.GetPicture();
        Pixels px = read_pixels(picture);
        // Piece 2 (bottom right) lies in columns 120..230 and rows 120..175; piece 1 left of it.
        CRect second(122, 118, 228, 177), first(12, 118, 118, 177);
        EXPECT_GT(count_colour(px, kGreen, second), 0);
        EXPECT_EQ(count_colour(px, kGreen, first), 0);
        EXPECT_GT(count_colour(px, kWhite, first), 0);
        // Dashed: the bottom edge has gaps; two pixels wide: two neighbouring rows carry it.
        int bottom = 0, rows = 0;
        for (int y = 160; y < 180; ++y) {
            int n = count_colour(px, kGreen, CRect(150, y, 200, y));
            if (n > 0) ++rows;
            bottom = std::max(bottom, n);
        }
        EXPECT_GT(bottom, 0);
        EXPECT_LT(bottom, 51);
        EXPECT_GE(rows, 2);

        // The drawing changes behind the control's back: the same highlight again draws nothing,
        // a new one draws the changed colour.
        {
            AcDbBlockReference* ref = nullptr;
            ASSERT_EQ(acdbOpenObject(ref, p.refs[0], AcDb::kForWrite), Acad::eOk);
            ref->setColorIndex(1);
            ref->close();
        }
        d.m_preview.SetHighlight(p.refs[1]);
        EXPECT_EQ(count_colour(read_pixels(picture), kRed, first), 0);
        d.m_preview.SetHighlight(AcDbObjectId());
        px = read_pixels(picture);
        EXPECT_GT(count_colour(px, kRed, first), 0);
        EXPECT_EQ(count_colour(px, kGreen, second), 0);
    });
}

TEST(BlockPreview, ADefinitionWithoutEntitiesLeavesTheControlBlack) {
    AcDbDatabase db;
    AcDbObjectId empty = make_block(db, L"prazdny", {});
    with_controls_dialog([&](CControlsDialog& d) {
        d.m_preview.SetBlock(empty);
        CRect box = painted_box(read_pixels(d.m_preview.GetPicture()));
        EXPECT_TRUE(box.right < 0) << box.left << "," << box.top;
    });
}
