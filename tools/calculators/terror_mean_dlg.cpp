/*
 * Runs a dialog that reads a column file of a measured distribution and gives its mean and width
 * with their errors, as labels, a plot and a text file. The constructor, CmOpen and CmRB lead to
 * ReadDataFile, which fills rows, columns and results before ShowResults puts them on the form.
 * Refresh, plot and save then work from those members without reading the file again. The loaded
 * flag decides which buttons can be pressed, since the slots behind them do not test it.
 */
#include "tools/calculators/terror_mean_dlg.h"

#include "core/value_checks.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "files/checked_save.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include "ui_terror_mean_dlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

// Both globals outlive the dialog, which frees itself on closing, so a later opening starts from
// them. CmRB stores the format at the click, but the file name is stored only by CmOk.
QString ErrorMeanLastFile;
int ErrorMeanFormat = 0;

TErrorMeanDlg::TErrorMeanDlg(QWidget *parent) : QDialog(parent), form(new Ui::TErrorMeanDlg)
{
    InitAppResources();
    FillDoubles(results, -777.0, WeightedMeanStatCount);
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A remembered name shorter than two characters counts as no file: path stays empty and the
    // form opens with "absent".
    loaded = ErrorMeanLastFile.size() >= 2;
    if (loaded) path = ErrorMeanLastFile;
    connect(form->pB_BLOCK_CALIBRATION_OPEN_BUT, &QPushButton::clicked, this, &TErrorMeanDlg::CmOpen);
    connect(form->pB_BLOCK_CALIBRATION_VIEW_BUT, &QPushButton::clicked, this, &TErrorMeanDlg::CmView);
    connect(form->pB_ERRORMEAN_REFRESH, &QPushButton::clicked, this, &TErrorMeanDlg::CmRefresh);
    connect(form->pB_ERRORMEAN_PLOT, &QPushButton::clicked, this, &TErrorMeanDlg::CmPlot);
    connect(form->pB_ERRORMEAN_SAVE, &QPushButton::clicked, this, &TErrorMeanDlg::CmSave);
    connect(form->pbOk, &QPushButton::clicked, this, &TErrorMeanDlg::CmOk);
    connect(form->pbHelp, &QPushButton::clicked, this, &TErrorMeanDlg::CmHelp);
    connect(form->rB_ERRORMEAN_RB_XYD, &QRadioButton::clicked, this, &TErrorMeanDlg::CmRB);
    connect(form->rB_ERRORMEAN_RB_XDYD, &QRadioButton::clicked, this, &TErrorMeanDlg::CmRB);
    // setChecked does not emit clicked, so restoring the format here does not start CmRB, and the
    // file is read once, at the end of the constructor.
    form->rB_ERRORMEAN_RB_XYD->setChecked(ErrorMeanFormat == 0);
    form->rB_ERRORMEAN_RB_XDYD->setChecked(ErrorMeanFormat == 1);
    // Data files are looked for in the error-of-mean data folder ("data" in
    // the working folder) that the program's folder table gives this
    // calculator, not in the chart-data folder "wavocfg".
    if (loaded) MakeAbsolutePath(path, MeanDataFolder);
    ready = true;
    ReadDataFile();
}

TErrorMeanDlg::~TErrorMeanDlg()
{
    // The generated form object has no QObject parent, so Qt does not free it. The widgets it
    // points to are children of the dialog and go with the dialog.
    delete form;
}

// The numeric routines take an array of row pointers. These point straight into rows, so the list
// is good only until rows is cleared or grows; callers build it anew for each calculation.
std::vector<double *> TErrorMeanDlg::Records()
{
    std::vector<double *> records;
    for (ErrorMeanRow &r : rows) records.push_back(r.data());
    return records;
}

void TErrorMeanDlg::ReadDataFile()
{
    if (loaded) {
        rows.clear();
        columns = 0;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QMessageBox::warning(this, "Error of mean", QString("File is absent!\n%1").arg(path));
            // The flag falls before CmOpen because a cancelled file choice returns without
            // touching it. ShowResults then disables the buttons and shows "absent". If another
            // file is chosen, CmOpen runs this method again and sets the flag itself.
            loaded = false;
            CmOpen();
            ShowResults();
            return;
        }
        {
            // Refused lines are named in one warning of the file.
            FileValueScope scope(path);
            ReadErrorMeanRows(file, ErrorMeanFormat, rows, &columns);
        }
        file.close();
        // The results are cleared before a file is judged: kept, the previous
        // file's mean and errors would be shown (and saved) under the new
        // file's name as if they were its own.
        FillDoubles(results, -777.0, WeightedMeanStatCount);
        // One accepted row is enough, but at least two columns are needed. A file that fails this
        // test stays loaded, with its row and column counts on the form and every result still at
        // -777.
        if (!rows.empty() && columns > 1) {
            std::vector<double *> records = Records();
            WeightedMeanStatistics(records.data(), int(records.size()), results);
            // Both calls write into the same results array. This second one can also be repeated
            // alone on the same rows, which is what CmRefresh does.
            WeightedMeanSpread(records.data(), int(records.size()), results);
        } else {
            QMessageBox::warning(this, "Error of mean", QString("Bad format!\n%1").arg(path));
        }
    }
    ShowResults();
}

