// The plot windows a test opened: the one that appeared last, and closing one
// so that its memory is gone before the next window opens (which could take
// its address).
#pragma once

#include "plot/tgraph.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QWidget>

inline QList<TGraph *> GraphWindows()
{
    QList<TGraph *> all;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w)) all << g;
    return all;
}

// The plot window opened since `before` was taken, or null.
inline TGraph *NewGraphWindow(const QList<TGraph *> &before)
{
    for (TGraph *g : GraphWindows())
        if (!before.contains(g) && !g->closed) return g;
    return nullptr;
}

inline void Dispose(TGraph *graph)
{
    if (!graph) return;
    graph->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
