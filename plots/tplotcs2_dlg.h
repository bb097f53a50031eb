// The plot-type dialog of the cross-section plots on the chart: the rows,
// the quantity along them, their range with the parity filter and the
// presentation, from the common base, and the cross-section method the
// rows are drawn with. For now the method list holds one entry; with the
// mode -777 (a plot that draws no method, such as the reduced cross
// sections of the secondary-reactions dialog) the list is hidden.
#pragma once

#include "plots/tplotcs2base_dlg.h"

namespace Ui {
class TPlotCS2Dlg;
}

class TPlotCS2Dlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    TPlotCS2Dlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits, int mode);
    ~TPlotCS2Dlg() override;

public slots:
    void CmOk() override;
    void CmCancel() override;

private:
    Ui::TPlotCS2Dlg *form;
};
