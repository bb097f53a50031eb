// The plot-type dialog of data sets over the chart of nuclides: the rows,
// quantity, range and presentation of the chart plot-type base, plus which
// data set is drawn or which two are subtracted, a decay-mode filter, and for
// two-dimensional plots whether the colour board comes from the program's
// values or from an outside chart file with its description file. Five
// families: 0 mass tables and liquid-drop calculations, 1 fission-barrier
// models, 2 half-lives (experiment, calculations, compilations), 3 alpha-decay
// half-life models, 4 spontaneous-fission formulas.
//
// The caller's limits record carries, after the base's range, the
// presentation (0 one data set, 1 difference), the two data-set indexes, an
// extra option (-777 on entry hides its check box and stays), the decay-mode
// filter (0 all modes, k decay-mode code k - 1) and the colour source.
#pragma once

#include "plots/tplotcs2base_dlg.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QResizeEvent;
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
// 1 when the colour board comes from the outside chart file (all modes).
extern int DataSetPlotColourSource;
// The outside chart file of this dialog: its own choice for the run, empty
// until the dialog first opens, which starts it from the decay-mode map's
// file. Picking a file here never moves the decay-mode map's file, so a
// later save of that map cannot write over the picked file.
extern QString DataSetChartFile;

// The data-set entries of a mode, without the closing "All methods".
QStringList DataSetPlotEntries(int mode);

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
    void RB_Color();
    void CmLoadIso();
    void CmLoadIsoList();
    void RBaoe() override;
    void RBdim() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateDataSetControls();
    void UpdateAllMethods();
    void UpdateColourControls();

    Ui::TPlotCS2DB_Dlg *form;
    ChartDataSetLimits *records;
    int mode;
    bool ready = false;
};
