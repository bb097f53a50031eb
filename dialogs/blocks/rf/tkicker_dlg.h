// The editor of an RF separator: electrode field or voltage and gap,
// geometry, RF source and phase, deflection plane, tuning mode and position
// rule, and the selection block of the optimisation. It shows the setting
// fragment's energy, time of flight, RF phase and position after the
// separator for three energies, the dispersion and the slits of its plane;
// it plots the beam profile against the phase, tunes the separator and
// starts the intensity-and-purity optimisation. Edits go into the block at
// once; Cancel gives back what the block had at opening.
#pragma once

#include "dialogs/blocks/rf/rf_device_dlg.h"
#include "optics/block_apertures.h"

class BLOCK_Kicker;
class Creglage;
class QComboBox;
class QResizeEvent;
class TGraph;
namespace Ui {
class TKickerDlg;
}

// The setting fragment at the separator for the columns <E>-dE, <E>,
// <E>+dE: energy (MeV/u), time of flight (ns), RF phase (deg), position
// after the separator (mm) and momentum (MeV/c).
struct KickerColumn
{
    double energy = 0, time = 0, phase = 0, position = 0, momentum = 0;
};

// (2 pi f T - phi0) folded into [0, 2 pi), in degrees: T in ns, omega in
// rad/s, phi0 in degrees.
double KickerArrivalPhase(double timeNs, double omega, double phaseShiftDeg);
// Slope of the least-squares line through the (momentum, position) points
// times p2 / 100: mm per per cent of momentum.
double KickerDispersion(const KickerColumn columns[3]);
// Centre and half-size texts of a slit interval ("no slits" when unused).
void KickerSlitTexts(const SlitInterval &slits, QString &centre, QString &halfSize);

// The beam profile over the phase shift 0, 10, ... 360 degrees.
struct KickerProfile
{
    static constexpr int Points = 37;
    double phase[Points];
    double curves[5][Points];  // <E>-dE, <E>, <E>+dE, <E> with +1 and -1 mrad
    double neighbours[3][Points];
    bool neighbourExists[3] = {false, false, false};
    int neighbourZ[3] = {0, 0, 0}, neighbourN[3] = {0, 0, 0};
};

class TKickerDlg : public TRfDeviceDlg
{
    Q_OBJECT
public:
    TKickerDlg(QWidget *parent, BLOCK_Kicker *block);
    ~TKickerDlg() override;

    const KickerColumn &Column(int i) const { return table[i]; }
    // Fills the energy and time rows from the mean energy E (MeV/u) with its
    // spread and the mean time of flight T (ns) with its spread: a slower
    // ion arrives later; then the panel is computed again.
    void SetArrivals(double E, double dE, double T, double dT);
    // The profile CmPlotRF draws; the phase shift is restored after it.
    // progress, when given, shows 100 k / 36 before each phase point k.
    KickerProfile ComputeProfile(TGraph *progress = nullptr);
    // The largest deflection (mm) of the setting fragment over an RF period.
    double LargestDeflection();

signals:
    void sendMakeRFfitFile();
    void sendRFoptimizatonWork();
    void sendRefresh();

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmHelp() override;
    void make_static();
    void ValidGap();
    void ValidLengths();
    void RBXY();
    void RBRF();
    void CmCB_Block(int index);
    void CmRBTune();
    void CmRBposition();
    void CmOptimizaton();
    void CmAutoSlits();
    void CmShowAutoSlits();
    void CmPlotRF();
    void tuneKicker();
    void RB2() override;

public:
    void RBmethod() override;

protected:
    void ShowMatrixMode() override;
    void RefreshPanel() override { make_static(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Saved
    {
        double E = 0, U = 0, gap = 0, La = 0, L = 0, Lb = 0, phase = 0, ownFrequency = 0;
        int plane = 0, voltageMode = 0, rfMode = 0, tuningMode = 0, rule = 0, autoSlits = 0, mode = 0;
        BLOCK *selection = nullptr;
        SlitInterval slitsX{-20, 20, true}, slitsY{-20, 20, true};
    };
    SlitInterval &PlaneSlits(BLOCK *b) const;

    BLOCK_Kicker *kicker;
    Ui::TKickerDlg *form;
    Saved saved;
    int selectionIndex = 0;
    KickerColumn table[3];
    QLabel *valueLabels[4][3] = {};
    QComboBox *cmb_KickerSelect = nullptr;
    QRadioButton *ruleButtons[6] = {};
};
