// The texts of a plot window measured as its view shows them: every sub-plot
// is painted with the view's scaling onto a recording device at the view's
// resolution, and each painted text (marked text is painted character by
// character) keeps its em height in pixels and its contrast against the box
// it stands on (the white plot where it stands on none).
#pragma once

#include "plot/marked_text.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "text_recorder.h"
#include "widgets/chart_colours.h"

#include <QGraphicsView>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace plot_text {

struct Text
{
    QString text;
    double pixels = 0;
    double contrast = 21;
    size_t plot = 0;
    // Another copy of the same text lies close by (a shadow or a halo): the
    // copies together carry it, whatever the background.
    bool shaded = false;
    // A superscript or subscript of a marked text.
    bool script = false;
};

// The texts a recording engine kept, for the sub-plot (or window) plot.
inline void Collect(const text_recorder::Engine &e, size_t plot, std::vector<Text> &all)
{
    for (size_t k = 0; k < e.pieces.size(); ++k) {
        const text_recorder::Piece &p = e.pieces[k];
        QColor under = Qt::white;
        for (size_t r = p.rectsBefore; r-- > 0;)
            if (e.rectFilled[r] && e.rects[r].contains(p.middle)) {
                under = e.rectFills[r];
                break;
            }
        Text t{p.text, p.pixels, ContrastRatio(p.colour, under), plot, false, false};
        const size_t from = k >= 12 ? k - 12 : 0, to = std::min(e.pieces.size(), k + 13);
        for (size_t j = from; j < to; ++j) {
            if (j == k) continue;
            const text_recorder::Piece &q = e.pieces[j];
            if (q.text == p.text && (q.middle - p.middle).manhattanLength() < 0.6 * p.pixels) t.shaded = true;
            // A superscript or subscript: beside a larger letter of its
            // text (painted just before or after it), raised or lowered
            // against it.
            const double gap = std::max(p.left, q.left) - std::min(p.right, q.right);
            if (q.pixels >= 1.3 * p.pixels && gap < 1.5 * q.pixels &&
                std::abs(q.middle.y() - p.middle.y()) > 0.1 * q.pixels)
                t.script = true;
        }
        all.push_back(t);
    }
}

inline std::vector<Text> Measure(TGraph &graph)
{
    std::vector<Text> all;
    for (size_t i = 0; i < graph.plots.size(); ++i) {
        TMyPlot *plot = graph.plots[i];
        if (!plot->isVisible()) continue;
        text_recorder::Device device;
        device.dpi = graph.view->viewport()->logicalDpiY();
        {
            QPainter painter(&device);
            painter.setTransform(plot->sceneTransform() * graph.view->viewportTransform());
            plot->fullRepaint = true;
            plot->paint(&painter, nullptr, nullptr);
        }
        Collect(device.engine, i, all);
    }
    return all;
}

// The texts below the readable size (the program's font; superscripts and
// subscripts 0.7 of it), and (withContrast) those without the readable
// contrast (shaded texts aside), one per line; empty when there are none.
inline std::string Faults(const std::vector<Text> &texts, bool withContrast = true)
{
    std::string faults;
    for (const Text &t : texts) {
        if (t.pixels < (t.script ? MinScriptPixels() : MinTextPixels()) - 1e-9)
            faults += "sub-plot " + std::to_string(t.plot) + ": \"" + t.text.toStdString() + "\" " +
                      std::to_string(t.pixels) + " px" + (t.script ? " (script)" : "") + "\n";
        if (withContrast && !t.shaded && t.contrast < ReadableContrast)
            faults += "sub-plot " + std::to_string(t.plot) + ": \"" + t.text.toStdString() + "\" contrast " +
                      std::to_string(t.contrast) + "\n";
    }
    return faults;
}

// The smallest text, in pixels (0 without texts).
inline double Smallest(const std::vector<Text> &texts)
{
    double smallest = 0;
    for (const Text &t : texts)
        if (smallest == 0 || t.pixels < smallest) smallest = t.pixels;
    return smallest;
}

} // namespace plot_text
