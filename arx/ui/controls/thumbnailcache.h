// CImageCache: thumbnails of catalogue items loaded once from the thumbnail folders into an image list.
#pragma once

#include <mfc/mfc.h>

#include <map>
#include <vector>

class CImageCache {
public:
    explicit CImageCache(COLORREF mask = RGB(255, 0, 255)) : m_clrMask(mask) {}
    virtual ~CImageCache() = default;

    // Appends a search folder; a trailing backslash is added when missing.
    void addFolder(const CString& folder);
    // Where bitmaps go (the caller's list) and what a miss returns.
    void setImageList(HIMAGELIST list, int defaultIndex);
    // The list index of the file's bitmap (name with extension); the default index when no folder has it.
    int getImage(const CString& fileName);

private:
    std::vector<CString> m_folders;
    std::map<CString, int> m_names;
    HIMAGELIST m_hImageList = nullptr;
    COLORREF m_clrMask;
    int m_nDefault = 0;
};

// The module's one cache, shared by every catalogue dialog.
CImageCache& VornThumbnailCache();
