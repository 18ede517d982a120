// CVornColorCombo: the catalogue colours by their Czech names, each with a swatch of its drawing colour.
#pragma once

#include <mfc/mfc.h>

class CVornColorCombo : public CComboBoxEx {
public:
    ~CVornColorCombo() override;

    // Inserts the colour in name order; its index in the list.
    int AddColor(DWORD colorId);
    // The colour id of the selected item (index as read from the control); 0 without one.
    DWORD GetSelectedColor(int index);

protected:
    void PreSubclassWindow() override;

private:
    CImageList m_images;
};
