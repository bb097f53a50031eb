// The small tools that the material editor opens: the periodic table picker,
// the compound dictionary, the gas density, the tilt angle, the thickness
// defect with the detector resolutions and calibrations, and the absorbed
// dose. Each runs modally over its caller's material or variables.
#pragma once

#include "core/distributions/distribution2.h"
#include "core/nuclei/material.h"

#include <QDialog>

class BLOCK_M;
class QPushButton;
class QSignalMapper;
class QToolButton;
class QComboBox;
class QRadioButton;
namespace Ui {
class TPTDlg;
class TCompoundDlg;
class TGasDenDlg;
class TThickAngleDlg;
class TCalibrThickDlg;
class TAbsorbedDoseDlg;
} // namespace Ui

// The periodic table: a click on an element stores its atomic number (1 to
// 103) in the caller's result and accepts; Cancel, Esc or the close button
// leave -1 there.
class TPTDlg : public QDialog
{
    Q_OBJECT
public:
    TPTDlg(QWidget *parent, int *result);
    ~TPTDlg() override;
    // Hydrogen to lawrencium: lawrencium is offered too, a material takes it.
    static constexpr int LastPickable = 103;

public slots:
    void CmTable(int index);
    void on_pbCancel_clicked();
    void on_pB_PT_BMP_clicked();

private:
    int *result;
    // The element buttons, Z = 1 at index 0 (null where the form lacks one).
    QToolButton *buttons[LastPickable] = {};
    // Each button's click, with its Z - 1, to CmTable.
    QSignalMapper *mapper;
    Ui::TPTDlg *ui;
};

// The compound dictionary "wavocfg/compound.dat": the Input button of a
// group rebuilds the material from the group's selected entry and accepts.
// A dictionary that cannot be read is reported and the dialog closes with 0.
class TCompoundDlg : public QDialog
{
    Q_OBJECT
public:
    TCompoundDlg(QWidget *parent, Compound *material);
    ~TCompoundDlg() override;

    QComboBox *List(int group) const { return lists[group]; }

public slots:
    void on_pbCancel_clicked();
    void button_clicked(int group);

private:
    Compound *material;
    QPushButton *buttons[4] = {nullptr, nullptr, nullptr, nullptr};
    QComboBox *lists[4] = {nullptr, nullptr, nullptr, nullptr};
    QSignalMapper *mapper; // a group button's click to its group index
    Ui::TCompoundDlg *ui;
};

// The ideal-gas density of the material at a temperature and pressure, the
// molar mass from its formula or typed for a gas mixture. OK (the button
// "Fix") writes the densities in g/cm3, the pressure and the temperature
// into the caller's variables and the mixture choice into the material. A
// pressure of -777 (none given) becomes 760 Torr at once and is not edited.
class TGasDenDlg : public QDialog
{
    Q_OBJECT
public:
    TGasDenDlg(QWidget *parent, Compound *material, double *temperature, double *pressure, double *density,
               double *density760);
    ~TGasDenDlg() override;

public slots:
    void Cm_RB();
    void Calculate();
    void CmConverter();
    void on_pbOk_clicked();
    void on_pbCancel_clicked();

private:
    void SetMixtureMode();

    Compound *material;
    double *temperatureOut, *pressureOut, *densityOut, *density760Out;
    double T = 293.15, P = 760, M = 0;
    double density = 0, density760 = 0; // g/cm3
    bool ready = false, valid = false, pressureFixed = false, mixture = false;
    Ui::TGasDenDlg *ui;
};

// The tilt angle of a layer from its thickness at 0 degrees and its
// effective thickness along the tilted path, one of them typed. OK stores
// the angle and the typed thickness in the tilted or untilted variant of the
// material's unit.
class TThickAngleDlg : public QDialog
{
    Q_OBJECT
public:
    TThickAngleDlg(QWidget *parent, Compound *material);
    ~TThickAngleDlg() override;

    double Angle() const { return angle; }
    bool Valid() const { return valid; }

public slots:
    void RB();
    void ValidThick();
    void ValidThickEff();
    void on_pB_Ok_clicked();
    void on_pB_Cancel_clicked();

private:
    void SetThicknessMode();
    void CalculateAngle();

    Ctarget work{0, 0};
    Compound *material;
    bool mode = false, ready = false, valid = true;
    double t0 = 0, teff = 0, angle = 0;
    Ui::TThickAngleDlg *ui;
};

// The thickness defect of a layer (changed at once while typing; Cancel, Esc
// and the close button restore the opening's) and, for a detector block, the
// resolutions (written on OK) and the four channel calibrations.
class TCalibrThickDlg : public QDialog
{
    Q_OBJECT
public:
    TCalibrThickDlg(QWidget *parent, BLOCK_M *block, Compound *material);
    ~TCalibrThickDlg() override;

    void reject() override;

public slots:
    void Cm_RB_defect();
    void Cm_RB_Eres();
    void ChangeProcent();
    void ChangeMicron();
    void on_pbE_clicked() { OpenChannelCalibration(0); }
    void on_pbTOF_clicked() { OpenChannelCalibration(1); }
    void on_pbX_clicked() { OpenChannelCalibration(2); }
    void on_pbY_clicked() { OpenChannelCalibration(3); }
    void on_pbOk_clicked();
    void on_pbCancel_clicked() { reject(); }

private:
    void ShowErrorPercent();
    void ShowErrorMicron();
    void OpenChannelCalibration(int index);

    BLOCK_M *block;
    Compound *material;
    bool savedAbsolute = false;
    double savedValue = 0;
    bool ready = false, editSync = false;
    Ui::TCalibrThickDlg *ui;
};

// The dose a layer takes from the beam power deposited in it during an
// exposure, for a Gaussian, elliptic or rectangular beam spot of the size of
// the beam emittance. The shape, the Gaussian's beam share and the exposure
// time are kept for the next opening.
class TAbsorbedDoseDlg : public QDialog
{
    Q_OBJECT
public:
    TAbsorbedDoseDlg(QWidget *parent, Compound *material, double powerKW);
    ~TAbsorbedDoseDlg() override;

    // The values every opening starts from.
    struct Shared
    {
        int shape = 0;        // 0 two-dimensional Gaussian, 1 uniform ellipse, 2 uniform rectangle
        double percent = 68;  // beam share inside the Gaussian's interaction area
        double exposure = 24; // hours
    };
    static Shared &Remembered();

    double Area() const { return area; }
    // The beam power (kW) deposited in the layer, as the caller gave it.
    double Power() const { return power; }
    // The radius (in sigmas) of the circle that holds the fraction of a
    // two-dimensional Gaussian spot.
    double RadiusOfFraction(double fraction) const;

public slots:
    void CmQuit();
    void CmRBshape(int shape);
    void CmChange();

private:
    void Recalculate();

    Compound *material;
    double power;
    double x = 0, y = 0, sigma = 0, area = 0;
    distribution2 radiusTable;
    QRadioButton *shapes[3] = {nullptr, nullptr, nullptr};
    bool ready = false;
    Ui::TAbsorbedDoseDlg *ui;
};
