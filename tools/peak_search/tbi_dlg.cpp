/*
 * Runs the peak-search dialog: the user picks a spectrum, its header is read, the search cells are
 * checked into the global BiSearchSettings, and BiPeakSearch runs on searchData. Three flags steer
 * the window. ready holds back the change slots while the code itself fills widgets, inputLoaded
 * says that a header was read, and resultsAvailable says that the results belong to the present
 * input and settings. Handlers change these flags or searchData first and then call
 * RefreshControls, which derives the enabled state of the controls from them. A spectrum must be
 * loaded before the search button can be used.
 */
#include "tools/peak_search/tbi_dlg.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "ui_tbi_dlg.h"
#include "widgets/list_windows.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace {

const char *const RefusalText = "This spectrum format\ndoesn't support yet.\nSorry.";

} // namespace

// Builds the window with ready off, so that filling the cells, whose textChanged signals are
// already connected, does not run CmTouched's body. The settings are loaded before FillCells shows
// them, and ready goes on only just before the final refresh.
TBiDlg::TBiDlg(QWidget *parent) : QDialog(parent), form(new Ui::TBiDlg)
{
    ready = false;
    LoadBiSettings();
    form->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/wavopp_small.png"));
    form->label_BI_BITMAP_REF1->setPixmap(QPixmap(":/bi1.bmp"));
    form->label_BI_BITMAP_REF2->setPixmap(QPixmap(":/bi2.bmp"));
    inputLoaded = false;
    // The dialog owns the gauge; searchData only borrows the raw pointer, so the gauge has to live
    // as long as a search can use searchData.
    gauge.reset(Gui().NewProgressGauge());
    searchData.gauge = gauge.get();
    searchData.dialog = this;
    // The function captures this dialog, so it may be called only while the dialog exists.
    searchData.showSearchProgress = [this](int a, int b, int c, int d, int e, int f, bool flag) {
        ShowSearchProgress(a, b, c, d, e, f, flag);
    };
    // Both descriptions start as a two-dimensional SURPHER file.
    for (SpectrumFileInfo *info : {&searchData.inputInfo, &searchData.outputInfo}) {
        *info = SpectrumFileInfo();
        info->elementType = 2;
        SetSpectrumFormat(*info, 2, 2);
        // The input's status becomes 777 once CmBrowseIP has read a header. The controls go by
        // inputLoaded and not by this value, which RB_Dim carries over even though it unloads the
        // spectrum.
        info->status = -2;
    }

    for (int cell = 0; cell < SearchCellCount; ++cell) {
        const SearchCellRule &rule = SearchCellRuleOf(cell);
        // A validator still lets unfinished text, such as an empty cell, stand in the line edit,
        // so ReadSearchParameters checks the texts again through StoreSearchCells. Each validator
        // is a child of its cell and is deleted with it.
        if (rule.integerCheck)
            Cell(cell)->setValidator(new QIntValidator(int(rule.low), int(rule.high), Cell(cell)));
        else
            Cell(cell)->setValidator(new QDoubleValidator(rule.low, rule.high, 4, Cell(cell)));
        connect(Cell(cell), &QLineEdit::textChanged, this, &TBiDlg::CmTouched);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TBiDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TBiDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TBiDlg::CmHelp);
    connect(form->cB_BI_CB, &QCheckBox::clicked, this, &TBiDlg::CmCB);
    connect(form->pB_BI_BUTTON_SHOW_RESULTS, &QPushButton::clicked, this, &TBiDlg::CmReadResults);
    connect(form->pB_BI_BUTTON_INPUT_PLOT, &QPushButton::clicked, this, &TBiDlg::CmDrawInputPlot);
    connect(form->pB_BI_BUTTON_PLOT_OUTPUT, &QPushButton::clicked, this, &TBiDlg::CmDrawOutputPlot);
    connect(form->rB_BI_RB_ONEDIMENSION, &QRadioButton::clicked, this, &TBiDlg::RB_Dim);
    connect(form->rB_BI_RB_TWODIMENSION, &QRadioButton::clicked, this, &TBiDlg::RB_Dim);
    connect(form->pB_BI_BROWSE_INPUT, &QPushButton::clicked, this, &TBiDlg::CmBrowseIP);
    connect(form->pB_BI_BROWSE_SPECTRE, &QPushButton::clicked, this, &TBiDlg::CmBrowseOP);
    connect(form->pB_BI_BROWSE_RESULT, &QPushButton::clicked, this, &TBiDlg::CmBrowseOR);
    connect(form->pB_BI_BUTTON_SEARCH, &QPushButton::clicked, this, &TBiDlg::CmSearch);
    connect(form->cB_BI_CHECKBOX_BACKGROUND, &QCheckBox::clicked, this, &TBiDlg::CmTouched);

    // The check box starts cleared while createOutput starts true. The two are brought together by
    // SyncCreateOutput when a spectrum is loaded; until then the output controls are disabled
    // whatever createOutput holds.
    searchData.createOutput = true;
    resultsAvailable = false;
    form->cB_BI_CB->setChecked(false);
    form->cB_BI_CHECKBOX_BACKGROUND->setChecked(BiSearchSettings.SubstractBackground == 1);
    FillCells();
    ShowDimension();
    form->pbOk->hide();
    ready = true;
    RefreshControls();
    form->label_BI_WAIT->setText(" ");
    // Has to follow ready = true, as RB_Dim returns at once otherwise. It replaces the input's
    // starting format with the one for the checked dimension; the output description keeps its
    // starting format until SetOutputNames copies the input's.
    RB_Dim();
}

