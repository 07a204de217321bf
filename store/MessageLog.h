// The messages a table object collects while it applies update files: the
// texts in the order added, and how many were added since the count was last
// reset (each opening of an update file resets it; the texts stay).
#ifndef TARVEL_STORE_MESSAGELOG_H
#define TARVEL_STORE_MESSAGELOG_H

#include <cstdarg>
#include <cstdint>

#include "platform/CStringList.h"
#include "tarvel/CString.h"

namespace store {

class MessageLog {
  public:
    // Appends a copy of text and counts it.
    void Add(const CString& text);
    // Add with the text printf-formatted from format and the rest.
    void AddF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AddV(const char* format, va_list args);

    const CStringList& Messages() const { return m_messages; }
    int32_t Count() const { return m_messageCount; }
    void ResetCount() { m_messageCount = 0; }

    // A point of the log that Rewind returns to.
    struct Mark {
        int listed;
        int32_t counted;
    };
    Mark Here() const { return {m_messages.GetCount(), m_messageCount}; }
    // Drops every message added after mark and gives the count back its
    // value there.
    void Rewind(const Mark& mark);

  private:
    CStringList m_messages{10};
    int32_t m_messageCount = 0;
};

}  // namespace store

#endif
