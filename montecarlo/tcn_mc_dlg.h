// The Monte-Carlo transmission dialog, modeless, at most one at a time: which
// ions to trace (one fragment chosen in the dialog's nucleus panel, the group
// already in the result table, an isotope list file or an input rays file),
// the reaction mechanism of the one fragment, the two plotted quantities and
// the places where they are taken, four gates, the optics order and the
// options; from it a run into a plot window, a run to a ray file, the
// "Distribution" transmission of the fragment in the main window and the
// window on the conjugate fission fragment.
//
// Its choices live in globals (the selections of files/mc_selection_settings.h,
// MCDialogMechanism, the gates, the options record), so a dialog opened again
// shows the last ones. The plot windows find it by its object name
// "MCdialog" and tell it when they close.
#pragma once

#include "dialogs/nucleus/d_cn2_base_dlg.h"
#include "transmission/mc_gate.h"

#include <QPointer>

#include <memory>

class BLOCK;
class Ccalc;
class MCtransmission;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class ReactionProductMap;
class TGraph;
class TMyPlot;
namespace Ui {
class TCN_MC_Dlg;
}

// True while a Monte-Carlo transmission dialog is open (from its
// construction to its Quit or destruction).
extern bool MCDialogOpen;
// The reaction mechanism of the one-fragment source (a code of
// ReactionCodeNames, 0..11 but never 8); -1 until the first dialog takes
// the options record's mechanism.
extern int MCDialogMechanism;

// The start block of a block position as the main window's block menu counts
// it (0 the target, 1 the stripper, then every block BLOCK::NextEnabledNonFit
// reaches): below 2 the stripper; else that many steps from the target, the
// last block when the chain ends first, the stripper when that is the target.
BLOCK *McDialogStartBlock(int blockPosition);
// Location code of a quantity index 0..19 with the side's velocity item
// (index 18) or ion item (index 19).
int McLocationCode(int index, int velocityItem, int ionItem);
// The two texts of a gate row after the gate's repair (MCgate::Validate):
// the condition and window, and the quantity and its place (empty without
// a condition).
QString McGateWindowText(MCgate &gate);
QString McGatePlaceText(const MCgate &gate);

class TCN_MC_Dlg : public d_CN2_baseT_Dlg
{
    Q_OBJECT

public:
    // fragment: the caller's (the setting fragment), result: the base's mode
    // (1 from the main window), blockPosition: see McDialogStartBlock.
    TCN_MC_Dlg(QWidget *parent, Creglage *fragment, int *result, int blockPosition);
    ~TCN_MC_Dlg() override;

    // The widget's parent (the base keeps a member of that name).
    using QWidget::parentWidget;
    // What the main window opened it with.
    const Creglage *Nucleus() const { return fragment; }
    int Option() const { return mode; }
    int BlockPosition() const { return blockPosition; }
    BLOCK *StartBlock() const { return startBlock; }

    // Isotope source: 0 one fragment, 1 group, 2 isotope list file, 3 rays.
    int isoMode = 0;
    bool XisDeposition = false, YisDeposition = false;
    bool XisEnvelope = false, YisEnvelope = false;
    // Set by CmMCfile just before CmMC; the run launch reads and clears it.
    bool runToFile = false;
    MClocation locationX, locationY;
    std::unique_ptr<ReactionProductMap> prefragmentMap;
    // The last Monte-Carlo plot window of this dialog (not owned).
    QPointer<TGraph> plotWindow;

    // Part of the run launch: 1 when the places of the two quantities are
    // fit for a run (the blocks are resolved either way), else 0 after the
    // "Check settings!" warning.
    int CheckLocations();
    // The group-size label from the result table.
    void ShowNcalc();
    // The kinematic map of the conjugate fission fragment of the nucleus made
    // by the mechanism: 1.0 made, 0.0 when there is none.
    double BuildPrefragmentMap(const Celement &nucleus, int mechanism);
    bool ReplotChecked() const;

