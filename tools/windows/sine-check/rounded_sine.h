// A sine evaluated in double-double arithmetic with nothing but IEEE
// additions and multiplications (Dekker's product, no fused multiply-add),
// then rounded once: the correctly rounded sine wherever the result is not
// within about 2^-100 of a rounding boundary, the same bits on every host.
// Kept here as the measured candidate: it is not glibc's sin (see main.cpp).
#pragma once

// sin(x) for |x| below 2^30; larger angles lose accuracy in the reduction.
double roundedSine(double x);
