// CImageCache: the key is the file name without its extension; misses are searched again next time.
#include "thumbnailcache.h"

void CImageCache::addFolder(const CString& folder) {
    CString text = folder;
    // The separator is added here so that getImage can build a path by plain concatenation.
    if (text.IsEmpty() || text[text.GetLength() - 1] != L'\\') text += L'\\';
    m_folders.push_back(text);
}

void CImageCache::setImageList(HIMAGELIST list, int defaultIndex) {
    m_hImageList = list;
    m_nDefault = defaultIndex;
}

int CImageCache::getImage(const CString& fileName) {
    int dot = fileName.ReverseFind(L'.');
    // Only the last extension is dropped: "a.b.bmp" is keyed "a.b", and names that differ only in
    // extension share one entry.
    CString key = dot >= 0 ? fileName.Left(dot) : fileName;
    if (auto it = m_names.find(key); it != m_names.end()) return it->second;
    // Without a list nothing is loaded or cached.
    if (!m_hImageList) return m_nDefault;
    for (const CString& folder : m_folders) {
        CString path = folder + fileName;
        auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        if (!bitmap) continue;
        // The list keeps its own copy, so the loaded bitmap is deleted at once.
        int index = ImageList_AddMasked(m_hImageList, bitmap, m_clrMask);
        DeleteObject(bitmap);
        if (index < 0) continue;
        // Only hits are cached; folders are tried in the order they were added.
        m_names[key] = index;
        return index;
    }
    return m_nDefault;
}

CImageCache& VornThumbnailCache() {
    // Built on the first call.
    static CImageCache cache(RGB(255, 0, 255));
    return cache;
}
