// The plot-type dialogs of the fusion mechanisms. Both choose between an
// excitation function of one residue ("Energy dependence": energy axis,
// range, number of points, the residue's own excitation function and its
// file) and a fixed-energy plot with the base's rows, axis and limits; they
// share the remembered settings of files/plot_type_records.h.
//
// TFusFissionPlotDlg ("Fusion-Fission cross section plot") also computes at
// opening the fusion-fission cascades at the three reaction places and
// shows the fusion cross section, the fusion-fission cross section (never
// above the fusion one), the mean excitation energy and the compound's
// fission barrier, written into PlotEnergyRange[2..4]; its default file
// name carries "_FF_". TFusionPlotDlg ("Fusion cross-section plot") has no
// summary and uses "_FR_".
//
// PlotLimits in: energyDependence and fragment of 1 force "Energy
// dependence" and "Yes". Out on OK: energyDependence, fragment (only with
// energy dependence), oneBarn, initial; energyAxis and writeFile follow the
// clicks. PlotEnergyRange[0..1] are the typed range.
#pragma once

#include "plots/tplotcs2base_dlg.h"

#include <functional>
#include <memory>

class Celement;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QResizeEvent;
class distribution2;

namespace Ui {
class TFusFissionPlotDlg;
class TFusionPlotDlg;
} // namespace Ui

// Installed by the application (the nucleus chooser and the calculators are
// windows above the plot dialogs): the residue chooser titled "Residue"
// returns 1 when it changed the nucleus; the calculator runs the
// fusion-residue calculator modally. Empty: the buttons do nothing.
extern std::function<int(Celement *residue)> FusionPlotResidueChooser;
extern std::function<void()> FusionPlotCalculator;

class TFusionPlotsBaseDlg : public TPlotCS2baseDlg
{
    Q_OBJECT
public:
    TFusionPlotsBaseDlg(QWidget *parent, Celement *residue, ChartAxisRange *choice, PlotLimits *limits,
                        PlotEnergyRange *range, const char *tag);

public slots:
    void CmOk() override;
    void CmCancel() override;
    void UpdateLimitLabels() override;
    void MakeResid();
    void ValidRBE();
    void ValidRBG();
    void ValidEnergyMode();
    void CheckButtonFileName();
    void CmCalculator();
    void CmSave();
    void MakeFilename();

protected:
    // After the derived form is set up: finds the shared widgets, takes the
    // records, makes the connections (before the derived opening work).
    void TakeSharedForm();
    // The rest of the opening once the derived work is done.
    void FinishOpening();
    // The enabled states of the two plot kinds' controls (energy dependence
    // or fixed energy), then, once set up, UpdateResidualControls.
    void UpdatePlotTypeControls();
    // The residue's controls, enabled with "Yes" and "Energy dependence";
    // then CheckButtonFileName.
    void UpdateResidualControls();

    Celement *residue;
    PlotEnergyRange *range;
    const char *tag;
    QRadioButton *axisButtons[ExcitationEnergyAxisCount] = {};
    QRadioButton *energyYes = nullptr, *energyNo = nullptr, *fragmentYes = nullptr, *fragmentNo = nullptr;
    QCheckBox *oneBarnBox = nullptr, *fileBox = nullptr, *channelsBox = nullptr;
    QPushButton *residueButton = nullptr, *fileButton = nullptr;
    QLineEdit *energyMin = nullptr, *energyMax = nullptr;
    QComboBox *pointCombo = nullptr;
    QGroupBox *energyGroup = nullptr, *fixedGroup = nullptr, *finalGroup = nullptr;
    QRadioButton *finalButton = nullptr;
};

class TFusFissionPlotDlg : public TFusionPlotsBaseDlg
{
    Q_OBJECT
public:
    TFusFissionPlotDlg(QWidget *parent, Celement *residue, ChartAxisRange *choice, PlotLimits *limits,
                       PlotEnergyRange *range);
    ~TFusFissionPlotDlg() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::TFusFissionPlotDlg *form;
    // Fission cross section (mb) against the compound excitation energy (MeV)
    // at the three reaction places; its step of 49.5 MeV gives the cascades
    // their window of a quarter step either side of each place's energy.
    std::unique_ptr<distribution2> places;
};

class TFusionPlotDlg : public TFusionPlotsBaseDlg
{
    Q_OBJECT
public:
    TFusionPlotDlg(QWidget *parent, Celement *residue, ChartAxisRange *choice, PlotLimits *limits,
                   PlotEnergyRange *range);
    ~TFusionPlotDlg() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::TFusionPlotDlg *form;
};
