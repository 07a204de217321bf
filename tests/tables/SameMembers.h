// Readers that fill a part of a record (the pricing terms of a customer, an
// item, a chain): the members they fill must be what the whole read gives.
#ifndef TARVEL_TESTS_TABLES_SAMEMEMBERS_H
#define TARVEL_TESTS_TABLES_SAMEMEMBERS_H

#include <gtest/gtest.h>

namespace tarvel_test {

// Expects part and whole equal in each of the given members (the n-th
// member listed is named in a failure).
template <class R, class... M>
void ExpectSameMembers(const R& part, const R& whole, M R::*... members) {
    int n = 0;
    (
        [&] {
            ++n;
            EXPECT_EQ(part.*members, whole.*members) << "member " << n << " of the list";
        }(),
        ...);
}

}  // namespace tarvel_test

#endif
