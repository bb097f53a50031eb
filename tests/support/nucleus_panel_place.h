// Where a window's nucleus-choosing panel stands against the placeholder its
// own form keeps for it.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <string>

namespace nucleus_cells {

// Where the window's nucleus panel stands against the placeholder of its own
// form, once shown and again after the window was made larger: empty when the
// panel covers the placeholder exactly and a click at the panel's centre
// reaches the panel (not the placeholder lying over it), else what differs.
// Window: one of the nucleus-choosing bases (or a dialog built on one).
template <class Window>
std::string PanelOverPlaceholder(Window *window, const char *placeholder = "widget_cn")
{
    QWidget *place = window->template findChild<QWidget *>(placeholder);
    QWidget *panel = window->BaseFrame();
    if (!place || !panel) return "no placeholder or no panel";
    std::string problems;
    window->show();
    for (int step = 0; step < 2; ++step) {
        if (step == 1) window->resize(window->width() + 120, window->height() + 60);
        QApplication::processEvents();
        const QRect wanted(place->mapTo(window, QPoint(0, 0)), place->size());
        const QRect got(panel->mapTo(window, QPoint(0, 0)), panel->size());
        const char *when = step == 0 ? "shown: " : "resized: ";
        if (got != wanted) problems += std::string(when) + "the panel is not over the placeholder; ";
        QWidget *hit = window->childAt(got.center());
        if (hit != panel && !panel->isAncestorOf(hit)) problems += std::string(when) + "a click misses the panel; ";
    }
    return problems;
}

} // namespace nucleus_cells
