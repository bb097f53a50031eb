// The plot-type dialogs of the fission-fragment kinematics plots: beside the
// base's rows, axis and limits they choose the quantity (kinetic energy,
// velocity, excitation energy, the nucleons, neutrons and charges evaporated
// on the way to a final fragment or from an excited one;
// PlotLimits::quantity) and one fragment or the sum with its conjugated
// partner (PlotLimits::fragmentMode), and each has a block of its mechanism:
//   T_AF_PlotTKEDlg        abrasion-fission: the excitation region
//                          (PlotLimits::subChoice 0..4, remembered in
//                          AFPlotRegionMemory);
//   TFissionPlotTKEDlg     Coulomb fission: the excitation from the
//                          electromagnetic fission of the beam (subChoice 0,
//                          its mean and the barrier shown) or typed
//                          (subChoice 1, PlotEnergyRange[0]);
//   TFusFissionTKEPlotDlg  fusion-fission: nothing (subChoice 0).
// The plot type of the N/Z ratio is hidden; the three row averages read
// "<short name>;  Z=const" and so on for the chosen quantity.
#pragma once

#include "plots/tplotcs2base_dlg.h"

#include <memory>

class QButtonGroup;
class QLabel;
class QRadioButton;
class QResizeEvent;
class distribution;
namespace Ui {
class T_AF_PlotTKEDlg;
class TFissionPlotTKEDlg;
class TFusFissionTKEPlotDlg;
} // namespace Ui

class TkePlotBaseDlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    TkePlotBaseDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits);

    QRadioButton *QuantityButton(int q) const { return quantityButtons[q]; }

public slots:
    // Relabels the row-average types and the second fragment button.
    void ValidRB_TKE_DN();
    void UpdateLimitLabels() override;

protected:
    // Every TKE form holds the placeholder of the base's panel.
    void resizeEvent(QResizeEvent *event) override;
    // After the form is built: the quantity group, the fragment buttons, the
    // hidden type; conjugated is the second button's text for the velocity.
    void SetUpQuantities(const QString &conjugated);
    void CheckQuantityAndMode();
    // OK's common steps: M and Q into the limits.
    void StoreQuantityAndMode();

    QButtonGroup *quantityGroup = nullptr;
    QRadioButton *quantityButtons[9] = {};
    QRadioButton *oneButton = nullptr, *bothButton = nullptr;
    QString bothText, conjugatedText;
    bool ready = false;
};

class T_AF_PlotTKEDlg : public TkePlotBaseDlg
{
    Q_OBJECT
public:
    T_AF_PlotTKEDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits);
    ~T_AF_PlotTKEDlg() override;

    int Region() const { return region; }

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmRB() override;
    void GetEditMin() override;
    void GetEditMax() override;
    void RBdim() override;
    void CmRB_ExEn();

private:
    void UpdateAllRegionsButton();

    Ui::T_AF_PlotTKEDlg *form;
    QRadioButton *regionButtons[5] = {};
    int region = 3;
};

class TFissionPlotTKEDlg : public TkePlotBaseDlg
{
    Q_OBJECT
public:
    TFissionPlotTKEDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits, PlotEnergyRange *range);
    ~TFissionPlotTKEDlg() override;

public slots:
    void CmOk() override;
    void CmCancel() override;
    void ValidRB_CS();
    void Valid_ExE_manual();

private:
    void UpdateExcitationMode();

    Ui::TFissionPlotTKEDlg *form;
    PlotEnergyRange *range;
    std::unique_ptr<distribution> excitation;
};

class TFusFissionTKEPlotDlg : public TkePlotBaseDlg
{
    Q_OBJECT
public:
    TFusFissionTKEPlotDlg(QWidget *parent, ChartAxisRange *choice, PlotLimits *limits,
                          PlotEnergyRange *range);
    ~TFusFissionTKEPlotDlg() override;

public slots:
    void CmOk() override;
    void CmCancel() override;

private:
    Ui::TFusFissionTKEPlotDlg *form;
    PlotEnergyRange *range;
};
