// The excitation energy of abrasion prefragments: the four models side by
// side for the nucleus in the cells (A surface energy of the spectator, B
// triangle convolution over the hole depth, C parametrised Gaussian, D sum of
// exponential hole energies), their parameters, thermalization, friction,
// the geometric correction, the limiting temperature and the factor on the
// abrasion cross section, and two plots that compare the models over every
// prefragment of the beam.
//
// Most settings are written while the user edits, so that the labels follow
// at once, and go back to their values of opening on Cancel (also Esc and
// the close button). The model, the hole depth, the mean temperature and the
// polynomial coefficients are kept in the dialog and written on OK.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"
#include "reactions/prefragment_excitation_curves.h"
#include "reactions/reaction_settings.h"

#include <QPointer>

class Celement;
class QLineEdit;
class TGraph;
namespace Ui {
class TApfExDlg;
}

class TApfExDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    // *result: the mode on entry (above 9 no pick on the chart); -1 while
    // open, 1 after OK with valid cells, 2 after "Nuclides".
    TApfExDlg(QWidget *parent, Celement *nucleus, int *result);
    ~TApfExDlg() override;

    Ui::TApfExDlg *Form() const { return form; }
    // The model, hole depth, mean temperature and coefficients OK would write.
    int WorkingMethod() const { return method; }
    const ExcitationWorkingValues &WorkingValues() const { return working; }
    // The last plot window either command opened (null once it is closed).
    TGraph *LastPlot() const;

    void NucleusChanged() override;

public slots:
    void ValidG();
    void ValidFriction();
    void ValidFac();
    void ValidFri();
    void ValidRB();
    void ValidA();
    void ValidB();
    void ValidC();
    void ValidD();
    void ValidE();
    void Valid_ThermaCoef();
    void CheckCB_Thermal();
    void CheckCB_Geom();
    void CmPlot();
    void CmPlotZ();
    void CmOk() override;
    void CmCancel() override;
    void CmHelp();

private:
    void RefreshA();
    void RefreshB();
    void RefreshC();
    void RefreshD();
    void RefreshAll();
    void ShowSummary();
    void ApplyEditability();
    void RestoreLiveSettings();
    // Title and information lines shared by both plots.
    QString PlotTitle() const;
    void SetPlotInfoLines(TGraph *graph);

    Ui::TApfExDlg *form;
    bool ready = false;
    QLineEdit *energyCoef[3] = {}, *sigmaCoef[3] = {};
    // Values of opening, for Cancel.
    ExcitationSettings savedSettings;
    int32_t savedLimit = 0;
    double savedFactor = 1;
    // Written on OK.
    int method = 0;
    ExcitationWorkingValues working;
    // The last mean of each model for the nucleus in the cells.
    double modelMeans[ExcitationModelCount] = {};
    QPointer<TGraph> lastPlot;
};
