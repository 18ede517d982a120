// Reading the valid piece ids from the catalogue file and the id map from its profile file.
#include "vornidmap.h"

#include "shared/vornxml.h"

#include <arx/rx/print.h>

#include <win/profile.h>

#include <algorithm>
#include <cwchar>

namespace {

// Copies the path whole into the member, or refuses it.
bool keep_path(wchar_t (&member)[kVornMapPathSize], const wchar_t* path) {
    if (!path || std::wcslen(path) >= static_cast<size_t>(kVornMapPathSize)) return false;
    std::wcscpy(member, path);
    return true;
}

}  // namespace

bool CVornIdMap::load(const wchar_t* path, VornProgressCallback progress, void* userData) {
    if (!keep_path(m_szPath, path)) {
        m_ids.clear();
        return false;
    }
    m_pProgress = progress;
    m_pUserData = userData;
    return readXml();
}

bool CVornIdMap::contains(const wchar_t* id) const {
    if (!id) return false;
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

bool CVornIdMap::readXml() {
    // The ids are gathered apart and take the list's place only once the file was read to its end,
    // so that a stopped read leaves the list as it was; a failed one leaves it empty.
    std::vector<std::wstring> kept, ids;
    kept.swap(m_ids);
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"MSXML2.DOMDocument", &clsid))) return false;
    CVornComPtr<IXMLDOMDocument> document;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&document))) ||
        !document)
        return false;
    if (FAILED(document->put_async(VARIANT_FALSE))) return false;

    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(m_szPath);
    VARIANT_BOOL parsed = VARIANT_FALSE;
    HRESULT hr = document->load(source, &parsed);
    VariantClear(&source);
    if (FAILED(hr)) return false;
    if (parsed != VARIANT_TRUE) {
        acutPrintf(L"\nERROR: Failed to load XML data.");
        return false;
    }

    CVornComPtr<IXMLDOMNodeList> pieces;
    BSTR name = SysAllocString(L"Piece");
    hr = document->getElementsByTagName(name, &pieces);
    SysFreeString(name);
    long count = 0;
    if (FAILED(hr) || !pieces || FAILED(pieces->get_length(&count))) return false;
    for (long i = 0; i < count; ++i) {
        if (m_pProgress && m_pProgress(count, i, m_pUserData) == 0) {
            m_ids.swap(kept);
            return false;
        }
        CVornComPtr<IXMLDOMNode> element;
        if (FAILED(pieces->get_item(i, &element)) || !element) continue;
        CString id;
        if (GetXmlAttribute(element.Get(), L"Piece", id)) ids.push_back(id.str());
    }
    m_ids.swap(ids);
    m_nLoaded = 1;
    return true;
}

bool CVornUpdateMap::load(const wchar_t* path, VornProgressCallback progress, void* userData) {
    m_map.clear();
    // A refused path leaves the map unloaded, so that every later use refuses it again.
    m_nLoaded = 0;
    if (!keep_path(m_szPath, path)) return false;
    m_pProgress = progress;
    m_pUserData = userData;
    return readIni();
}

bool CVornUpdateMap::lookup(const wchar_t* oldId, std::wstring& newId) const {
    if (!oldId) return false;
    auto it = m_map.find(oldId);
    if (it == m_map.end()) return false;
    newId = it->second;
    return true;
}

bool CVornUpdateMap::readIni() {
    m_map.clear();
    // The section is read once, each line whole: looking values up by key would give keys that
    // differ only in letter case the first one's value.
    std::wstring section(4096, L'\0');
    DWORD length = 0;
    for (;;) {
        length = GetPrivateProfileSectionW(L"IDMAP", section.data(), static_cast<DWORD>(section.size()), m_szPath);
        if (length + 2 < section.size()) break;
        section.resize(section.size() * 2);
    }
    std::vector<std::wstring_view> lines;
    for (size_t at = 0; at < length;) {
        size_t end = section.find(L'\0', at);
        if (end == std::wstring::npos || end > length) end = length;
        if (end > at) lines.emplace_back(section.data() + at, end - at);
        at = end + 1;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (m_pProgress) m_pProgress(static_cast<long>(lines.size()), static_cast<long>(i), m_pUserData);
        size_t eq = lines[i].find(L'=');
        if (eq == std::wstring_view::npos || eq == 0 || eq + 1 == lines[i].size()) continue;
        // The first line of an old id holds, as a look-up by key would find it.
        m_map.emplace(std::wstring(lines[i].substr(0, eq)), std::wstring(lines[i].substr(eq + 1)));
    }
    m_nLoaded = 1;
    return true;
}
