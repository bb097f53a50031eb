// The plot-type dialog of data sets over the chart of nuclides: the rows,
// quantity, range and presentation of the chart plot-type base, plus which
// data set is drawn or which two are subtracted, and a decay-mode filter.
// Only the fission-barrier family (mode 1: the seven barrier models and
// "All methods") is built; the other families come with their plots.
//
// The caller's limits record carries, after the base's range, the
// presentation (0 one data set, 1 difference), the two data-set indexes, an
// extra option (-777 on entry hides its check box and stays), the decay-mode
// filter (0 all modes, k decay-mode code k - 1) and the colour source.
#pragma once

#include "plots/tplotcs2base_dlg.h"

#include <cstdint>

namespace Ui {
class TPlotCS2DB_Dlg;
}

struct ChartDataSetLimits : PlotLimits
{
    int32_t difference = 0;
    int32_t firstSet = 0;
    int32_t secondSet = 0;
    int32_t extraOption = 0;
    int32_t decayFilter = 0;
    int32_t colourSource = 0;
};

// The choices remembered for the run, one per mode 0..4.
constexpr int DataSetPlotModeCount = 5;
extern int DataSetPlotFirst[DataSetPlotModeCount];
extern int DataSetPlotSecond[DataSetPlotModeCount];
extern int DataSetPlotDifference[DataSetPlotModeCount];
extern int DataSetPlotExtra[DataSetPlotModeCount];
extern int DataSetPlotDecayFilter[DataSetPlotModeCount];

class TPlotCS2DB_Dlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    TPlotCS2DB_Dlg(QWidget *parent, int mode, ChartAxisRange *choice, ChartDataSetLimits *limits);
    ~TPlotCS2DB_Dlg() override;

public slots:
    void CmOk() override;
    void CmCancel() override;
    void RB_Set();

private:
    Ui::TPlotCS2DB_Dlg *form;
    ChartDataSetLimits *records;
    int mode;
    bool ready = false;
};
