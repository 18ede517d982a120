// CVornColorCombo: 113 framed swatches, image i for colour id i + 1, and items kept in collation order.
#include "colorcombo.h"

#include "bitmapdc.h"

#include "../service/vorncolors.h"

#include <arx/ed/color.h>

namespace {
// Swatches are 12 pixels square, and kMask is the colour the image list treats as transparent.
constexpr int kSwatch = 12;
constexpr COLORREF kMask = RGB(255, 0, 255);
}  // namespace

CVornColorCombo::~CVornColorCombo() { m_images.DeleteImageList(); }

void CVornColorCombo::PreSubclassWindow() {
    m_images.Create(kSwatch, kSwatch, ILC_COLOR8 | ILC_MASK, static_cast<int>(kVornColorCount), 0);
    // Image id − 1 is the swatch for colour id, which AddColor relies on when it sets iImage.
    for (DWORD id = 1; id <= kVornColorCount; ++id) {
        CRect square(0, 0, kSwatch, kSwatch);
        CBitmapDC dc(square, kMask);
        dc.FillSolidRect(&square, RGB(0, 0, 0));
        CRect inner = square;
        // Each swatch is a one-pixel black frame around the drawing colour that the id maps to.
        inner.DeflateRect(1, 1);
        dc.FillSolidRect(&inner, acedGetRGB(vorn::ui::color_to_aci(id)));
        CBitmap* bitmap = dc.Close();
        m_images.Add(bitmap, kMask);
        // The image list holds its own copy of the image, so the bitmap is deleted once it has
        // been added.
        delete bitmap;
    }
    SetImageList(&m_images);
    CComboBoxEx::PreSubclassWindow();
}

int CVornColorCombo::AddColor(DWORD colorId) {
    CString text = ColorNameFromId(colorId);
    int count = GetCount();
    int position = count;
    // The new item goes before the first item whose name collates at or after it, or last when
    // there is none. With items A and C, adding B stops at C, so it lands at index 1.
    for (int i = 0; i < count; ++i) {
        CString existing;
        GetLBText(i, existing);
        if (existing.Collate(text) >= 0) {
            position = i;
            break;
        }
    }
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = position;
    item.pszText = const_cast<LPWSTR>(text.GetString());
    item.iImage = static_cast<int>(colorId) - 1;
    item.iSelectedImage = static_cast<int>(colorId) - 1;
    return InsertItem(&item);
}

DWORD CVornColorCombo::GetSelectedColor(int index) {
    // The index only gates the call. The id comes from the text of the current selection, mapped
    // back by name.
    if (index < 0 || index >= GetCount()) return 0;
    int selected = GetCurSel();
    if (selected < 0) return 0;
    CString text;
    GetLBText(selected, text);
    return ColorIdFromName(text);
}
