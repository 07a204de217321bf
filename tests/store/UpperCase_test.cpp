// Upper-casing a text at a time gives what std::toupper gives for every
// byte, in the C locale and in a single-byte locale that upper-cases more.
#include "store/UpperCase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>

namespace {

void ExpectToupperOfEveryByte(const char* localeName) {
    const store::UpperCase upper;
    std::string all;
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(static_cast<unsigned char>(upper(static_cast<char>(c))), std::toupper(c))
            << localeName << " byte " << c;
        all += static_cast<char>(c);
    }
    upper.Apply(all.data(), all.size());
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(static_cast<unsigned char>(all[static_cast<size_t>(c)]), std::toupper(c))
            << localeName << " byte " << c;
}

TEST(UpperCase, MatchesToupperInTheLocaleInForce) {
    ExpectToupperOfEveryByte("C");
    // Where a Latin-1 locale is installed, bytes above 127 change too.
    for (const char* name : {"de_DE.ISO-8859-1", "en_US.ISO-8859-1", "tr_TR.ISO-8859-9"}) {
        if (!std::setlocale(LC_CTYPE, name)) continue;
        ExpectToupperOfEveryByte(name);
    }
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
