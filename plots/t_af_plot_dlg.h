// "Abrasion-Fission cross section plot": the plot-type dialog of the
// abrasion-fission mechanisms. Beside the base's rows, axis and limits it
// chooses the excitation region of the fissile prefragments (0 low, 1 middle,
// 2 high, 3 the weighted average of the enabled classes, 4 all of them as
// separate families, offered only for one row in one dimension or for the
// summary types) and final or initial cross sections, and it shows each
// class's fissile nucleus, mean excitation energy and cross section. OK
// writes the region into PlotLimits::subChoice and AFPlotRegionMemory and
// the initial switch into PlotLimits::initial.
#pragma once

#include "plots/tplotcs2base_dlg.h"

class QRadioButton;
class QLabel;
class QResizeEvent;
namespace Ui {
class T_AF_PlotDlg;
}

// The region chosen last (start 3), shared with the abrasion-fission TKE plot.
extern int AFPlotRegionMemory;

class T_AF_PlotDlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    T_AF_PlotDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits);
    ~T_AF_PlotDlg() override;

    int Region() const { return region; }

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmRB() override;
    void GetEditMin() override;
    void GetEditMax() override;
    void RBdim() override;
    void CmRB_ExEn();
    void ValidRB_Final();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateAllButton();

    Ui::T_AF_PlotDlg *form;
    QRadioButton *regionButtons[5] = {};
    int region = 3;
    bool ready = false;
};
