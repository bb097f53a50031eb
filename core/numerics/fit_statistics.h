// The goodness-of-fit numbers of measured cross sections against a model,
// with a caption: the nuclei compared on a local line and in the whole set,
// their chi-square sums and their mean absolute log10 differences. The
// cross-section fit fills it and transforms it in place; the plot window
// keeps one per sub-plot.
#pragma once

#include <QString>
#include <cstdint>

struct FitStatistics
{
    int32_t nLocal = 0;
    int32_t nTotal = 0;
    double chi2Local = 0;
    double chi2Total = 0;
    double logDifLocal = 0;
    double logDifTotal = 0;
    QString title;

    // A null title keeps the present one; the text is Latin-1.
    void Set(const char *title, int nLocal, int nTotal, double chi2Local, double chi2Total, double logDifLocal,
             double logDifTotal);
    // Copies everything (an empty source title empties ours); returns a copy.
    FitStatistics CopyFrom(const FitStatistics &source);
};
