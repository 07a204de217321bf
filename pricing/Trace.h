// Trace: the explanation of one pricing call. A pricing function that is
// handed a Trace notes what it looked at (the key it searched, whether the
// record was there, the value it took, the cost it chose, the price it
// reached) and why it yielded or passed; without one (the null default)
// nothing is formatted and nothing is written. The notes come from the very
// code that prices, so an explanation never differs from the price.
#ifndef TARVEL_PRICING_TRACE_H
#define TARVEL_PRICING_TRACE_H

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace pricing {

class Trace {
  public:
    virtual ~Trace() = default;

    // Formats one note (printf rules) and hands it to Write.
    void Note(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        char buffer[256];
        int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        if (n < 0) return;
        if (static_cast<size_t>(n) < sizeof buffer) {
            Write(std::string_view(buffer, static_cast<size_t>(n)));
            return;
        }
        std::string text(static_cast<size_t>(n), '\0');
        va_start(args, format);
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        va_end(args);
        Write(text);
    }

  protected:
    // Receives one finished note, without a line end.
    virtual void Write(std::string_view note) = 0;
};

}  // namespace pricing

#endif
