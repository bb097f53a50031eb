// The prefragment and evaporation settings: how the abrasion-ablation model
// climbs back from a fragment to its prefragment (three methods, shown side
// by side for the fragment in the cells) and how the evaporation cascade
// treats it (point count, decay channels, state density, tunnelling,
// dissipation, pairing, break-up, manual or AUTO mode), with plots of the
// level densities and decay widths of a chosen nucleus.
//
// Mode 0 is the whole window; mode 1 ("Evaporation calculation settings")
// hides the prefragment sections and never computes the prefragment table.
// Most settings are written while the user edits, so that the table follows
// at once; Cancel, Esc and the close button put back the values of opening.
// What the AUTO, excitation-energy and barrier windows opened from here
// changed stays.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"
#include "reactions/reaction_settings.h"

#include <QPointer>

class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QLineEdit;
class QRadioButton;
class QResizeEvent;
class TGraph;
namespace Ui {
class TApfDlg;
}

// The point counts the evaporation distributions may have.
constexpr int EvaporationPointChoiceCount = 7;
extern const int EvaporationPointChoices[EvaporationPointChoiceCount];

class TApfDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    // *result: the mode on entry (10 hides the pick on the chart); 1 after
    // an accepted OK. mode: 0 whole window, 1 evaporation only.
    TApfDlg(QWidget *parent, Celement *nucleus, int *result, int mode);
    ~TApfDlg() override;

    Ui::TApfDlg *Form() const { return form; }
    // The mass the AUTO window shows dR for.
    double AutoMass() const { return autoMass; }
    // How often the prefragment table was computed.
    int TableComputations() const { return tableComputations; }
    // The last plot window either plot command opened (null once closed).
    TGraph *LastPlot() const;

    void ValidNucleus(bool mismatch) override;
    void NucleusChanged() override;

public slots:
    void CheckCB();
    void ValidR();
    void CmRB();
    void CmRBex();
    void CmRB3();
    void RBmanual();
    void ValidTunnelling();
    void CmAutoSet();
    void CmOk() override;
    void CmCancel() override;
    void CmHelp();
    void CmModify();
    void CmStatesPlot();
    void CmChannelsPlot();
    void ValidBreakup();
    void ValidDelta();
    void CmFisBar();
    void CmDissipation();
    void CmChannelsMode();

signals:
    void sendClearCalculation();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The settings Cancel puts back.
    struct Saved
    {
        int32_t method = 0, excitation = 0, tunnelling = 0, manual = 1, protectedChannels = 1;
        int16_t stateDensity = 0;
        double radius = 0, deltaEvap = 0, deltaFission = 0;
        double breakup[4] = {};
        int32_t kramers = 0, stepFunction = 1;
        double beta = 1;
        int16_t channels[DecayChannelCount] = {};
    };
    void ApplyManualMode();
    void ApplyChannelsMode();
    void EnableChannelDependentControls();
    void ShowFissionBarrier();
    void WarnMissingMainChannels();
    void Restore();
    // The edits whose text is no number in their range, named for the user.
    QStringList BadEdits() const;

    Ui::TApfDlg *form;
    int mode;
    bool ready = false;
    bool firstResize = true;
    double autoMass = 0;
    int tableComputations = 0;
    Saved saved;
    QRadioButton *methodButtons[3] = {};
    QCheckBox *channelBoxes[DecayChannelCount] = {};
    QPointer<TGraph> lastPlot;
};