    void ValidNucleus(bool mismatch) override;
    // The keypad Enter key: the run.
    void CmOk() override { CmMC(); }

signals:
    void sendActivateIsoTable();
    void sendRedrawSetup();
    void sendTableCallTransmissionShow();
    void sendClearCalculation();
    void sendCmTransPrev();

public slots:
    void CmCancel() override;
    void CmHelp();
    void CmMC();
    void CmRB(int id);
    void CmRBiso(int n);
    void CmGate(int i);
    void CmGateCB(int i);
    void CmAnalytical();
    void CmOptions();
    void CmOpticsButton();
    void CmMakeAsY();
    void CmMakeAsX();
    void CmMCfile();
    void CmInputListIsotopes();
    void CmInputRays();
    void make_AZQ_combo1();
    void make_AZQ_combo2();
    void make_VEL_combo1();
    void make_VEL_combo2();
    void make_deposition();
    void CmCBRF1();
    void CmCBRF2();
    void CmShowPrefragments();
    void CmReaction();
    // A plot window closed: forgets it when it is this dialog's.
    void EvMesGraphWasClosed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The modal sub-dialogs (overridden by the tests).
    virtual int RunGateDialog(MCgate *gate);
    virtual int RunRaysGenerator(int *blockIndex);
    // The run of one isotope (the tests put stand-in runs here).
    virtual MCtransmission *MakeRun(const Ccalc &fragment, int reaction, bool raysFromFile, bool newWindow);
    // A text of the launch's progress gauge ("Construction: ...").
    virtual void ShowLaunchProgress(const QString &text);
    // The production-in-material options dialog, modal.
    virtual void RunProductionOptions();
    // The plot window's event generation (TGraph::CmButtonMonteCarlo).
    virtual void StartEventGeneration(TGraph *graph);

private:
    // The checks of a run's launch: true when a run may be made.
    bool CheckRunSettings();
    bool CheckProductionInMaterial();
    // The runs of the source into the plot (false when cancelled).
    int MakeRuns(TMyPlot *plot, bool newWindow, int count);
    // A run of a two-body reaction (2..7) gets its reaction at the energy
    // after half the target, when the conjugate-fragment map can be made.
    void AttachTwoBody(MCtransmission &run);
    // Title, information lines and axis titles of a new window.
    void SetUpNewWindow(TGraph *graph, int kind);
    // The pilot's events and the axis ranges they give; false when the
    // gauge was cancelled.
    bool RunPilot(TGraph *graph, int kind);
    class TMyGauge *launchGauge = nullptr;

    void ConnectControls();
    void FillMechanisms();
    void ApplyReactionChoice();
    void ApplyIsoMode(bool mismatch);
    void ApplyGateCheck(int i);
    void ShowGateDescription(int i);
    void ShowOpticsOrderIcon();
    void ShowListFileName();
    void ShowRaysFileName();
    void WidenByOnePixel();

    // The panels of the two quantities.
    void FillPanels();
    void ChooseQuantity(int id);
    void UpdateLocationWidgets();
    void CoupleDepositionBlocks();
    void ApplyRfChoice(int side);
    // The combo's position without its index-change slots acting.
    void SetQuietly(QComboBox *combo, int index);

    struct Side
    {
        QGroupBox *group = nullptr;
        QLabel *message = nullptr;
        QComboBox *block = nullptr, *start = nullptr, *stop = nullptr;
        QComboBox *velocity = nullptr, *ion = nullptr;
        QPushButton *as = nullptr; // "as Y" on X, "as X" on Y
        QCheckBox *rf = nullptr;
        QRadioButton *radios[20] = {};
        QButtonGroup *buttons = nullptr;
    };
    struct GateRow
    {
        QCheckBox *check = nullptr;
        QPushButton *settings = nullptr;
        QLabel *window = nullptr, *place = nullptr;
    };

    Ui::TCN_MC_Dlg *form;
    int blockPosition = 0;
    BLOCK *startBlock = nullptr;
    bool ready = false;
    Side sides[2];
    GateRow gates[MCgateCount];
    QRadioButton *sourceRadios[4] = {};
};
