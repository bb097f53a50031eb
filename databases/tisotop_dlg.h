// "Isotopes": the chart-of-nuclides window of one nucleus and of the chart
// as a whole. For the nucleus it shows and changes the chart's decay-mode
// code (the map file is written at once), its atomic mass, the decay modes
// its masses allow and whether a discovery history exists. For the chart it
// sets the display switches, the colours of each decay-mode code, and runs
// the search of particle-bound nuclei missing from the chart (each becomes
// "Unknown") and its undo.
//
// The display switches and the proton threshold change the program's
// options while the user edits; Cancel (and Esc) put back those held at
// opening, the close button keeps them. Colours and map changes stay.
// OK with "Make default" writes the ini file.
#pragma once

#include "core/nucleardata/bound_search.h"
#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include <cstdint>

class QCloseEvent;
class QResizeEvent;
class QLabel;
namespace Ui {
class TIsotopDlg;
} // namespace Ui

class TIsotopDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    explicit TIsotopDlg(QWidget *parent);
    ~TIsotopDlg() override;

    Ui::TIsotopDlg *Form() const { return form; }
    int CurrentCode() const { return currentCode; }
    int ColourCode() const { return colourCode; }
    // What the search reads of each cell (tests give a small chart of their own).
    void SetSearchSources(const BoundSearchSources &sources) { searchSources = sources; }

    // Rebuilds the decay-mode map from "wavocfg/nubtab03_mode.txt" of the
    // working folder; the map file is not written. No command calls it.
    DecayModeTableRead ReadDecayModeTable();

    void ValidNucleus(bool mismatch) override;
    void NucleusChanged() override;

signals:
    void sendCmDiscovery();
    void sendActivateIsoTable();
    void sendReloadNavigation();
    void sendMainLocateAff();
    void sendRenewIsoTable();

public slots:
    void CmCancel() override;
    void CmOk() override;
    void CmChange();
    void CmDatabaseBranching();
    void CmTransformUnknown();
    void CmSearchUnknown();
    void ActionRenew();
    void CmButtonDiscovery();
    void CmCheckDiscovery();
    void CmShowDiscoveryChart();
    void CmCheckOptions();
    void CmCheck();
    void ValidThreshold();
    void CmExtended();
    void CmCB_color_changed();
    void ClickFromColorDlg_Back();
    void ClickFromColorDlg_Font();
    void ClickFromColorDlg_Label();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowDiscovery();
    void PickColour(uint32_t *table);

    Ui::TIsotopDlg *form;
    int resultField = 0;
    bool ready = false;
    int currentCode = -1;
    int colourCode = 0;
    BoundSearchSources searchSources;
    // The options held at opening, put back by Cancel.
    int32_t savedIsomers = 0, savedUnbound = 0, savedUnknown = 0, savedDiscovery = 0, savedInclude = 0;
    double savedThresholdUnbound = 0, savedThresholdStable = 0, savedBranchRatio = 0;
};
