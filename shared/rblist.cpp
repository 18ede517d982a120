// CRbList: a result-buffer chain with its tail kept for appending.
#include "shared/rblist.h"

#include <arx/ed/ads.h>

namespace {

resbuf* last_of(resbuf* chain)
{
    while (chain && chain->rbnext)
        chain = chain->rbnext;
    return chain;
}

} // namespace

// The tail is found by walking the given chain, so a null chain leaves both ends null.
CRbList::CRbList(resbuf* chain) : m_pHead(chain), m_pTail(last_of(chain)) {}

CRbList::~CRbList()
{
    release();
}

void CRbList::append(resbuf* chain)
{
    if (!chain)
        return;
    if (!m_pHead)
        m_pHead = chain;
    else
        m_pTail->rbnext = chain;
    // Only the appended part is walked to find the new tail, so appending a three-buffer chain
    // takes three steps however long the list already is.
    m_pTail = last_of(chain);
}

int CRbList::count() const
{
    int n = 0;
    for (resbuf* rb = m_pHead; rb; rb = rb->rbnext)
        ++n;
    return n;
}

int CRbList::release()
{
    // acutRelRb frees every buffer linked after the head as well.
    if (m_pHead)
        acutRelRb(m_pHead);
    m_pHead = nullptr;
    m_pTail = nullptr;
    return 0;
}
