// The plot windows a test opened: the one that appeared last, closing one
// so that its memory is gone before the next window opens (which could take
// its address), and the titles plot windows are given.
#pragma once

#include "plot/tgraph.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QStringList>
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

// The window titles shown plot windows are given while it lives, in order
// (those a window takes while it is built and not yet shown are left out):
// the first one of a window is the title shown while its plot is computed.
struct TitleRecorder : QObject
{
    QStringList titles;
    TitleRecorder() { qApp->installEventFilter(this); }
    ~TitleRecorder() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::WindowTitleChange)
            if (auto *g = qobject_cast<TGraph *>(o); g && g->isVisible()) titles << g->windowTitle();
        return false;
    }
};
