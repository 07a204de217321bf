// CStringList: an ordered list of texts.
#ifndef TARVEL_PLATFORM_CSTRINGLIST_H
#define TARVEL_PLATFORM_CSTRINGLIST_H

#include <list>

#include "tarvel/CObject.h"
#include "tarvel/CString.h"

class CStringList : public CObject {
  public:
    // blockSize is accepted only so that callers can pass it; std::list allocates per element, so
    // it is ignored.
    explicit CStringList(int blockSize = 10) { (void)blockSize; }
    void AddTail(const CString& text) { m_items.push_back(text); }
    void AddHead(const CString& text) { m_items.push_front(text); }
    // RemoveHead and RemoveTail, like GetHead and GetTail, require a non-empty list, since front()
    // and back() of an empty std::list are undefined; check IsEmpty or GetCount first.
    CString RemoveHead() {
        CString head = m_items.front();
        m_items.pop_front();
        return head;
    }
    CString RemoveTail() {
        CString tail = m_items.back();
        m_items.pop_back();
        return tail;
    }
    void RemoveAll() { m_items.clear(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    const CString& GetHead() const { return m_items.front(); }
    const CString& GetTail() const { return m_items.back(); }
    // begin and end give const iterators, so a range-for over the list reads the texts in order
    // but cannot change them.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

  private:
    std::list<CString> m_items;
};

#endif