// The form object only holds pointers to the widgets. The widgets themselves are children of the
// dialog and are deleted by Qt.
TBiDlg::~TBiDlg()
{
    delete form;
}

// Maps a cell index to its line edit. The order of the table has to match the indices that
// SearchCellRuleOf and SearchCellField use, or a value would be shown in, or read from, the wrong
// cell. The index is not checked, so callers must stay within 0 to SearchCellCount - 1.
QLineEdit *TBiDlg::Cell(int cell) const
{
    QLineEdit *const cells[SearchCellCount] = {
        form->edit_BI_EDIT_XMIN, form->edit_BI_EDIT_XMAX, form->edit_BI_EDIT_XSIGMA,
        form->edit_BI_EDIT_YMIN, form->edit_BI_EDIT_YMAX, form->edit_BI_EDIT_YSIGMA,
        form->edit_BI_EDIT9,     form->edit_BI_EDIT10,    form->edit_BI_EDIT11,
        form->edit_BI_EDIT12,    form->edit_BI_EDIT13,    form->edit_BI_EDIT14,
        form->edit_BI_EDIT15,    form->edit_BI_EDIT16};
    return cells[cell];
}

// Writes the stored settings into the cells. ready is switched off meanwhile, because each setText
// emits textChanged and CmTouched would drop the results; the earlier value is put back rather
// than true, so the constructor can call this before the window is ready.
void TBiDlg::FillCells()
{
    const BiSearchSettingsRecord &s = BiSearchSettings;
    const bool wasReady = ready;
    ready = false;
    for (int cell = 0; cell < SearchCellCount; ++cell) {
        const double v = SearchCellField(cell, s);
        // These three fields are shown as whole numbers, and int() cuts towards zero: a stored 3.9
        // would appear as 3.
        const bool integerField = cell == CellMinbipeak || cell == CellBiStep || cell == CellStepave;
        Cell(cell)->setText(integerField ? QString::number(int(v)) : numberZero(v, 'f', 3, 10));
    }
    ready = wasReady;
}

void TBiDlg::ShowFileName(QLabel *label, const QString &path)
{
    label->setText(QFileInfo(path).fileName());
}

