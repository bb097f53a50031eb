// The analyser of the initial fissile nuclei of abrasion-fission: for a final
// fission fragment, which excited nuclei fissioned to make it, with what
// excitation and velocity, alone or for every nucleus of a ZN list. Two
// steps (Calculate-I: the cascade's fission channels; Calculate-II: the
// search gated on the final fragment), their result and log files and five
// plots. The state follows the steps: 0 nothing, 1 step I done, 2 step II
// done. Frees itself when closed.
#pragma once

#include "core/nuclei/element.h"
#include "reactions/initial_fissile_nuclei.h"

#include <QDialog>
#include <QPointer>

class TGraph;
namespace Ui {
class InitFN_AF_Dlg;
}

// The Designer form alone on a dialog, as it stands before the analyser
// fills it (tests and pictures of the form).
void BuildInitialFissileNucleiForm(QDialog *dialog);

class InitFN_AF_Dlg : public QDialog
{
    Q_OBJECT
public:
    InitFN_AF_Dlg(QWidget *parent, Celement *nucleus);
    ~InitFN_AF_Dlg() override;

    int State() const { return state; }
    int ListCount() const { return listCount; }
    const IFNSearch &Search() const { return search; }
    const Celement &FinalFragment() const { return search.finalFragment; }
    const QString &ResultPath() const { return resultPath; }
    const QString &LogPath() const { return logPath; }
    void SetLogPath(const QString &path) { logPath = path; }
    Ui::InitFN_AF_Dlg *Form() const { return form; }
    // The last plot window opened (null once it is closed).
    TGraph *LastPlot() const;

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmCalculate1();
    void CmCalculate2();
    void CmCalculateAll();
    void CmRB();
    void CmRBstat();
    void CmFissionProperties();
    void CmPrefragment();
    void CmExE();
    void CmPlotCSfission();
    void CmPlotCS_IFF();
    void CmPlotEx();
    void CmPlotV();
    void CmPlotD();
    void CmZb();
    void CmThreshold();
    void CmFFF();
    void CmFileCheckBox();
    void CmFileBrowse();
    void CmFileShow();
    void CmFileBrowseLog();
    void CmFileShowLog();
    void CmBatchFile();
    void CmBatchRun();

private:
    void UpdateResultLabels();
    void UpdateBatchControls();
    bool CheckCoefficients();
    // The threshold's text is a number from 0 to 1e10 mb; else a warning
    // naming it (the value in the options stays).
    bool CheckThreshold();
    void ResetResults();
    void RecountAndRefresh();
    // Frees the entries of the last Calculate-II and its smoothed results;
    // ClearIFNElements does so when there are entries.
    void FreeIFNElements();
    void ClearIFNElements();
    void MakeResultFileName();
    void SetPlotInfoLines(TGraph *graph, bool withSettings);
    // Shared frame of the two charts; cells (N, Z, value) with -777 for those left out.
    void PlotChart(const QString &title, const std::vector<double> &N, const std::vector<double> &Z,
                   const std::vector<double> &value, bool withSettings);
    // A new window of the distribution plots, framed from 0 to xMax and to 1.1 yMax (log y).
    TGraph *NewDistributionPlot(const QString &title, double xMax, double yMax);
    // Copies the search's region and switches from the options and the beam.
    void TakeSettings();

    Ui::InitFN_AF_Dlg *form;
    IFNSearch search;
    int state = 0;
    int listCount = -1;
    double savedZb = 0, savedNb = 0, savedThreshold = 0;
    QString resultPath, logPath;
    bool ready = false;
    bool batchRunning = false;
    QPointer<TGraph> lastPlot;
};