void TErrorMeanDlg::ShowResults()
{
    // The labels stand in the order of results[0] to results[7], so the loop below can use one
    // index for both. results[8] and results[9] have no label and appear only in the saved text.
    QLabel *labels[8] = {form->label_E_XMEAN, form->label_E_XE1, form->label_E_XE2, form->label_E_XE3,
                         form->label_E_SIGMA, form->label_E_SE1, form->label_E_SE2, form->label_E_SE3};
    for (QPushButton *b : {form->pB_BLOCK_CALIBRATION_VIEW_BUT, form->pB_ERRORMEAN_PLOT, form->pB_ERRORMEAN_SAVE,
                           form->pB_ERRORMEAN_REFRESH})
        b->setEnabled(loaded);
    if (loaded) {
        form->label_BLOCK_CALIBRATION_NAME_S->setText(FileNameOfPath(path, 1));
        form->label_BLOCK_CALIBRATION_COLUMN->setText(QString::number(columns));
        form->label_BLOCK_CALIBRATION_ROW->setText(QString::number(rows.size()));
        for (int i = 0; i < 8; ++i) labels[i]->setText(numberZero(results[i], 'e', 3));
    } else {
        form->label_BLOCK_CALIBRATION_NAME_S->setText("absent");
        form->label_BLOCK_CALIBRATION_COLUMN->setText(" ");
        form->label_BLOCK_CALIBRATION_ROW->setText(" ");
        for (QLabel *l : labels) l->setText("--");
    }
}

void TErrorMeanDlg::CmOk()
{
    // Without a loaded file the name remembered earlier is kept. The name is stored before accept,
    // which closes the window.
    if (loaded) ErrorMeanLastFile = path;
    accept();
}

void TErrorMeanDlg::CmOpen()
{
    QString folder = path.size() >= 2 ? DirectoryOfPath(path) : MeanDataFolder;
    // The folder of the last file may have been removed or renamed since; the dialog then starts
    // in the data folder.
    if (!QDir(folder).exists()) folder = MeanDataFolder;
    const QString chosen = QFileDialog::getOpenFileName(this, "Open", folder,
                                                        "Text files (*.txt);;Text files (*.dat);;Text files (*.*)");
    // A cancelled choice returns an empty string. Leaving here keeps the current path, rows and
    // results as they were.
    if (chosen.isEmpty()) return;
    path = chosen;
    loaded = true;
    ReadDataFile();
}

void TErrorMeanDlg::CmView()
{
    MakeAbsolutePath(path, MeanDataFolder);
    auto *window = new TListWinFile(nullptr, path);
    window->setWindowModality(Qt::WindowModal);
    window->show();
}

void TErrorMeanDlg::CmRefresh()
{
    // Repeats only the spread calculation on the rows in memory. The file is not read again, so
    // changes made to it on disk are not seen here.
    std::vector<double *> records = Records();
    WeightedMeanSpread(records.data(), int(records.size()), results);
    ShowResults();
}

