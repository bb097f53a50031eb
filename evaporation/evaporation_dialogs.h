// The evaporation calculator: the de-excitation cascade of one excited
// nucleus (mode 0), of the beam's abrasion prefragments (mode 1) or of a
// CSEV file of excited nuclei (mode 2), followed down to a chosen Z; the
// results of the final nucleus chosen in the nucleus panel, channel by
// channel, and the cascade's totals; the three result files. The cascade is
// EvaporationCascade::Run; the starting values and file names come from
// reactions/evaporation_calculator.h. Modeless; frees itself when closed.
// The pick-up generator and the cross-section file plot: evaporation/csev_dialogs.h.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"
#include "reactions/csev_file.h"
#include "reactions/evaporation_plots.h"

#include <QString>

#include <memory>

class EvaporationCascade;
class QLabel;
class TGraph;

namespace Ui {
class TEvaporationDlg;
} // namespace Ui

class TEvaporationDlg : public d_CN0_baseT_Dlg
{
    Q_OBJECT
public:
    explicit TEvaporationDlg(QWidget *parent);
    ~TEvaporationDlg() override;

    void NucleusChanged() override;

    // What the window holds (read by its callers and tests; the window alone
    // writes it).
    std::unique_ptr<Celement> InitialNucleus; // mode 0 the excited nucleus, mode 1 the projectile
    EvaporationCascade *Cascade = nullptr;    // owned; null when nothing is calculated
    double InitialCS = 0;                     // mb
    double ExcitationHigh = 0, ExcitationLow = 0; // MeV
    double LastZ = 0;
    int ExcitationShape = 0; // 0 gaussian, 1 rectangle
    ::CsevStatistics CsevStatistics;
    int CalcMode = 0; // 0 excited nucleus, 1 beam fragmentation, 2 CSEV file
    bool Ready = false, Calculated = false, FissionOn = false;
    QString CsFile, PdFile, FissionFile;

public slots:
    void RB();
    void RB2();
    void Recalculate();
    void CmCancel() override;
    void CmOk() override;
    void CmHelp();
    void CmBrowseCS();
    void CmBrowsePD();
    void CmBrowseFission();
    void CmChange();
    void CmBeam();
    void CmShowCS();
    void CmShowPD();
    void CmShowFission();
    void CmPlotTemp();
    void CmPlotEE();
    void CmPlotInitPrefragment();
    void CmPlotEEfission();
    void CmPlotCS();
    void CmPlotCSfission();
    void CmPlotBreakup();
    void CmAnalysis();
    void CmPrefragment();
    void CmLink();
    void CmLink3();
    void CmLink4();
    void CmPlotFissileNuclei();
    // The three information lines of the calculator's plot windows: the
    // mode and its starting nucleus, the starting values of the mode, the
    // de-excitation settings.
    void CmPlotSubtitles(TGraph *graph);
    // The decay-channel analysis map of the last cascade for the choice.
    void PlotChannelAnalysis(const DecayAnalysisMode &mode, const QString &title);

protected:
    // Asks a save-file name (tests answer themselves).
    virtual QString AskSaveFile(const QString &start, const QString &filter);
    // Runs the decay-channel analysis dialog; false when it was not accepted.
    virtual bool AskAnalysis(DecayAnalysisMode &mode, QString &title);
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void UpdateModeControls();
    void ModeChanged();
    void Display();
    void SetResultFileNames(int flag);
    void UpdateCsFileControls();
    void UpdatePdFileControls();
    void UpdateFissionFileControls();
    void UpdateFileRow(int row);
    void Browse(QString &path, QLabel *nameLabel, const QString &filter);
    void ShowFile(const QString &path);
    void DeleteCascade();
    void PlotMap(EvaporationMap map);
    // A shown nuclide-chart window with its title and progress.
    // A chart window, shown and titled; its own progress display shown
    // unless the caller runs a gauge of its own.
    TGraph *OpenChart(const QString &title, bool progress = true);
    // Puts the cells on the window's one chart with markers at the initial
    // nucleus, and its information lines.
    void FinishChart(TGraph *graph, const ChartCells &cells, bool logarithmic, const char *unit);

    Ui::TEvaporationDlg *form;
    int resultWord = 1;
    QLabel *parentLabels[12] = {}, *daughterLabels[12] = {}, *sumLabels[11] = {}, *channelNames[10] = {};
    bool running = false;
};
