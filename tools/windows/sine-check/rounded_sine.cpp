#include "rounded_sine.h"

#include <cmath>

namespace {

// A value as the unevaluated sum hi + lo, |lo| at most half an ulp of hi.
struct Double2 {
    double hi;
    double lo;
};

// Knuth's two-sum: a + b exactly, whatever their sizes.
Double2 twoSum(double a, double b) {
    double s = a + b;
    double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b|.
Double2 quickTwoSum(double a, double b) {
    double s = a + b;
    return {s, b - (s - a)};
}

// Dekker's product: a * b exactly, with no fused multiply-add, so every host
// rounds the same way. 2^27 + 1 splits a double into two 26-bit halves.
Double2 twoProduct(double a, double b) {
    constexpr double kSplitter = 134217729.0;
    double p = a * b;
    double ta = kSplitter * a, tb = kSplitter * b;
    double ah = ta - (ta - a), bh = tb - (tb - b);
    double al = a - ah, bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Double2 add(Double2 a, Double2 b) {
    Double2 s = twoSum(a.hi, b.hi);
    Double2 t = twoSum(a.lo, b.lo);
    s = quickTwoSum(s.hi, s.lo + t.hi);
    return quickTwoSum(s.hi, s.lo + t.lo);
}

Double2 multiply(Double2 a, Double2 b) {
    Double2 p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// pi/2 in four parts; the first three hold 33 bits each, and the sum is
// within 2^-160 of pi/2.
constexpr double kHalfPi[4] = {0x1.921fb54400000p+0, 0x1.0b4611a600000p-34, 0x1.3198a2e000000p-69,
                               0x1.b839a252049c1p-104};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// Taylor coefficients in double-double, index k: (-1)^k / (2k+1)! for the
// sine, (-1)^k / (2k)! for the cosine. Fourteen terms leave less than 2^-100
// of error for |r| up to pi/4 and a little over.
constexpr int kTerms = 14;
constexpr Double2 kSineTerms[kTerms] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},
};
constexpr Double2 kCosineTerms[kTerms] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.0000000000000p-1, 0x0.0p+0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
};

// The series in z = r * r, by Horner's rule.
Double2 series(const Double2 (&terms)[kTerms], Double2 z) {
    Double2 sum = terms[kTerms - 1];
    for (int k = kTerms - 2; k >= 0; --k)
        sum = add(multiply(sum, z), terms[k]);
    return sum;
}

} // namespace

double roundedSine(double x) {
    // Odd: the sine of |x|, its sign put back at the end.
    double a = std::fabs(x);
    if (!(a < 0x1p30))
        return std::sin(x); // beyond the program's angles, and NaN or infinity
    // a = quarter * pi/2 + r, |r| about pi/4 at most.
    double quarter = std::floor(a * kTwoOverPi + 0.5);
    Double2 r = {a, 0.0};
    for (double part : kHalfPi) {
        Double2 p = twoProduct(quarter, part);
        r = add(r, {-p.hi, -p.lo});
    }
    Double2 z = multiply(r, r);
    Double2 value;
    int q = static_cast<int>(std::fmod(quarter, 4.0));
    if (q % 2 == 0)
        value = multiply(series(kSineTerms, z), r);
    else
        value = series(kCosineTerms, z);
    double result = value.hi + value.lo;
    if (q >= 2)
        result = -result;
    return x < 0 ? -result : result;
}
