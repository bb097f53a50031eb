// "Choose a Plot Type" of the transmission characteristics: which column of
// the result table (one entry per column of the current layout, "%02d  "
// and its text) is drawn over the calculated nuclei, with the rows, the
// quantity along them, their range and the presentation of the common base.
// The summing types and "<N>/ Z" cannot be chosen here (types 0..4 only).
// OK writes the column into PlotLimits::option and remembers it for the
// next opening (3 at start).
#pragma once

#include "plots/tplotcs2base_dlg.h"

class QResizeEvent;
namespace Ui {
class TPlotCStransDlg;
}

// The column chosen last.
extern int TransmissionPlotColumn;

class TPlotCStransDlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    TPlotCStransDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits);
    ~TPlotCStransDlg() override;

public slots:
    void CmOk() override;
    void CmCancel() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::TPlotCStransDlg *form;
};
