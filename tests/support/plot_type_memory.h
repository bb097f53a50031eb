// Helpers of the plot-type dialog tests: the named child of a dialog (a
// missing one fails the test), the limits typed, and the remembered plot-type answers and
// fusion plot settings put back to their start values.
#pragma once

#include "files/ini_settings.h"
#include "files/plot_type_records.h"
#include "plots/tplotcs2base_dlg.h"
#include "tests/support/panel_over_placeholder.h"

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

