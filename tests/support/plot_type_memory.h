// Helpers of the plot-type dialog tests: the named child of a dialog (a
// missing one fails the test) and the remembered plot-type answers and
// fusion plot settings put back to their start values.
#pragma once

#include "files/ini_settings.h"
#include "files/plot_type_records.h"
#include "plots/tplotcs2base_dlg.h"

#include <gtest/gtest.h>

#include <QWidget>

template <class W> W *Find(QWidget *d, const char *name)
{
    W *w = d->findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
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
