// The settings of the Monte-Carlo plot of the two fragments C and D of a
// reaction: the plot kind, which fragment is plotted (the excited C* or the
// expected final one, with or without its partner), the acceptances a final
// fragment must pass, the target thickness, the beam's initial emittance, and
// where the fragments' excitation energies come from (the fission
// systematics of a break-up, or the values of the kinematics calculator).
// The dialog shows the reaction, the final fragments after evaporation with
// the total kinetic energy, and the broadening by the emitted nucleons; it
// leaves its results in the caller's reaction and, for a batch run, in
// TwoFragmentResult. OK writes the settings record.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

namespace Ui {
class TFisDlgPlotDlg;
}
class QButtonGroup;
class QLineEdit;
class TGraph;
class TwoBodyMC;
class TwoBodyReactionTable;
class distribution;

class TFisDlgPlotDlg : public QDialog
{
    Q_OBJECT
public:
    // The reaction and the settings belong to the caller and must outlive the
    // dialog; the reaction is changed (excitations, kinematics, final
    // products and, in a batch, the neutron numbers of C and D). kind: 0
    // two-body, 1 scattering, 2 break-up; angular: the caller's angular
    // distribution or null (chooses the picture only); batchMode: 0
    // interactive, 1 the first nucleus of a batch run, 2 a further one (the
    // constructor then ends with OK: the settings are written and the
    // dialog is accepted before the caller could run it).
    TFisDlgPlotDlg(QWidget *parent, TwoBodyMC *settings, TwoBodyReactionTable *reaction, const char *caption,
                   int kind, const distribution *angular, int batchMode);
    ~TFisDlgPlotDlg() override;

    bool SystematicsAvailable() const { return systematicsAvailable; }
    double TkeSystematics() const { return tkeSystematics; }
    double TkeCalculated() const { return tkeCalculated; }
    double EnergyBroadening() const { return energyBroadening; }
    double AngularBroadening() const { return angularBroadening; }
    // The TKE plot window of the last CmPlotTKE (null before and after it
    // was closed).
    TGraph *LastTkePlot() const;
    // The splits it computed (fewer than all after a stop).
    int LastTkePoints() const { return tkePoints; }

public slots:
    void CmOk();
    void CmCancel();
    // The total kinetic energy, excitations and evaporated nucleons over the
    // splits of the fissioning nucleus, in a plot window of its own.
    void CmPlotTKE();
    void MakeStatic();
    void CmRBtarget();
    // The excitation and evaporation pass.
    void CmRBexcitation();
    void CmRBfragment();
    // Cancel, Esc and the close button: outside a batch run the record is
    // left as it came; in a batch the run is asked to stop and the settings
    // are written as by OK.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void UpdateFragmentChoice();
    QLineEdit *Edit(const char *key) const;

    Ui::TFisDlgPlotDlg *form;
    QButtonGroup *plotKinds;
    TwoBodyReactionTable *reaction;
    const distribution *angular;
    QString caption;
    TwoBodyMC *settings;
    // The record as it came, for Cancel outside a batch run.
    std::unique_ptr<TwoBodyMC> original;
    int originalState = 0;
    int useTarget = 0, tkeSource = 0, finalFragment = 1;
    bool initialized = false;
    bool systematicsAvailable = false;
    int reactionKind = 0;
    int batchMode = 0;
    int requestedMass = 0;
    bool projectileCharged = true;
    double tkeSystematics = 0, tkeCalculated = 0;
    double manualExC = 0, manualExD = 0;
    double energyBroadening = 0, angularBroadening = 0;
    QPointer<TGraph> tkePlot; // null again once the user closed it
    int tkePoints = 0;
};
