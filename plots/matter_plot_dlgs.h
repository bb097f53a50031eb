// The choosers of the matter plots: a projectile and a material, both the
// plot command's own copies, edited in place through the nucleus chooser and
// the material editor (whatever the chooser's result).
//
// TURangePlotDlg ("Range and Energy Loss Plots") also chooses the thickness
// unit of the range, energy-loss and equilibrium-thickness plots: OK sets the
// material to 10 in that unit (micrometres or mg/cm2), which makes it the
// material's unit; Cancel leaves thickness and unit alone.
// TAngStrPlotDlg ("Angular Straggling Plot") is its twin without the unit.
#pragma once

#include <QDialog>

#include <functional>

class Celement;
class Compound;
class QLabel;
namespace Ui {
class TAngStrPlotDlg;
class TURangePlotDlg;
} // namespace Ui

// Installed by the application (the nucleus chooser and the material editor
// are windows above the plot dialogs): the chooser titled "Projectile" and
// the editor titled "Material", both modal, both returning their result.
// Empty: the buttons do nothing.
extern std::function<int(Celement *projectile)> MatterPlotProjectileChooser;
extern std::function<int(Compound *material)> MatterPlotMaterialEditor;

class TURangePlotDlg : public QDialog
{
    Q_OBJECT
public:
    TURangePlotDlg(QWidget *parent, Celement *projectile, Compound *material);
    ~TURangePlotDlg() override;

    // 0 micrometres, 1 mg/cm2.
    int Unit() const { return unit; }

public slots:
    void CmOk();
    void CmCancel();
    void MakeBeam();
    void MakeTarget();
    void ValidRB();

private:
    void ShowLabels();

    Ui::TURangePlotDlg *form;
    Celement *projectile;
    Compound *material;
    int unit = 0;
    bool ready = false;
};

class TAngStrPlotDlg : public QDialog
{
    Q_OBJECT
public:
    TAngStrPlotDlg(QWidget *parent, Celement *projectile, Compound *material);
    ~TAngStrPlotDlg() override;

public slots:
    void CmOk();
    void CmCancel();
    void MakeBeam();
    void MakeTarget();

private:
    void ShowLabels();

    Ui::TAngStrPlotDlg *form;
    Celement *projectile;
    Compound *material;
};
