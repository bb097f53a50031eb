// The MSP-144 magnetic spectrometer utility: for a registered particle (ion,
// charge, energy per nucleon) the focal-plane distance X, the field B and the
// energy follow from one another through the spectrometer's coefficient; the
// user picks the one to find and every change of the other two recomputes
// it. Besides: the coefficient at B, X as a detector channel (with its
// calibration dialog), the focal-plane detector's material and effective
// length, and the gas pressure that stops the particle at its end.
// Shown without waiting; freed when closed. "  Exit" keeps X for the next
// opening (det_xm) and marks the option group "MSP144" for writing.
#pragma once

#include <QDialog>

#include <memory>

class Cproj;
namespace Ui {
class TMSP144Dlg;
}

class TMSP144Dlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMSP144Dlg(QWidget *parent);
    ~TMSP144Dlg() override;

    Ui::TMSP144Dlg *Ui() const { return form.get(); }
    const Cproj &Particle() const { return *particle; }
    double EnergyPerNucleon() const { return energyPerNucleon; }
    double Distance() const { return xFocal; }
    double Field() const { return bField; }
    int SolveFor() const { return solveFor; }
    // The field the last calculation needed lies above the coefficient
    // table's last node: nothing was computed from it.
    bool FieldBeyondTable() const { return fieldBeyondTable; }

signals:
    void sendChooseIso();

public slots:
    void ValidB();
    void ValidX();
    void ValidE();
    void CmCancel();
    void CmDetector();
    void make_static();
    void CmRB();
    void CmParticle();
    void CmChannels();
    void SetEnergy();
    void Calculate();

private:
    void SetSolveFor();
    // The particle's ion mass (u) at its charge.
    double IonMass() const;

    bool ready = false;
    double energyPerNucleon = 0;
    double xFocal = 0;
    double bField = 1;
    int solveFor = -1; // 0 distance, 1 energy, 2 magnetic field
    bool fieldBeyondTable = false;
    std::unique_ptr<Cproj> particle;
    std::unique_ptr<Ui::TMSP144Dlg> form;
};
