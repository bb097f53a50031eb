// Helpers of the plot-type dialog tests: the named child of a dialog (a
// missing one fails the test), the limits typed, and the remembered plot-type answers and
// fusion plot settings put back to their start values.
#pragma once

#include "files/ini_settings.h"
#include "files/plot_type_records.h"
#include "plots/tplotcs2base_dlg.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QWidget>

template <class W> W *Find(QWidget *d, const char *name)
{
    W *w = d->findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Types the limits of a plot-type base dialog.
inline void SetPlotLimits(QWidget *d, const char *lower, const char *upper)
{
    Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MIN")->setText(lower);
    Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MAX")->setText(upper);
}

inline void ResetPlotTypeMemory()
{
    LastPlotType = LastFunctionOf = LastPlotOption = LastParity = PlotDimension = 0;
    LastLowerLimit = -777;
    LastUpperLimit = 1000;
    FusionPlotEnergyDependence = FusionPlotResidualFunction = FusionPlotOneBarn = false;
    FusionPlotFissionChannels = true;
    FusionPlotPointCount = 32;
    ExcitationFunctionFile.clear();
}

// The base's panel of a plot-type dialog lies above the form's placeholder
// (not inside it) and covers exactly its rectangle, which leaves the panel at
// least the room its controls need, at the opening size and
// after the dialog is made larger (the placeholder then moves or grows, so
// a panel that is not moved along is seen).
inline void ExpectPanelOverPlaceholder(QDialog *d, const char *panelName, const char *placeholderName)
{
    QWidget *panel = Find<QWidget>(d, panelName);
    QWidget *placeholder = Find<QWidget>(d, placeholderName);
    if (!panel || !placeholder) return;
    auto placeholderRect = [&] { return QRect(placeholder->mapTo(d, QPoint(0, 0)), placeholder->size()); };
    auto onTop = [&] {
        QWidget *hit = d->childAt(placeholderRect().center());
        return hit && (hit == panel || panel->isAncestorOf(hit));
    };
    d->show();
    EXPECT_FALSE(placeholder->isAncestorOf(panel)) << panelName;
    EXPECT_TRUE(panel->isVisible()) << panelName;
    EXPECT_EQ(panel->mapTo(d, QPoint(0, 0)), placeholderRect().topLeft()) << "opening size";
    EXPECT_EQ(panel->size(), placeholder->size()) << "opening size";
    // The panel is never squeezed below the room its controls need.
    EXPECT_GE(placeholder->width(), panel->minimumSizeHint().width()) << "opening size";
    EXPECT_GE(placeholder->height(), panel->minimumSizeHint().height()) << "opening size";
    EXPECT_TRUE(onTop()) << "opening size";

    const QRect before = placeholderRect();
    d->resize(d->width() + 160, d->height() + 120);
    EXPECT_NE(placeholderRect(), before) << "the larger dialog moves or grows the placeholder";
    EXPECT_EQ(panel->mapTo(d, QPoint(0, 0)), placeholderRect().topLeft()) << "after a resize";
    EXPECT_EQ(panel->size(), placeholder->size()) << "after a resize";
    EXPECT_TRUE(onTop()) << "after a resize";
    d->hide();
}
