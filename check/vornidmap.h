// The check module's data: the valid piece ids of the catalogue file (CVornIdMap) and the map of
// outdated piece ids to their replacements (CVornUpdateMap).
#pragma once

#include <win/types.h>

#include <map>
#include <string>
#include <vector>

// Told before each unit of work: (total count, current index from 0, user data); 0 stops the id
// list's reading (the user asked to), any other result goes on. The id map's reading goes on whatever
// it answers.
typedef int (*VornProgressCallback)(long total, long index, void* userData);

// The longest path a map keeps; a longer one is refused rather than cut.
inline constexpr int kVornMapPathSize = 264;

class CVornIdMap {
public:
    CVornIdMap() = default;
    virtual ~CVornIdMap() = default;

    // Reads the piece ids of the catalogue file; false when the path is too long, the parser is
    // missing, or the file cannot be loaded or does not parse (only that prints a message). Stopped
    // by the progress callback, it gives false and the list is as it was before: never part of a file.
    bool load(const wchar_t* path, VornProgressCallback progress, void* userData);
    // Exact comparison: letter case counts.
    bool contains(const wchar_t* id) const;
    bool isLoaded() const { return m_nLoaded != 0; }
    const std::vector<std::wstring>& ids() const { return m_ids; }

protected:
    bool readXml();

private:
    std::vector<std::wstring> m_ids;
    wchar_t m_szPath[kVornMapPathSize] = {};
    VornProgressCallback m_pProgress = nullptr;
    void* m_pUserData = nullptr;
    int m_nLoaded = 0;
};

class CVornUpdateMap {
public:
    CVornUpdateMap() = default;
    virtual ~CVornUpdateMap() = default;

    // Reads the section "IDMAP" of the profile file; a missing file or section gives an empty map.
    // False only for a path too long to keep.
    bool load(const wchar_t* path, VornProgressCallback progress, void* userData);
    // Exact comparison: letter case counts.
    bool lookup(const wchar_t* oldId, std::wstring& newId) const;
    bool isLoaded() const { return m_nLoaded != 0; }
    size_t size() const { return m_map.size(); }

protected:
    bool readIni();

private:
    std::map<std::wstring, std::wstring> m_map;
    wchar_t m_szPath[kVornMapPathSize] = {};
    VornProgressCallback m_pProgress = nullptr;
    void* m_pUserData = nullptr;
    int m_nLoaded = 0;
};