// Brings the controls in line with the flags and the input's dimension without changing either, so
// it can be called after any change. Without a loaded spectrum it also blanks the peak counts;
// with one it leaves them as ShowSearchProgress last wrote them.
void TBiDlg::RefreshControls()
{
    const bool twoD = searchData.inputInfo.dimension == 2;
    const bool loaded = inputLoaded;
    form->pB_BI_BUTTON_SHOW_RESULTS->setEnabled(resultsAvailable && loaded);
    form->pB_BI_BUTTON_PLOT_OUTPUT->setEnabled(resultsAvailable && loaded);
    const QString blank = "  ";
    if (loaded) {
        form->pB_BI_BROWSE_SPECTRE->setEnabled(searchData.createOutput);
        form->label_BI_FILE_OUPUT_PLOT->setEnabled(searchData.createOutput);
        form->label_BI_INF_XSIZE->setText(QString::number(inputHeader.nx));
        form->label_BI_INF_XMIN->setText(numberZero(inputAxes.xmin, 'f', 3, 10));
        form->label_BI_INF_XMAX->setText(numberZero(inputAxes.xmax, 'f', 3, 10));
        form->label_BI_INF_RFX->setText(numberZero(inputXBinWidth, 'f', 4, 10));
        form->label_BI_INF_FORMAT->setText(ElementTypeShortName(searchData.inputInfo.elementType));
    } else {
        form->pB_BI_BROWSE_SPECTRE->setEnabled(false);
        form->label_BI_FILE_OUPUT_PLOT->setEnabled(false);
        for (QLabel *l : {form->label_BI_INF_XSIZE, form->label_BI_INF_XMIN, form->label_BI_INF_XMAX,
                          form->label_BI_INF_RFX, form->label_BI_INF_FORMAT, form->label_BI_LINES,
                          form->label_BI_1PEAKS, form->label_BI_PEAK_LINE, form->label_BI_2PEAKS,
                          form->label_BI_2PEAKS_CORR, form->label_BI_2PEAKS_FINAL})
            l->setText(blank);
    }
    if (loaded && twoD) {
        form->label_BI_INF_YSIZE->setText(QString::number(inputHeader.ny));
        form->label_BI_INF_YMIN->setText(numberZero(inputAxes.ymin, 'f', 3, 10));
        form->label_BI_INF_YMAX->setText(numberZero(inputAxes.ymax, 'f', 3, 10));
        form->label_BI_INF_RFY->setText(numberZero(inputYBinWidth, 'f', 3, 10));
    } else {
        for (QLabel *l : {form->label_BI_INF_YSIZE, form->label_BI_INF_YMIN, form->label_BI_INF_YMAX,
                          form->label_BI_INF_RFY})
            l->setText(blank);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{
             form->cB_BI_CB, form->cB_BI_CHECKBOX_BACKGROUND, form->pB_BI_BROWSE_RESULT,
             form->label_BI_FILE_OUPUT_RESULT, form->pB_BI_BUTTON_INPUT_PLOT, form->pB_BI_BUTTON_SEARCH})
        w->setEnabled(loaded);
    // Cells marked twoDOnly are open only for a two-dimensional spectrum. Their texts are kept
    // while disabled, and ReadSearchParameters still passes them on with the others.
    for (int cell = 0; cell < SearchCellCount; ++cell)
        Cell(cell)->setEnabled(loaded && (twoD || !SearchCellRuleOf(cell).twoDOnly));
    form->label_BI_STATIC_MIN_PEAK->setText(twoD ? "min area of peak2 =" : "min area of peak =");
}

// Takes over the check box that decides whether an output spectrum is written. Results of an
// earlier search no longer match the changed choice, so they are withdrawn.
void TBiDlg::SyncCreateOutput()
{
    searchData.createOutput = form->cB_BI_CB->isChecked();
    form->label_BI_FILE_OUPUT_PLOT->setEnabled(searchData.createOutput);
    form->pB_BI_BROWSE_SPECTRE->setEnabled(searchData.createOutput);
    resultsAvailable = false;
    RefreshControls();
}

void TBiDlg::ShowDimension()
{
    const bool wasReady = ready;
    ready = false;
    if (searchData.inputInfo.dimension == 1)
        form->rB_BI_RB_ONEDIMENSION->setChecked(true);
    else
        form->rB_BI_RB_TWODIMENSION->setChecked(true);
    ready = wasReady;
}

