// The window of the one- and two-dimensional peak search: the dimension, the
// input spectrum and its format, the output spectrum and the result file, the
// search window and parameters; the Search command, the result table in a
// text window and the plots of the input and of the found peaks. Opened
// window-modal without waiting; a closed window frees itself. Only Quit
// saves the settings ("bi.ini").
#pragma once

#include "core/gui_services.h"
#include "files/spectra/peak_search.h"
#include "files/spectra/spectrum_choice.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class TGraph;

namespace Ui {
class TBiDlg;
}

class TBiDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBiDlg(QWidget *parent);
    ~TBiDlg() override;

    // The input and output descriptions (inputInfo, outputInfo), the result
    // file (resultPath), the output flag (createOutput), the one-dimensional
    // model spectrum (outputSpectrum1D), the gauge and the figures of this
    // window's searches. They are held in the search's record rather than as
    // the window's own members because the search (files layer) reads and
    // writes them and may not include a window.
    BiSearchData searchData;
    bool inputLoaded = false;
    bool ready = false;
    bool resultsAvailable = false;
    // The grid, header and channel widths of the loaded input, kept with the
    // window (another window's load changes the program's last header).
    SpectrumAxes inputAxes;
    SpectrumHeader inputHeader;
    double inputXBinWidth = 1, inputYBinWidth = 1;

    void RefreshControls();
    void SyncCreateOutput();
    void ShowDimension();
    void ShowWait(bool done);
    void SetOutputNames();
    // Checks the cells in order and stores those that pass; false (with a
    // message naming the first cell that fails) when one fails.
    bool ReadSearchParameters();
    // The counters of a running search; negative figures show "wait".
    void ShowSearchProgress(int lines, int peaks1D, int perLine, int origin, int separate, int final,
                            bool newPeaks);
    // Opens a plot window on the input spectrum or on the last search's
    // result, and answers it.
    TGraph *DrawPlot(bool output);

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmCB();
    void CmReadResults();
    void CmDrawInputPlot();
    void CmDrawOutputPlot();
    void RB_Dim();
    void CmBrowseIP();
    void CmBrowseOP();
    void CmBrowseOR();
    void CmSearch();
    void CmTouched();

protected:
    // The file dialogs: a spectrum file with the index of its filter (false
    // when cancelled), and the result file (empty when cancelled).
    virtual bool AskSpectrumFile(bool save, const QStringList &filters, QString &path, int &filter);
    virtual QString AskResultFile(const QString &start);

private:
    QLineEdit *Cell(int cell) const;
    void FillCells();
    void ShowFileName(QLabel *label, const QString &path);
    // Asks for a spectrum file of the dimension: the format of its filter;
    // -1 when cancelled, -2 for a binary format (refused with a message).
    int ChooseSpectrum(bool save, int dimension, QString &path);
    void ShowPictures();

    Ui::TBiDlg *form;
    std::unique_ptr<ProgressGauge> gauge;
};
