/*
 * Works directly on the contour owned by the window's first sub-plot and keeps no copy of it. The
 * commands look the contour or its sub-plot up afresh, so nothing has to be told when another
 * command replaces or deletes it. Refresh brings buttons and labels into line with that state,
 * while loading and deleting also repaint the window. Saving takes a path first, then passes the
 * comment text through DefaultComments and EditComments before the file is written.
 */
#include "plots/contour_dialog.h"

#include "core/distributions/paths.h"
#include "core/state/globals.h"
#include "plot/plot_contour.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/plot_dialog_support.h"
#include "widgets/list_windows.h"

#include "ui_comments_text_dialog.h"
#include "ui_contour_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <memory>

namespace {
const char *const ContourFilter = "Contour files (*.contour);;All files (*.*)";
const char *const FileError = "error: open file";
} // namespace

// The string stays the caller's and must outlive the dialog, because CmOk writes through the
// stored pointer.
TCommentsTextDlg::TCommentsTextDlg(QWidget *parent, QString *textIn)
    : QDialog(parent), text(textIn), ui(new Ui::TCommentsTextDlg)
{
    SetUpPlotDialog(this, ui);
    connect(ui->pbOk, &QPushButton::clicked, this, &TCommentsTextDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TCommentsTextDlg::CmCancel);
    // Text that looks like markup is shown formatted, yet CmOk stores plain text: "<b>run</b>"
    // opens as a bold word and comes back as "run".
    if (Qt::mightBeRichText(*text))
        ui->editComments->setHtml(*text);
    else
        ui->editComments->setPlainText(*text);
}

TCommentsTextDlg::~TCommentsTextDlg()
{
    delete ui;
}

void TCommentsTextDlg::CmOk()
{
    *text = ui->editComments->toPlainText();
    done(1);
}

TPlotContourDlg::TPlotContourDlg(QWidget *parent, TGraph *windowIn)
    : QDialog(parent), window(windowIn), filePath("one.contour"), ui(new Ui::TPlotContourDlg)
{
    // Comes before the connects, which need the form's widgets to exist.
    SetUpPlotDialog(this, ui);
    connect(ui->pB_CONTOUR_CREATE, &QPushButton::clicked, this, &TPlotContourDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TPlotContourDlg::CmCancel);
    connect(ui->pB_CONTOUR_DELETE, &QPushButton::clicked, this, &TPlotContourDlg::CmDelete);
    connect(ui->pB_CONTOUR_LOAD, &QPushButton::clicked, this, &TPlotContourDlg::CmLoad);
    connect(ui->pB_CONTOUR_SAVE, &QPushButton::clicked, this, &TPlotContourDlg::CmSave);
    connect(ui->pB_CONTOUR_VIEW, &QPushButton::clicked, this, &TPlotContourDlg::CmView);
    Refresh();
    MakeAbsolutePath(filePath, SpectraFolder);
}

TPlotContourDlg::~TPlotContourDlg()
{
    delete ui;
}

namespace {
// The returned pointer is borrowed from the sub-plot and dangles once the contour is reset or
// replaced, so don't keep it across commands.
PlotContour *FirstContour(TGraph *window)
{
    TMyPlot *plot = FirstPlot(window);
    return plot ? plot->contour.get() : nullptr;
}
} // namespace

void TPlotContourDlg::Refresh()
{
    const PlotContour *c = FirstContour(window);
    // Create and Load stay enabled without a contour, since they are the ways to get one.
    for (QPushButton *b : {ui->pB_CONTOUR_SAVE, ui->pB_CONTOUR_DELETE, ui->pB_CONTOUR_VIEW}) b->setEnabled(c);
    ui->label_CONTOUR_NP->setText(QString::number(c ? c->count : 0));
    ui->label_CONTOUR_STATIC->setText(!c           ? "No contour in memory"
                                      : c->hasFile ? "Contour in memory"
                                                   : "There is a nosaved contour in memory");
    ui->label_CONTOUR_FILENAME->setVisible(c && c->hasFile);
    if (c && c->hasFile) ui->label_CONTOUR_FILENAME->setText(QString("File:  \"%1\"").arg(c->name));
}

