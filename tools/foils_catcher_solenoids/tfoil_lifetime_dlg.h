// The stripper-foil lifetime window: its own copy of the beam, the foil and
// the beam spot, every setting of FoilSettings in edits and radio groups, and
// the whole lifetime calculation run again and shown after each change. It
// opens the beam editor, the material chooser, the flux-distribution dialog
// and .foil settings files. Opened without waiting and without a parent; a
// closed window is freed. Windows share FoilSettings and FoilFileName only.
#pragma once

#include "matter/foil_lifetime.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QLabel;
class QLineEdit;
class QRadioButton;
class TGraph;

namespace Ui {
class TFoilLifeTimeDlg;
}

class TFoilLifeTimeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFoilLifeTimeDlg(QWidget *parent);
    ~TFoilLifeTimeDlg() override;

    Ui::TFoilLifeTimeDlg *Form() const { return form; }
    const FoilLifetimeModel &Model() const { return model; }
    bool IsReady() const { return Ready; }
    // The plot window the last plot button opened, while it is open.
    TGraph *LastPlot() const;

    // Writes every FoilSettings value into its widget, with Ready off.
    void FillForm();
    // Enables the typed k1 or the k10 and k11 of the derived one.
    void UpdateK1Widgets();
    void ReadFluxStructure();
    void ReadCapacityChoice();
    // The whole calculation, then every result shown; nothing while Ready is off.
    void Calculate();

    // The addresses below the program's site opened by the help buttons.
    static const char ArticlesPage[];
    static const char DocumentsPage[];
    static const char K1HelpPage[];
    // The key of the public page on heat capacities in the address table.
    static const char HeatCapacityPageKey[];

    // Exit, Esc and the close button end the window, which frees itself.
    void done(int result) override;

signals:
    void sendChooseIso();

public slots:
    void CmOpen();
    void CmSave();
    void CmOk();
    void CmHelp();
    void CmWavoDoc();
    void CmHelpK1();
    void MakeBeam();
    void MakeTarget();
    void CmTargetRadius();
    void CmRBbeam();
    void CmRBshape();
    void CmRBcap();
    void CmRBmode();
    void CmK1check();
    void CmChangePulse();
    void CmChangeFrequency();
    void CmChangeTargetRadius();
    void CmChangeCapacity();
    void CmChangeParameters();
    // The three plots: radiation damage against the current density, model
    // [2] against time, emissivity and current density, and the pulsed-beam
    // simulation of model [1], which Cancel or Esc in its progress dialog
    // stops (the plot then shows the steps done).
    void CmPlotRadiation();
    void CmPlotSublimation();
    void CmPulsedPlot();
    void CmCapacityTable();

private:
    void ShowResults(bool complete);
    void ApplyVisibility();
    // The position of the first checked button of a group, or -1.
    static int CheckedIn(const QList<QRadioButton *> &group);
    void WriteEdit(QLineEdit *edit, double value, char format, int precision);
    // A new plot window of curves (the last plot from now on), shown, titled,
    // with its progress dialog up.
    QPointer<TGraph> OpenPlot(const char *title);

    bool Ready = false;
    FoilLifetimeModel model;
    Ui::TFoilLifeTimeDlg *form;
    QList<QRadioButton *> shapeButtons, fluxButtons, capacityButtons, modeButtons;
    QPointer<TGraph> lastPlot;
};
