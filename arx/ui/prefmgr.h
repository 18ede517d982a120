// AcVornPrefMgr: the preference service; it holds one value that nothing reads.
#pragma once

#include <arx/rx/service.h>

class AcVornPrefMgr : public AcRxService {
    ACRX_DECLARE_MEMBERS(AcVornPrefMgr);

    AcVornPrefMgr() = default;

private:
    double m_dValue = 0.0;
};
