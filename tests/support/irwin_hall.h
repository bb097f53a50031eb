// The share of the program's Gaussian draws within a half-widths: the
// program's Gaussian is a sum of 12 uniform numbers on (0, 1) minus 6, whose
// distribution is the Irwin-Hall one, F(s) = 1/12! sum_k (-1)^k C(12, k)
// (s - k)^12 over k = 0..floor(s) (J. O. Irwin, Biometrika 19 (1927) 225;
// P. Hall, ibid. 240).
#pragma once

#include <cmath>

// P(|S - 6| <= a) for S the sum of 12 uniform numbers.
inline double IrwinHallShare(double a)
{
    auto F = [](double s) {
        double sum = 0, binomial = 1, factorial = 1;
        for (int k = 1; k <= 12; ++k) factorial *= k;
        for (int k = 0; k <= 12 && k <= s; ++k) {
            sum += (k % 2 ? -1 : 1) * binomial * std::pow(s - k, 12);
            binomial = binomial * (12 - k) / (k + 1);
        }
        return sum / factorial;
    };
    return F(6 + a) - F(6 - a);
}
