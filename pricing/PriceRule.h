// The price rules that recur across the pricing methods: a price from a cost
// by a method letter, and rounding to whole cents. Each rule is a template so
// that a method that prices in single precision (a quote) and one that prices
// in double precision use the same formula in their own precision.
#ifndef TARVEL_PRICING_PRICERULE_H
#define TARVEL_PRICING_PRICERULE_H

#include <cmath>
#include <cstdint>

namespace pricing {

// The divisor that stands in for a margin of 100 % or more: 0.0001 held in
// single precision (as a double 9.999999747378752e-05).
inline constexpr float kFloorDivisor = 0.0001f;

// Whole cents, half up: the whole part, cut toward zero, of value x 100 + 0.5,
// divided by 100. Values of any size are cut without overflow.
template <class T>
T Cents(T value) {
    return std::trunc(value * T(100) + T(0.5)) / T(100);
}

// Amount added to the cost (method letter C).
template <class T>
T AmountPrice(T cost, T amount) {
    return cost + amount;
}

// Markup percentage on the cost: (markup / 100 + 1) x cost.
template <class T>
T MarkupPrice(T cost, T markup) {
    return (markup / T(100) + T(1)) * cost;
}

// Margin percentage on the price: cost / (1 - margin / 100); a margin of 100
// or more divides by the floor divisor instead, so the price is large and
// finite.
template <class T>
T FlooredMarginPrice(T cost, T margin) {
    return margin < T(100) ? cost / (T(1) - margin / T(100)) : cost / T(kFloorDivisor);
}

// What a matrix margin (method letter M) of 100 or more gives.
enum class HighMatrixMargin : uint8_t {
    // cost / (1 - value / 100): 0 for exactly 100, a negative price above,
    // as the matrix holds it (MatrixPrice, and the matrix prices of
    // contracts and quotes).
    kAsComputed,
    // 0 for every margin of 100 or more (the Matrix step of the default
    // price sequence, the price selection dialog).
    kZero,
};

// The price a matrix column gives with its method letter: C the value added
// to the cost; M a margin on the price, 0 when 1 - value / 100 is exactly 0,
// and a margin of 100 or more as highMargin says; any other letter a markup
// on the cost, 0 when value / 100 + 1 is exactly 0.
template <class T>
T MatrixColumnPrice(char method, T value, T cost,
                    HighMatrixMargin highMargin = HighMatrixMargin::kAsComputed) {
    if (method == 'C') return AmountPrice(cost, value);
    if (method == 'M') {
        if (highMargin == HighMatrixMargin::kZero && value >= T(100)) return T(0);
        T divisor = T(1) - value / T(100);
        return divisor == T(0) ? T(0) : cost / divisor;
    }
    T factor = value / T(100) + T(1);
    return factor == T(0) ? T(0) : factor * cost;
}

}  // namespace pricing

#endif
