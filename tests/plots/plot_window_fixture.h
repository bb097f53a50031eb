// A plot window with a number of empty sub-plots, for the dialogs that read
// and change its sub-plots; pictures of a sub-plot; the dialogs' children.
#pragma once

#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <memory>

namespace plot_dialogs {

inline std::unique_ptr<TGraph> WindowWithPlots(int count, int kind = 1)
{
    auto graph = std::make_unique<TGraph>(nullptr, kind, 1);
    graph->CreatePlots(count, false);
    for (int i = 0; i < count; ++i)
        graph->SetupPlot(i, 0, 1000, 1000, 0, 0, 0, 10, 1, 100, false, false, false);
    graph->building = false;
    return graph;
}

} // namespace plot_dialogs

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <functional>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>

namespace plot_dialogs {

// The sub-plot drawn on a size x size picture, as a view of that size shows
// its 1000 x 1000 scene.
inline QImage RenderPlot(TMyPlot &plot, int size = 1000)
{
    plot.SetTextScale(size / 1000.0, size / 1000.0);
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(size / 1000.0, size / 1000.0);
    painter.setTransform(plot.transform(), true);
    plot.paint(&painter, nullptr, nullptr);
    return image;
}

// Pixel of the axis point (x, y) on a picture made by RenderPlot.
inline QPoint PlotPixel(const TMyPlot &plot, double x, double y)
{
    return QPoint(static_cast<int>(plot.XToItem(x, false) * plot.itemScaleX),
                  static_cast<int>(plot.YToItem(y, false) * plot.itemScaleY));
}

} // namespace plot_dialogs

namespace plot_dialogs {

// The named child of the dialog (a failure when there is none).
template <class T> T *Child(QWidget &d, const char *name)
{
    T *w = d.findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Clicks the named button of the dialog.
inline void Click(QWidget &d, const char *name)
{
    if (auto *b = Child<QAbstractButton>(d, name)) b->click();
}

// Runs act on the next modal dialog of type Dialog once it is shown.
template <class Dialog> void Answer(std::function<void(Dialog *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog) << "expected dialog not shown";
        act(dialog);
    });
}

} // namespace plot_dialogs