void TBiDlg::ShowWait(bool done)
{
    form->label_BI_WAIT->setText(done ? " " : "WAIT !");
}

// Derives the output spectrum and the result file from the loaded input. It runs on every
// successful load and overwrites names chosen earlier with CmBrowseOP or CmBrowseOR, so those
// choices have to be made after the input's.
void TBiDlg::SetOutputNames()
{
    const SpectrumFileInfo &in = searchData.inputInfo;
    SpectrumFileInfo &out = searchData.outputInfo;
    out.format = in.format;
    out.elementType = in.elementType;
    out.dimension = in.dimension;
    out.binary = IsBinarySpectrumFormat(out.dimension, out.format) ? 1 : 0;
    // One decimal digit per property: a text format (binary 0) of dimension 2, element type 2 and
    // format 1 gives 0 + 200 + 20 + 1 = 221. The digits stay separate only while element type and
    // format are below 10.
    out.formatCode = 1000 * out.binary + 100 * out.dimension + 10 * out.elementType + out.format;
    // Bytes per element: 2 for type 0, 8 for type 3 and 4 for the other types.
    out.elementSize = out.elementType == 0 ? 2 : out.elementType == 3 ? 8 : 4;
    out.name = in.name;
    out.xTitle = in.xTitle;
    out.yTitle = in.yTitle;
    out.path = SearchOutputPath(in.path);
    ShowFileName(form->label_BI_FILE_OUPUT_PLOT, out.path);
    searchData.resultPath = SearchResultPath(in.path);
    ShowFileName(form->label_BI_FILE_OUPUT_RESULT, searchData.resultPath);
}

// Moves the cells into BiSearchSettings and returns false when one is refused. StoreSearchCells
// answers with the index of the failed cell, so 0 is a failure too and only a negative answer
// means success. The background option is stored only after the cells have passed.
bool TBiDlg::ReadSearchParameters()
{
    QString texts[SearchCellCount];
    for (int cell = 0; cell < SearchCellCount; ++cell) texts[cell] = Cell(cell)->text();
    const int failed = StoreSearchCells(texts, inputAxes, BiSearchSettings);
    if (failed >= 0) {
        Gui().ShowTitledMessage(MessageKind::Warning, tr("Be accurately!"),
                                tr("Error in the cell (%1)").arg(SearchCellRuleOf(failed).name), this);
        return false;
    }
    BiSearchSettings.SubstractBackground = form->cB_BI_CHECKBOX_BACKGROUND->isChecked() ? 1 : 0;
    return true;
}

// Shows the running counts of a search, which reach it through searchData.showSearchProgress. A
// negative figure stands for a count not yet known and is shown as "wait"; 0 is a real count. The
// last three counts and their captions are hidden for a one-dimensional spectrum.
void TBiDlg::ShowSearchProgress(int lines, int peaks1D, int perLine, int origin, int separate, int final,
                                bool newPeaks)
{
    const int figures[6] = {lines, peaks1D, perLine, origin, separate, final};
    QLabel *const labels[6] = {form->label_BI_LINES,       form->label_BI_1PEAKS,
                               form->label_BI_PEAK_LINE,   form->label_BI_2PEAKS,
                               form->label_BI_2PEAKS_CORR, form->label_BI_2PEAKS_FINAL};
    for (int k = 0; k < 6; ++k) labels[k]->setText(figures[k] < 0 ? "wait" : QString::number(figures[k]));
    form->label_BI_PEAKS_LINE_A3->setText(newPeaks ? "1d-peaks new =" : "peak/line =");
    const bool twoD = searchData.inputInfo.dimension == 2;
    for (QLabel *l : {form->label_BI_TEXT2_1, form->label_BI_2PEAKS, form->label_BI_TEXT2_2,
                      form->label_BI_2PEAKS_CORR, form->label_BI_TEXT2_3, form->label_BI_2PEAKS_FINAL})
        l->setVisible(twoD);
}

// Does nothing: the constructor hides pbOk but still connects it to this slot.
void TBiDlg::CmOk() {}

void TBiDlg::CmCancel()
{
    ReleaseBiSearch();
    reject();
}

