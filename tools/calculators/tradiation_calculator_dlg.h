// "Radiation residue calculator": which radioactive nuclei build up in a
// sample (a target or a detector) irradiated at steady rates for an
// irradiation time, and how many atoms and what activity remain during a
// following decay time. One nucleus at a typed rate, the nuclei of a
// ".radlist" file, or the fragments of the result table stopped in a matter
// block of the set-up are implanted (ImplantationMode). The window holds
// the implantation and decay engine and shows its results: the yield and
// activity curves, a chart of the residues and a results table.
//
// Every open calculator shares the global implant network: a calculation in
// one window makes the results of every other window stale, so they lose
// their result buttons until they calculate again.
#pragma once

#include "core/numerics/implantation_engine.h"
#include "core/nuclei/element.h"
#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include <QPointer>
#include <QString>
#include <vector>

class BLOCK;
class DecayNetwork;
class TGraph;
class TListWinString;
namespace Ui {
class TRadiationCalculatorDlg;
}

// Index of the chosen detector among the blocks the detector list offers;
// kept while the program runs, not written to any file.
extern int RadiationDetectorIndex;

// The blocks the detector list offers: every matter block from the first
// enabled, non-fit block behind the stripper, up to and including the first
// Faraday cup.
std::vector<BLOCK *> RadiationDetectorBlocks();

class TRadiationCalculatorDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    explicit TRadiationCalculatorDlg(QWidget *parent);
    ~TRadiationCalculatorDlg() override;

    Ui::TRadiationCalculatorDlg *Form() const { return form; }
    const ImplantationEngine &Engine() const { return engine; }
    bool Calculated() const { return engine.ResultsValid; }
    BLOCK *SelectedDetector() const { return selectedDetector; }
    int DetectorComboCount() const { return detectorComboCount; }
    bool ListLoaded() const { return listLoaded; }
    // The last windows the result buttons opened (null once closed).
    TGraph *LastPlot() const;
    TListWinString *LastResultText() const;

    void ValidNucleus(bool mismatch) override;
    void NucleusChanged() override;

    // Rates of the fragments of the result table stopped in the chosen
    // detector, per node of the network (always the full network).
    void CollectDetectorIsotopes(const DecayNetwork &network);
    // The three information lines of the result plots and table.
    void ResultInfoLines(QString lines[3]) const;

public slots:
    void CmCancel() override;
    void CmOk() override;
    void CmHelp();
    void CmChanged();
    void RadiationCalculate();
    void CmPlot1();
    void CmPlot2();
    void CmPlot1_Activation();
    void CmOptions();
    void CmFileOpen();
    void CmRB();
    void CmComboChanged();
    void CmRefresh();
    void CmResultText();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetResultInfoLines(TGraph *graph) const;
    // Step 4 of the refresh: results invalid, the detector's isotopes again.
    void RecollectDetector();

    Ui::TRadiationCalculatorDlg *form;
    ImplantationEngine engine;
    int resultField = 10;
    bool ready = false;
    bool refilling = false; // the detector list is being rebuilt
    bool listLoaded = false;
    int detectorComboCount = 0;
    BLOCK *selectedDetector = nullptr;
    Celement lastNucleus;
    QPointer<TGraph> lastPlot;
    QPointer<TListWinString> lastResultText;
};
