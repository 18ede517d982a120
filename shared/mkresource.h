// The two resource handles a module switches between (kept by its DLL entry), and a guard that switches.
#pragma once

#include <win/types.h>

// The class library's resource handle when the module was attached (the host's resources).
HINSTANCE MkDefaultResourceHandle();
// The module's own resources.
HINSTANCE MkModuleResourceHandle();

// Makes a resource source current for its lifetime and gives the previous one back on every way out.
class CMkResourceOverride {
public:
    explicit CMkResourceOverride(HINSTANCE resources);
    ~CMkResourceOverride();
    CMkResourceOverride(const CMkResourceOverride&) = delete;
    CMkResourceOverride& operator=(const CMkResourceOverride&) = delete;

private:
    HINSTANCE m_previous;
};