void TBiDlg::CmHelp()
{
    OpenWebSitePage("doc/bi_doc_eng.pdf");
}

void TBiDlg::CmCB()
{
    if (ready && inputLoaded) SyncCreateOutput();
}

void TBiDlg::CmReadResults()
{
    // No pointer to the viewer is kept; WA_DeleteOnClose makes it free itself when it is closed.
    auto *viewer = new TListWinFile(nullptr, searchData.resultPath);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->open();
}

void TBiDlg::CmDrawInputPlot()
{
    DrawPlot(false);
}

void TBiDlg::CmDrawOutputPlot()
{
    DrawPlot(true);
}

// Switches the dimension and unloads the spectrum, since a file chosen under the other dimension
// cannot be used with the new format. resultsAvailable may stay set: the result buttons also need
// inputLoaded, and the next load clears it.
void TBiDlg::RB_Dim()
{
    if (!ready) return;
    SpectrumFileInfo &in = searchData.inputInfo;
    // Path and status are saved before SetSpectrumFormat and put back after it, so they survive
    // whatever that call does to the description.
    const QString path = in.path;
    const int status = in.status;
    if (form->rB_BI_RB_ONEDIMENSION->isChecked()) {
        in.elementType = 2;
        SetSpectrumFormat(in, 1, 0);
    } else {
        in.elementType = 0;
        SetSpectrumFormat(in, 2, 0);
    }
    in.path = path;
    in.status = status;
    inputLoaded = false;
    form->label_BI_INPUT_FILE->setText(" ");
    ShowPictures();
    RefreshControls();
    ShowWait(true);
}

// Returns the index of the chosen filter, which callers pass on as the format number, -1 when the
// user cancels, or -2 when the format is refused. With -2 the path has already been filled in, so
// a caller must look at the answer before using it.
int TBiDlg::ChooseSpectrum(bool save, int dimension, QString &path)
{
    int filter = 0;
    if (!AskSpectrumFile(save, SpectrumFilters(dimension), path, filter)) return -1;
    // Nothing reads or writes the binary formats, so every one of them (GANIL
    // and SURPHER as well as BRAL binary) is refused when it is chosen, for
    // the output spectrum too: accepted there, the search would write no file
    // and still report success.
    if (IsBinarySpectrumFormat(dimension, filter)) {
        Gui().ShowTitledMessage(MessageKind::Warning, SpectrumMessageTitle, RefusalText, this);
        return -2;
    }
    return filter;
}

void TBiDlg::ShowPictures()
{
    form->label_BI_BITMAP_REF1->setVisible(searchData.inputInfo.dimension == 1);
    form->label_BI_BITMAP_REF2->setVisible(searchData.inputInfo.dimension == 2);
}

