// The files of excited nuclei of the evaporation calculator's file mode:
// the dialog that chooses a CSEV file, shows its statistics and starts the
// run, the pick-up generator that writes such a file, and the chart of the
// cross sections (or excitation energies) a file or the user list holds.
#pragma once

#include "reactions/csev_file.h"
#include "reactions/pickup_excitation.h"

#include <QDialog>
#include <memory>

class PrefragmentModel;
class QLineEdit;
class TGraph;

namespace Ui {
class TEvapCalcFileDlg;
class TPickupDlg;
} // namespace Ui

// "File with initial settings for the Evaporation calculator (CSEV)": run
// before every file-mode calculation; 1 after Calculate, 0 after Quit.
class TEvapCalcFileDlg : public QDialog
{
    Q_OBJECT
public:
    TEvapCalcFileDlg(QWidget *parent, CsevStatistics *statistics);
    ~TEvapCalcFileDlg() override;

    bool IsLoaded() const { return Loaded; }
    void UpdateDisplay();

public slots:
    void CmOk();
    void CmCancel();
    void CmBrowse();
    void CmLoad();
    void CmView();
    void CmPlot();

protected:
    virtual QString AskFile(const QString &start);

private:
    bool Ready = false;
    bool Loaded = false;
    CsevStatistics *statistics;
    Ui::TEvapCalcFileDlg *form;
};

// The pick-up generator: its parameters in the options record, the
// calculation on demand, the CSEV file written, viewed and plotted.
class TPickupDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TPickupDlg(QWidget *parent);
    ~TPickupDlg() override;

    const CsevStatistics &Statistics() const { return statistics; }

    bool Ready = false, Calculated = false, Saved = false, FileWritten = false;
    std::vector<PickupCombination> *CurrentTable; // the table of the pick-up mode

public slots:
    void CmCalculate();
    void CmCancel();
    void CmSave();
    void CmView();
    void CmPlot();
    void CmPlotEE();
    void CmRB();
    void CmRB_CS();
    void CmEn(int k);
    void CmEn0();
    void CmEn1();
    void CmEn2();
    void CmEn3();
    void CmEn4();
    void CmEn5();

protected:
    virtual QString AskSaveFile(const QString &start);

private:
    void UpdateControls();
    void UpdateCsMode();
    PickupParameters Parameters() const;
    double *Target(int k);
    // Names, in a warning, the cells whose text CmEn left untaken.
    void WarnCellsNotTaken();

    PickupTables tables;
    CsevStatistics statistics;
    std::unique_ptr<PrefragmentModel> TargetModel;
    QLineEdit *edits[6];
    Ui::TPickupDlg *form;
};

// A list of cross sections by nucleus as a chart of nuclides: the file (null:
// the user cross-section list); mode 1 cross sections, 2 the centres of the
// excitation windows; markers: the beam's (or a compound nucleus's)
// position. A missing file is reported and opens nothing. The new window,
// or null.
TGraph *PlotCrossSectionFile(QWidget *parent, const char *fileName, int mode, int markers);