void TPlotContourDlg::DefaultComments()
{
    const PlotContour *c = FirstContour(window);
    // A contour with a file keeps the present comment text. Passing this test also proves that the
    // window and its first sub-plot exist, so both are used below without a check.
    if (!c || c->hasFile) return;
    const TMyPlot *plot = FirstPlot(window);
    comments = DefaultContourComments(window->windowTitle(), plot->xTitle, plot->yTitle, c->count);
}

void TPlotContourDlg::CmDelete()
{
    TMyPlot *plot = FirstPlot(window);
    if (!plot || !plot->contour) return;
    plot->contour.reset();
    Refresh();
    window->RepaintPlots();
}

void TPlotContourDlg::CmLoad()
{
    const QString path = AskOpenPath(filePath);
    if (path.isEmpty()) return;
    // The path is remembered before reading, so the next file dialog starts there even if this
    // load fails.
    filePath = path;
    // Reading into a separate object keeps the present contour intact when the file yields no
    // point or there is no sub-plot to receive it.
    auto loaded = std::make_unique<PlotContour>();
    loaded->Load(QFile::encodeName(path).constData(), nullptr);
    TMyPlot *plot = FirstPlot(window);
    if (loaded->count < 1 || !plot) {
        Warn(FileError, FileNameOfPath(path, 1));
    } else {
        plot->contour = std::move(loaded);
        // Runs after the move so that it works on the new contour, and before the repaint below.
        plot->ContourStatistics();
    }
    if (window) window->RepaintPlots();
    Refresh();
}

void TPlotContourDlg::CmSave()
{
    PlotContour *c = FirstContour(window);
    if (!c) return;
    const QString path = AskSavePath(filePath);
    if (path.isEmpty()) return;
    filePath = path;
    DefaultComments();
    // Cancelling here writes nothing, though the path chosen above is kept for the next dialog.
    if (!EditComments(&comments)) return;
    if (c->Save(QFile::encodeName(path).constData(), comments.toLocal8Bit().constData()) == -2)
        Warn(FileError, FileNameOfPath(path, 1));
    Refresh();
}

void TPlotContourDlg::CmView()
{
    const PlotContour *c = FirstContour(window);
    if (!c) return;
    DefaultComments();
    const QString rule = QString(48, '=') + "\n";
    QString text;
    if (c->hasFile) text += QString("File:  \"%1\"\n").arg(c->name) + rule;
    text += comments + rule;
    // Points are numbered from 1: a first point (1.5, 20) gives a line starting "1 :  1.5", padded
    // so that the columns line up.
    for (int i = 0; i < c->count; ++i)
        text += QString::asprintf("%-2d:  %-10.5g %-10.5g\n", i + 1, c->points[size_t(i)].x,
                                  c->points[size_t(i)].y);
    text += rule;
    viewWindow = new TListWinString(nullptr, "Contour contents", &text, 0);
    // The window frees itself when closed and the QPointer then turns null. A second View opens
    // another window, and viewWindow follows the newer one.
    viewWindow->setAttribute(Qt::WA_DeleteOnClose);
    viewWindow->setModal(false);
    viewWindow->show();
}

QString TPlotContourDlg::AskOpenPath(const QString &start)
{
    return QFileDialog::getOpenFileName(nullptr, "Open", start, ContourFilter);
}

QString TPlotContourDlg::AskSavePath(const QString &start)
{
    return QFileDialog::getSaveFileName(nullptr, "Save", start, ContourFilter);
}

bool TPlotContourDlg::EditComments(QString *text)
{
    TCommentsTextDlg dialog(nullptr, text);
    return dialog.exec() == 1;
}

void TPlotContourDlg::Warn(const QString &title, const QString &text)
{
    QMessageBox::warning(nullptr, title, text);
}