// Loads a new input spectrum. Cancelling keeps the present one, while a refused format or an
// unreadable header leaves no spectrum loaded, which disables the search until another file is
// chosen.
void TBiDlg::CmBrowseIP()
{
    SpectrumFileInfo &in = searchData.inputInfo;
    const int dimension = in.dimension;
    QString path;
    const int filter = ChooseSpectrum(false, dimension, path);
    if (filter == -1) return;
    in.path = path;
    if (filter < 0) {
        inputLoaded = false;
        RefreshControls();
        return;
    }
    form->label_BI_INPUT_FILE->setText(QFileInfo(path).fileName());
    SetSpectrumFormat(in, dimension, filter);
    resultsAvailable = false;
    // Each load is judged by its own header: a file whose header cannot be
    // read is never searched with another file's grid.
    SpectrumAxes axes;
    SpectrumHeader header;
    const int code = ReadChosenSpectrumHeader(in, axes, header);
    // A header that cannot be read is named with its code (a file's values
    // are checked where they enter), rather than failing the load in silence
    // with the file's name still shown.
    if (code != 777) {
        inputLoaded = false;
        RefreshControls();
        Gui().ShowTitledMessage(MessageKind::Warning, SpectrumMessageTitle,
                                QString("The spectrum header could not be read [code=%1]:\n%2")
                                    .arg(code)
                                    .arg(QFileInfo(path).fileName()),
                                this);
        return;
    }
    // Reached only with a header that was read, so a failed load does not touch these copies. The
    // members serve this dialog: RefreshControls displays them and ReadSearchParameters checks the
    // cells against inputAxes.
    InputSpectrumAxes = inputAxes = axes;
    InputSpectrumHeader = inputHeader = header;
    inputXBinWidth = XBinWidth;
    inputYBinWidth = YBinWidth;
    in.status = 777;
    inputLoaded = true;
    SetOutputNames();
    BiSearchSettingsRecord &s = BiSearchSettings;
    // The stored window is fitted to the new axes first and the four limit cells are rewritten
    // from it afterwards; otherwise they would still show the limits used with the previous file.
    // The remaining cells keep what the user typed.
    FitSearchWindow(s.xmin, s.xmax, axes.xmin, axes.xmax);
    FitSearchWindow(s.ymin, s.ymax, axes.ymin, axes.ymax);
    const bool wasReady = ready;
    ready = false;
    for (int cell : {CellXmin, CellXmax, CellYmin, CellYmax})
        Cell(cell)->setText(numberZero(SearchCellField(cell, s), 'f', 3, 10));
    ready = wasReady;
    if (ready) {
        SyncCreateOutput();
        ShowDimension();
    }
    ShowPictures();
    RefreshControls();
    ShowWait(true);
}

// Chooses another output file and format. Cancelled and refused choices are treated alike: the
// output description stays as it was.
void TBiDlg::CmBrowseOP()
{
    SpectrumFileInfo &out = searchData.outputInfo;
    const int dimension = out.dimension;
    QString path;
    const int filter = ChooseSpectrum(true, dimension, path);
    if (filter < 0) return;
    out.path = path;
    SetSpectrumFormat(out, dimension, filter);
    ShowFileName(form->label_BI_FILE_OUPUT_PLOT, path);
    resultsAvailable = false;
    RefreshControls();
}

void TBiDlg::CmBrowseOR()
{
    const QString path = AskResultFile(searchData.resultPath);
    if (path.isEmpty()) return;
    searchData.resultPath = path;
    ShowFileName(form->label_BI_FILE_OUPUT_RESULT, path);
    resultsAvailable = false;
    RefreshControls();
}

// Runs the search within this call, between showing and clearing the wait text. Nothing is started
// when a cell is refused. Only an answer above 0 makes the results available.
void TBiDlg::CmSearch()
{
    if (!ReadSearchParameters()) {
        resultsAvailable = false;
        RefreshControls();
        return;
    }
    if (gauge) gauge->Start("BI-search", QString(), 0, 100, 0, 0);
    ShowWait(false);
    const int answer = BiPeakSearch(searchData);
    if (answer > 0) resultsAvailable = true;
    RefreshControls();
    ShowWait(true);
    if (gauge) gauge->Stop();
    // StopFlag is global, so a stop request from this search must not remain set for the next run
    // that looks at it.
    StopFlag = 0;
}

// An edited cell or background option means that the shown results no longer fit the settings, so
// they are withdrawn until the next search.
void TBiDlg::CmTouched()
{
    if (!ready) return;
    resultsAvailable = false;
    RefreshControls();
}

// Asks for a file and reports the position of the chosen filter in the list. path and filter are
// written only when the user accepts.
bool TBiDlg::AskSpectrumFile(bool save, const QStringList &filters, QString &path, int &filter)
{
    QFileDialog dialog(this, save ? tr("Save") : tr("Open"), SpectraFolder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(0));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().first();
    // indexOf gives -1 for a filter that is not in the list; max turns that into 0, the first
    // format, so a caller cannot mistake it for ChooseSpectrum's cancel code.
    filter = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return true;
}

// Returns an empty string when the user cancels, which CmBrowseOR takes as no change.
QString TBiDlg::AskResultFile(const QString &start)
{
    return QFileDialog::getSaveFileName(this, tr("Save"), start, "Result files (*.bir);;All files (*.*)");
}
