// The plot-type dialog of the cross-section plots on the chart: the rows,
// the quantity along them, their range with the parity filter and the
// presentation, from the common base, and the cross-section method the rows
// are drawn with (the option of PlotLimits: the index of the entry, "All
// methods" being the last when offered). All methods are drawn only for one
// row in one dimension or for the summary types; otherwise the mechanism's
// default method takes the place of "All methods". With the mode -777 (a
// plot that draws no method, such as the reduced cross sections of the
// secondary-reactions dialog) the list is hidden. While a fit runs
// (FitRunFlag) the dialog accepts at once and exec returns at once.
#pragma once

#include "plots/tplotcs2base_dlg.h"

class QResizeEvent;
namespace Ui {
class TPlotCS2Dlg;
}

class TPlotCS2Dlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    TPlotCS2Dlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits, int mode);
    ~TPlotCS2Dlg() override;

    int exec() override;
    int MethodCount() const { return methodCount; }

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmRB() override;
    void GetEditMin() override;
    void GetEditMax() override;
    void RBdim() override;
    void CmComboBox(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowMethod(int index);
    void AfterLimitChange();
    bool LastMethodChosen() const;

    Ui::TPlotCS2Dlg *form;
    int mode;
    int methodCount = 0;
    bool ready = false;
    bool acceptedAtOpening = false;
};
