#include "pricing/MethodCode.h"

namespace pricing {

std::string MarkAllowance(std::string_view code) {
    std::string marked(code);
    if (marked.size() == 2) return marked + "AL";
    if (marked.size() >= 4 && marked[2] == ' ' && marked[3] == ' ') marked.replace(2, 2, "AL");
    return marked;
}

void WriteMethodCode(char (&field)[5], std::string_view code) {
    for (size_t i = 0; i < sizeof field; ++i) field[i] = i < 4 && i < code.size() ? code[i] : '\0';
}

}  // namespace pricing
