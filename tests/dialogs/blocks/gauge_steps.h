// The steps a plot window's progress bar takes while a calculation works on
// it, against the percentages a calculation of n points should show.
#pragma once

#include "plot/tgraph.h"

#include <QProgressBar>

#include <algorithm>
#include <vector>

namespace gauge_steps {

// Without repeats and without a leading 0.
inline std::vector<int> Distinct(std::vector<int> values)
{
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (!values.empty() && values.front() == 0) values.erase(values.begin());
    return values;
}

// The values the progress bar of a fresh plot window takes while `run`
// works on that window.
template <class Run> std::vector<int> Seen(Run run)
{
    TGraph graph(nullptr, 1, 1);
    graph.ShowProgress();
    std::vector<int> seen;
    QObject::connect(graph.gauge.findChild<QProgressBar *>(), &QProgressBar::valueChanged,
                     [&seen](int v) { seen.push_back(v); });
    run(&graph);
    graph.HideProgress();
    return Distinct(seen);
}

// 100 i / divisor (integer division) for i = from .. to - 1.
inline std::vector<int> Percentages(int from, int to, int divisor)
{
    std::vector<int> values;
    for (int i = from; i < to; ++i) values.push_back(100 * i / divisor);
    return Distinct(values);
}

} // namespace gauge_steps
