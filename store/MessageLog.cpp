/*
 * Appends texts to the log and counts each one, and trims the log back to a mark by dropping later
 * texts and restoring the saved count.
 */
#include "store/MessageLog.h"

namespace store {

void MessageLog::Add(const CString& text) {
    m_messages.AddTail(text);
    ++m_messageCount;
}

void MessageLog::AddV(const char* format, va_list args) {
    CString text;
    text.FormatV(format, args);
    Add(text);
}

void MessageLog::AddF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AddV(format, args);
    va_end(args);
}

void MessageLog::Rewind(const Mark& mark) {
    while (m_messages.GetCount() > mark.listed) m_messages.RemoveTail();
    // The count is restored rather than recomputed, because ResetCount may have zeroed it while
    // older texts stayed.
    m_messageCount = mark.counted;
}

}  // namespace store