void TErrorMeanDlg::CmPlot()
{
    const int n = int(rows.size());
    auto *window = new TGraph(nullptr, 1, 0);
    window->show();
    window->SetTitleText(QString("Error of mean : file \"%1\"").arg(path));
    window->ShowProgress();
    window->SetProgress(0);
    // One point per row: the grid 0 ... n-1 in n-1 intervals.
    const int intervals = std::max(n - 1, 0);
    // X and Y go into data, while the two error sets share its index: entry i of each belongs to
    // row i.
    distribution2 data(0, intervals, intervals, "err", "d2");
    distribution xErrors(0, intervals, intervals, "err", "d2");
    distribution yErrors(0, intervals, intervals, "err", "d2");
    double xmin = 1000, xmax = -1000, ymin = 1e45, ymax = -1e45;
    for (int i = 0; i < n; ++i) {
        const ErrorMeanRow &r = rows[i];
        data.SetX(i, r[WmValue]);
        data.SetValue(i, r[WmWeight]);
        // A negative error in a row is drawn as a bar of zero length.
        xErrors.SetValue(i, std::max(r[WmValueError], 0.0));
        yErrors.SetValue(i, std::max(r[WmWeightError], 0.0));
        xmin = std::min(xmin, r[WmValue] - r[WmValueError]);
        xmax = std::max(xmax, r[WmValue] + r[WmValueError]);
        ymin = std::min(ymin, r[WmWeight] - r[WmWeightError]);
        ymax = std::max(ymax, r[WmWeight] + r[WmWeightError]);
    }
    data.ResetStatistics();
    xErrors.ResetStatistics();
    yErrors.ResetStatistics();
    // Without rows the limits still hold their reversed starting values (xmin 1000, xmax -1000),
    // and the margin dx computed from them would be -2.
    if (n == 0) {
        // No accepted rows: an empty frame over the unit square.
        xmin = ymin = 0;
        xmax = ymax = 1;
    }
    window->HideProgress();
    window->CreatePlots(1, false);
    // The frame gets a margin of a thousandth of the span on each side, so the outermost error
    // bars do not end on the border. Limits of 10 and 30 give dx = 0.02 and an axis from 9.98 to
    // 30.02.
    const double dx = (xmax - xmin) / 1000, dy = (ymax - ymin) / 1000;
    window->SetupPlot(0, 0, 1000, 1000, 0, 1, xmin - dx, xmax + dx, ymin - dy, ymax + dy, false, true, false);
    TMyPlot *plot = window->plots[0];
    if (n > 0) {
        const distribution2 *curves[1] = {&data};
        const char *legends[1] = {"data"};
        const double weights[1] = {1};
        plot->SetXYCurves(1, curves, legends, weights, 2, true, 6, true);
        // The marker takes the width Sig(X) first and the mean <X> second, the reverse of their
        // order in results.
        plot->SetXMarker(results[4], results[0]);
        plot->SetYErrors(0, &yErrors);
        plot->SetXErrors(0, &xErrors);
    }
    plot->SetAxisTitles("X", "Y");
    // The lines are rich text: the brackets of <X> are written as entities.
    window->SetInfoLine(QString::asprintf("&lt;X&gt;=%.4e;  Sig(X)=%.4e;     N_row=%d;   N_column=%d\n\n", results[0],
                                          results[4], n, columns)
                            .toLatin1()
                            .constData(),
                        0);
    // The temporary byte array from toLatin1 lives until the end of the full statement, so the
    // pointer from constData is valid during the call. Splitting the expression would need a named
    // array.
    window->SetInfoLine(QString::asprintf("d[&lt;X&gt;] &rarr;   stat=%.4e;   instr=%.4e;   instr_MC=%.4e", results[1],
                                          results[2], results[3])
                            .toLatin1()
                            .constData(),
                        1);
    window->SetInfoLine(QString::asprintf("d[Sig(X)] &rarr;   stat=%.4e;   instr=%.4e;   instr_MC=%.4e",
                                          results[5], results[6], results[7])
                            .toLatin1()
                            .constData(),
                        2);
    window->ShowGraph(0);
}

QString TErrorMeanDlg::ResultsText() const
{
    QString text = "Original file:\n" + path + "\n";
    text += QString::asprintf("N_row=%d  N_column=%d\n\n", int(rows.size()), columns);
    const char *names[10] = {"<X>",           "Sig(X)",          "d[<X>]stat",       "d[<X>]instr",
                             "d[<X>]ins_MC",  "d[Sig(X)]stat",   "d[Sig(X)]instr",   "d[Sig(X)]ins_MC",
                             "<X>_MC",        "Sig_MC"};
    const int order[10] = {0, 4, 1, 2, 3, 5, 6, 7, 8, 9};
    for (int i = 0; i < 10; ++i) text += QString::asprintf("%s\t%.4e\n", names[i], results[order[i]]);
    return text;
}

void TErrorMeanDlg::CmSave()
{
    // The suggested name keeps the old extension and adds to it: "run.txt" becomes "run.txt_err",
    // so the data file is not the default target.
    const QString chosen =
        QFileDialog::getSaveFileName(this, "Save", path + "_err", "Error of mean results (*.*)");
    if (chosen.isEmpty()) return;
    // Saying nothing would let a failed save pass for a good one (the user
    // believes the results are on disk), and a file cut short half-way
    // would replace the old one: the failure is said, the old file stays.
    QSaveFile file(chosen);
    // The tests run from left to right and stop at the first failure, so a commit is tried only
    // after a good open and write. Without a commit QSaveFile drops its temporary file and leaves
    // the old one in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(ResultsText().toUtf8()) < 0 ||
        !CommitChecked(file))
        QMessageBox::warning(this, "Error of mean", QString("Can't write the results file!\n%1").arg(chosen));
}

void TErrorMeanDlg::CmHelp()
{
    OpenWebSitePage("doc/WAVO2000.pdf#page=10");
}

void TErrorMeanDlg::CmRB()
{
    if (!ready) return;
    // The format decides what each column means while the rows are parsed, so a change needs the
    // file read again; converting the rows in memory would not do. With no file loaded
    // ReadDataFile only refreshes the form.
    ErrorMeanFormat = form->rB_ERRORMEAN_RB_XDYD->isChecked() ? 1 : 0;
    ReadDataFile();
}
