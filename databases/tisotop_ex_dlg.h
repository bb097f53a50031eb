// "Isotopes: extended version": the decay analysis of one nucleus. It shows
// the data-base and model half-lives, the Q values and separation energies
// with a sign each, the decay mode that they predict and a "conflict" mark
// when the chart's decay-mode code disagrees; it steps through the chart to
// the previous or next conflict, changes the chart's code (written to the
// decay-mode map file at once), opens the alpha, proton and fission
// calculators and four outside nuclear-data pages of the nucleus.
//
// The thresholds of the analysis change the program's settings while the
// user edits; Cancel, Esc and the close button put back those held at
// opening, OK with "Make default" writes the ini file. Each opener creates a
// window of its own; closing hides it.
#pragma once

#include "core/nucleardata/decay_analysis.h"
#include "dialogs/nucleus/d_cn0_base_dlg.h"

class QKeyEvent;
class QLabel;
namespace Ui {
class TIsotopExDlg;
}

class TIsotopExDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    TIsotopExDlg(QWidget *parent, const Celement &nucleus);
    ~TIsotopExDlg() override;

    Ui::TIsotopExDlg *Form() const { return form; }
    const DecayAnalysisResult &Analysis() const { return analysis; }
    bool ConflictFlag() const { return analysis.conflict; }

    // The analysis of the working nucleus (the base's check calls it).
    void DecayAnalysis();
    void NucleusChanged() override;
    void NucleusError() override;

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmHelp();
    void CmAbout();
    void CmAlphaDecay();
    void CmProtonDecay();
    void CmSF();
    void CmJAEA();
    void CmNNDC();
    void CmNNDCz();
    void CmTORI();
    void CmFindPrevConflict();
    void CmFindNextConflict();
    void CmChange();
    // One cell of the chart grid back or forward; false (no move) at its
    // ends.
    bool CmFindPrev();
    bool CmFindNext();
    void ValidThresholdStable();
    void ValidThresholdBranch();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SaveThresholds();
    void ShowThresholds();
    bool Step(bool forward);
    void FindConflict(bool forward);
    void ShowLabels(const char *energeticText);
    void RunCalculator(QDialog *dialog);

    Ui::TIsotopExDlg *form;
    int resultField = 0;
    bool ready = false;
    DecayAnalysisResult analysis;
    double savedUnbound = 0, savedStable = 0, savedBranch = 0;
    QLabel *halfLifeLabels[DecayHalfLifeCount] = {};
};
