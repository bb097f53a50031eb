// The plot-type dialog of "Convolution Analysis": which output of the
// convolution model is plotted (one of ConvolutionCharacteristicNames),
// over which rows of the chart, along which quantity, over which range and
// as curves or as a chart map. Only the first four plot types (isotopes,
// isobars, isotones, N-Z lines) can be chosen; a type remembered from another
// dialog beyond them stays checked, disabled, and is handed over on OK (the
// caller names its rows by the type's first quantity). The output's index
// goes to the limits record's option and is remembered for the run.
#pragma once

#include "plots/tplotcs2base_dlg.h"

class QResizeEvent;
namespace Ui {
class TPlotCS_VelocityConvolution_Dlg;
}

// The output chosen last (0 at start, kept for the run).
extern int ConvolutionPlotCharacteristic;

class TPlotCS_VelocityConvolution_Dlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    TPlotCS_VelocityConvolution_Dlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits);
    ~TPlotCS_VelocityConvolution_Dlg() override;


public slots:
    void CmOk() override;
    void CmCancel() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::TPlotCS_VelocityConvolution_Dlg *form;
};
