// The fusion model shared by the fusion-residue (kind 0, "Fusion -> Residues")
// and fusion-fission (kind 1, "Fusion -> Fission") mechanisms: barrier
// transmission, compound-formation probability, vanishing of the fission
// barrier, nuclear potential and the diffuseness of the partial-wave
// cut-offs. It shows the characteristic angular momenta of the primary beam
// on the target's main element, the partial cross sections with the
// compound's first de-excitation step, and the "Fusion Details" report.
//
// The ten options of the group "Fusion" are edited live and put back by
// Cancel, Esc and the close button.
#pragma once

#include "reactions/fusion.h"
#include "reactions/fusion_channels.h"
#include "reactions/fusion_plots.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QCloseEvent;
class QKeyEvent;
class TGraph;
namespace Ui {
class FusionMechanism;
}

class FusionMechanism : public QDialog
{
    Q_OBJECT
public:
    FusionMechanism(QWidget *parent, int kind);
    ~FusionMechanism() override;

    int Kind() const { return kind; }

    // The reaction line of the plots: beam, target element, compound and
    // E_cm; withHOmega appends the barrier curvature.
    QString FormatReactionLine(bool withHOmega) const;
    // L_crit, the grazing L and L_max at R_int; level 1 adds the nuclear
    // potential, level 2 the Woods-Saxon parameters.
    QString FormatAngularMomentumInfo(int level) const;
    // The warning picture of a heavy compound whose barrier settings are weak.
    void UpdateBarrierCheckLabel();

    // Fills the compound's channel fractions (under a gauge).
    void ComputeDeexcitationChannels();
    // The eight channels of every partial wave; with plot the "Partial cross
    // sections" window. Runs the channels first when they are missing or stale.
    void CalcPartialCrossSections(bool plot);

    const FusionReaction &Reaction() const { return reaction; }
    FusionAngularMomenta Momenta() const;
    const CompoundChannelFractions &Fractions() const { return fractions; }
    const FusionPartialCrossSections &PartialCrossSections() const { return partial; }
    int LBarFit() const { return lBarFit; }
    int LFisRot() const { return lFisRot; }
    int LVanish() const { return lVanish; }
    double LDirectAA() const { return lDirectAA; }
    // The plot window the last plot command opened (null before; owned by itself).
    TGraph *LastPlot() const;
    // The cascade of the channel run; EntranceCascade unless replaced.
    void SetCompoundCascade(CompoundCascade cascade) { compoundCascade = std::move(cascade); }

signals:
    void sendClearCalculation();
    void sendRedrawSetup();
    void sendCompoundInform();

public slots:
    void RB();
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmHelp4();
    void CmHelpL();
    void CmVanish();
    void CmNuclPot();
    void CmFusionInform();
    void CmGeneralReactions();
    void CmFissionBarrier();
    void CmDetails();
    void CmEvapOption();
    void CmFissionProperties();
    void ReadValues();
    void CmNRVfusion();
    void CmNRVfission();
    void Cm_PLOT_P();
    void Cm_PLOT_E();
    void Cm_PLOT_VL();
    void Cm_PLOT_Bass();
    void Cm_PLOT_CS_L();
    void Cm_PLOT_VR_fromL();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Snapshot
    {
        int barrierShape, pcn, useVanishing, vanishMode, potential;
        double hOmega, wsV0, wsR0, wsA, diffuseness;
    };
    void TakeSnapshot();
    void RestoreSnapshot();
    // After an accepted settings sub-dialog: channels stale, results invalid.
    void SettingsChanged();
    bool HasReaction() const { return reaction.projectile != nullptr; }
    // L_crit and L_max of the potential and barrier plots.
    FusionPlotMomenta PlotMomenta() const;
    // A new plot window (mode 1), shown and titled, remembered as the last plot.
    TGraph *OpenPlotWindow(int kind, const char *title, bool progress);

    std::unique_ptr<Ui::FusionMechanism> form;
    int kind;
    bool ready = false;
    FusionReaction reaction;
    Snapshot snapshot{};
    int lBarFit = 0, lFisRot = 0, lVanish = 0, lCrit = 0;
    double lDirectAA = 0;
    QString reactionText;
    CompoundChannelFractions fractions;
    FusionPartialCrossSections partial;
    CompoundCascade compoundCascade;
    QPointer<TGraph> lastPlot;
};
