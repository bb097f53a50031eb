// "Estimated error of mean value": the mean <X> and width Sig(X) of a
// measured distribution Y(X) read from a column text file, each with its
// statistical error, its instrumental error propagated from the errors in the
// file and the same by a Monte-Carlo simulation of those errors; a plot of
// the data and a results file.
#pragma once

#include "core/distributions/math_helpers.h"
#include "core/numerics/error_mean_rows.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
namespace Ui {
class TErrorMeanDlg;
}

// The file last confirmed with OK and the column format (0 X, Y, errY; 1 X,
// errX, Y, errY), kept while the program runs.
extern QString ErrorMeanLastFile;
extern int ErrorMeanFormat;

class TErrorMeanDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TErrorMeanDlg(QWidget *parent);
    ~TErrorMeanDlg() override;

    Ui::TErrorMeanDlg *Form() const { return form; }
    // <X>, d[<X>]stat, d[<X>]instr, d[<X>]ins_MC, Sig(X), d[Sig]stat,
    // d[Sig]instr, d[Sig]ins_MC, <X>_MC, Sig_MC; -777 until computed.
    const double *Results() const { return results; }
    int RowCount() const { return int(rows.size()); }
    int ColumnCount() const { return columns; }
    bool Loaded() const { return loaded; }
    const QString &Path() const { return path; }

    // The lines of the results file.
    QString ResultsText() const;

public slots:
    void CmOk();
    void CmOpen();
    void CmView();
    void CmRefresh();
    void CmPlot();
    void CmSave();
    void CmHelp();
    void CmRB();

private:
    void ReadDataFile();
    void ShowResults();
    std::vector<double *> Records();

    bool ready = false;
    bool loaded = false;
    double results[WeightedMeanStatCount];
    QString path;
    int columns = 0;
    std::vector<ErrorMeanRow> rows;
    Ui::TErrorMeanDlg *form;
};
