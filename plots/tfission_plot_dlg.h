// "Fission cross section plot": the plot-type dialog of Coulomb fission.
// Beside the base's rows, axis and limits it chooses between the calculated
// electromagnetic-fission cross sections and one differential cross section
// typed at one excitation energy (PlotLimits::subChoice 0 or 1), and final or
// initial cross sections (PlotLimits::initial). At opening it calculates the
// beam's electromagnetic-fission excitation function in the middle of the
// target (21 points from the fission barrier B to max(B + 2, 100) MeV) and
// writes its Simpson integral, its mean and B into PlotEnergyRange[2..4];
// beside a typed energy it shows the function's value there.
#pragma once

#include "plots/tplotcs2base_dlg.h"

#include <memory>

class distribution;
class QResizeEvent;
namespace Ui {
class TFissionPlotDlg;
}

class TFissionPlotDlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    TFissionPlotDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits, PlotEnergyRange *range);
    ~TFissionPlotDlg() override;

    const distribution &ExcitationFunction() const { return *excitation; }

public slots:
    void CmOk() override;
    void CmCancel() override;
    void UpdateLimitLabels() override;
    void ValidRB_CS();
    void Valid_ExE_manual();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::TFissionPlotDlg *form;
    PlotEnergyRange *range;
    std::unique_ptr<distribution> excitation;
};
