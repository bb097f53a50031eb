// "Choose a Plot Type of Cross-Section Calculations vs. Systematics": how
// the production cross sections are drawn against one of the five
// systematics (0 Q_gg, 1 Q_g, 2 dBE, 3 dBE_sn, 4 dBE_sn18): the cross-section
// method, the odd-even corrections (Q_gg and Q_g only; preset from the same
// memory as the systematics dialog) and the rows of the plot-type base,
// curves only (no sums, no two-dimensional chart).
#pragma once

#include "plots/tplotcs2base_dlg.h"

#include <cstdint>

class QResizeEvent;
namespace Ui {
class TPlotCS_SystematicsDlg;
}

// The limits record of this dialog: the cross-section dialogs' fields, then
// the two corrections it writes on OK and the systematics index it reads.
struct SystematicsVsCSLimits : PlotLimits
{
    int32_t unused14 = 0;
    int32_t neutronCorrections = 0;
    int32_t protonCorrections = 0;
    int32_t systematics = 0; // 0..4, set by the caller
};

class TPlotCS_SystematicsDlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    // mechanism: the reaction mechanism whose methods the combo offers
    // (0 the fragmentation models, 1 the fusion code, else one blank entry;
    // "User CS file" after them when the user list offers it).
    TPlotCS_SystematicsDlg(QWidget *parent, ChartAxisRange *choice, SystematicsVsCSLimits *limits, int mechanism);
    ~TPlotCS_SystematicsDlg() override;

    int MethodCount() const { return methodCount; }

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmComboBox(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::TPlotCS_SystematicsDlg *form;
    SystematicsVsCSLimits *record;
    int mechanism;
    int methodCount = 0;
};
