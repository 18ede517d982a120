// CRbList: the owner of one chain of host result buffers (a selection filter, for example).
#pragma once

struct resbuf;

class CRbList {
public:
    CRbList() = default;
    // Takes over the chain.
    explicit CRbList(resbuf* chain);
    virtual ~CRbList();

    CRbList(const CRbList&) = delete;
    CRbList& operator=(const CRbList&) = delete;

    // Links the buffer or chain after the last buffer and takes it over.
    void append(resbuf* chain);
    resbuf* head() const { return m_pHead; }
    int count() const;
    // Releases the chain and leaves the list empty; 0.
    int release();

private:
    resbuf* m_pHead = nullptr;
    resbuf* m_pTail = nullptr;
};
