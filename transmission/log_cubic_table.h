// A positive function of a positive variable that is smooth over a range,
// tabulated at points evenly spaced in the logarithm of the variable and read
// by a four-point (cubic Lagrange) interpolation of the logarithm of the
// function: power laws and their slow bends come back almost exactly. Used
// where the same smooth quantity is asked for at many values by the
// fragments of one set-up; the caller computes exactly outside the range.
#pragma once

#include "core/distributions/math_helpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

class LogCubicTable
{
public:
    // Tabulates f at intervals + 1 points over [lo, hi] (0 < lo < hi,
    // intervals >= 3); false (and nothing covered) when f is not positive
    // and finite at every point. With a tolerance, f is also computed in the
    // middle of every interval, and the table is dropped (false) when the
    // interpolation misses it there by more than that relative amount.
    template <class F>
    bool Build(double lo, double hi, int intervals, F f, double tolerance = 0)
    {
        values_.clear();
        lo_ = hi_ = 0;
        if (!(lo > 0 && hi > lo) || intervals < 3) return false;
        u0_ = std::log(lo);
        du_ = (std::log(hi) - u0_) / intervals;
        values_.resize(size_t(intervals) + 1);
        for (int i = 0; i <= intervals; ++i) {
            const double x = i == 0 ? lo : i == intervals ? hi : std::exp(u0_ + i * du_);
            const double y = f(x);
            if (!(y > 0) || !std::isfinite(y)) {
                values_.clear();
                return false;
            }
            values_[size_t(i)] = std::log(y);
        }
        lo_ = lo;
        hi_ = hi;
        if (tolerance > 0)
            for (int i = 0; i < intervals; ++i) {
                const double x = std::exp(u0_ + (i + 0.5) * du_);
                const double y = f(x);
                if (!(std::fabs((*this)(x) / y - 1) <= tolerance)) {
                    values_.clear();
                    lo_ = hi_ = 0;
                    return false;
                }
            }
        return true;
    }
    bool Covers(double x) const { return !values_.empty() && x >= lo_ && x <= hi_; }
    // The interpolated value at x; only for x that Covers.
    double operator()(double x) const
    {
        const int last = static_cast<int>(values_.size()) - 1;
        const double s = (std::log(x) - u0_) / du_;
        const int i = std::clamp(static_cast<int>(std::floor(s)), 1, last - 2); // points i - 1 .. i + 2
        return std::exp(CubicThroughNodes(&values_[size_t(i) - 1], s - i));
    }

private:
    double lo_ = 0, hi_ = 0, u0_ = 0, du_ = 1;
    std::vector<double> values_;
};
