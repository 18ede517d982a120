// The resource-source guard of the modules.
#include "mkresource.h"

#include <mfc/resources.h>

CMkResourceOverride::CMkResourceOverride(HINSTANCE resources) : m_previous(AfxGetResourceHandle()) {
    AfxSetResourceHandle(resources);
}

CMkResourceOverride::~CMkResourceOverride() { AfxSetResourceHandle(m_previous); }
