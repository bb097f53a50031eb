/*
 * Keeps the run-wide data-set choices of the chart plots and runs the dialog that edits them on
 * top of the plot-type base. The constructor fills both lists from DataSetPlotEntries, selects
 * what was remembered for the mode and then sets ready, which lets the slots react. Clicks on the
 * radio buttons write the difference and colour choices at once, while list indexes, decay filter
 * and extra option wait for CmOk. CmOk tests the range, the outside files and the "All methods"
 * rule before storing those, and closes the dialog only if StoreChoice agrees.
 */
#include "plots/tplotcs2db_dlg.h"

#include "core/distributions/paths.h"
#include "core/nucleardata/chart_maps.h"
#include "core/state/globals.h"
#include "reactions/fission_barrier.h"

#include "ui_tplotcs2db_dlg.h"

#include <QResizeEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

// These values are list positions, not model numbers. At the start mode 0 has AME2016 (index 0) in
// the first list and the regular liquid drop model (index 2) in the second.
int DataSetPlotFirst[DataSetPlotModeCount] = {0, 0, 0, 0, 0};
int DataSetPlotSecond[DataSetPlotModeCount] = {2, 2, 1, 1, 1};
int DataSetPlotDifference[DataSetPlotModeCount] = {0, 0, 0, 0, 0};
int DataSetPlotExtra[DataSetPlotModeCount] = {1, 0, 0, 0, 0};
int DataSetPlotDecayFilter[DataSetPlotModeCount] = {0, 0, 0, 0, 0};
// One value serves all five modes, so a colour source chosen for mass tables is still chosen when
// the half-life dialog opens.
int DataSetPlotColourSource = 0;
QString DataSetChartFile;

namespace {

// The entry is recognised by this text, because its index depends on the mode: it follows five
// entries in mode 0 (index 5), four in mode 2 (index 4) and six in mode 4 (index 6).
const char AllMethods[] = "All methods";

// A remembered index that does not fit the list falls back to the first entry: 6 in a list of six
// entries (0 to 5) selects 0.
void Select(QComboBox *box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

// The file's name without folder and extension, as the file buttons show it.
QString ShownName(const QString &path)
{
    // Only the last extension is dropped: "chart.v2.iso" is shown as "chart.v2".
    return QFileInfo(path).completeBaseName();
}

} // namespace

// The position of an entry is the number that CmOk stores in the record, so reordering or
// inserting entries changes what a stored index means. The number in the text can differ from it:
// in mode 0 "Calculation: 0" has index 2. A mode outside 0 to 4 gives an empty list.
QStringList DataSetPlotEntries(int mode)
{
    QStringList entries;
    switch (mode) {
    case 0:
        entries << "Database: 0 - AME2016 (database)"
                << "Database: 1 - User's ME file (" + QFileInfo(MassExcessFile).completeBaseName() + ")"
                << "Calculation: 0 - Liquid Drop Model (regular)"
                << "Calculation: 1 - W. D. Myers, W. J. Swiatecki, Nucl. Phys. 81 (1966) 1"
                // No initials: the author of these shell corrections is not
                // known from a source we can cite, and a guessed name would
                // credit the wrong person.
                << "Calculation: 2 - LDM#1 + shell corrections";
        break;
    case 1:
        for (int m = 0; m < FissionBarrierModelCount; ++m) entries << BarrierModelTexts[m];
        break;
    case 2:
        entries << "0 - Experimental values"
                << "1 - Beta decay: calculated half-lives of the nuclear data base"
                << "2 - Alpha decay: the model chosen in the Alpha Decay dialog"
                << "3 - Proton decay: see Proton Radioactivty dialog";
        break;
    case 3:
        entries << "0 - database: calculated half-lives of the nuclear data base"
                << "1 - B. A. Brown, Phys. Rev. C 46 (1992) 811"
                << "2 - systematics of the nuclear spectroscopy tables (1959)"
                << "3 - alpha-decay systematics (1972)"
                << "4 - Experimental half-life values";
        break;
    case 4: {
        const QString source = " [Z. Ren, C. Xu, Nucl. Phys. A 759 (2005) 64]";
        entries << "formula 1" + source << "formula 2" + source << "formula 3-1" + source
                << "formula 3-2" + source
                << "qMax of all above (longest half-life of the four formulas of Ren and Xu)"
                << "fissility and fission-barrier systematics, Int. J. Mod. Phys. E";
        break;
    }
    default:
        break;
    }
    return entries;
}

// The base receives the same record as its PlotLimits part, so records->first and records->last
// are the very fields the base works on. The parameter mode hides the clamped member, which is why
// the body writes this->mode: a caller's 7 becomes 4 and indexes the arrays within bounds.
TPlotCS2DB_Dlg::TPlotCS2DB_Dlg(QWidget *parent, int mode, ChartAxisRange *choice, ChartDataSetLimits *limits)
    : TPlotCS2baseDlg(parent, choice, limits), form(new Ui::TPlotCS2DB_Dlg), records(limits),
      mode(std::clamp(mode, 0, DataSetPlotModeCount - 1))
{
    updating = false;
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    StackBasePanel(form->widget_accept2);
    setWindowTitle("Choose a Plot Type");
    connect(form->pbOk, &QPushButton::clicked, this, &TPlotCS2DB_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPlotCS2DB_Dlg::CmCancel);
    connect(form->rB_CS_DB_RB_DATA, &QRadioButton::clicked, this, &TPlotCS2DB_Dlg::RB_Set);
    connect(form->rB_CS_DB_RB_DIF, &QRadioButton::clicked, this, &TPlotCS2DB_Dlg::RB_Set);
    connect(form->rB_DB_RB_VALUES, &QRadioButton::clicked, this, &TPlotCS2DB_Dlg::RB_Color);
    connect(form->rB_DB_RB_EXTERNAL, &QRadioButton::clicked, this, &TPlotCS2DB_Dlg::RB_Color);
    connect(form->pB_DB_BROWSE_ISO, &QPushButton::clicked, this, &TPlotCS2DB_Dlg::CmLoadIso);
    connect(form->pB_DB_BROWSE_ISOLIST, &QPushButton::clicked, this, &TPlotCS2DB_Dlg::CmLoadIsoList);

    // In the half-life mode the two radio buttons switch between two different lists, and nothing
    // is subtracted; in the other modes they choose between one set and a difference.
    const bool halfLives = this->mode == 2;
    form->rB_CS_DB_RB_DATA->setText(halfLives ? "Experiment,Beta,Alpha,Proton" : "plot one data set");
    form->rB_CS_DB_RB_DIF->setText(halfLives ? "Experiment or compilation set:\nmin(Beta,Alpha,Proton)"
                                             : "difference between\ndata sets");
    const char *extra[DataSetPlotModeCount] = {
        "Show extrapolated values\nbased on selected LDM\nfor missing data in databases", "Empty",
        "Include \"unbound\" isotopes", "Include \"unbound\" isotopes", "Include \"unbound\" isotopes"};
    form->cB_PLOT_CS_SHOW_EXTRAPOLATE->setText(extra[this->mode]);

    (DataSetPlotColourSource == 1 ? form->rB_DB_RB_EXTERNAL : form->rB_DB_RB_VALUES)->setChecked(true);

    if (halfLives) {
        form->cmb_CS_DB_COMBO1->addItems(DataSetPlotEntries(2));
        form->cmb_CS_DB_COMBO2->addItems({"0 - Experimental values", "1 - Min (Beta,Alpha,Proton)",
                                          "2 - Compilation of Experiment & Min (Beta,Alpha,Proton)",
                                          "3 - Experimental values + notes from the Database"});
    } else {
        const QStringList entries = DataSetPlotEntries(this->mode);
        form->cmb_CS_DB_COMBO1->addItems(entries);
        form->cmb_CS_DB_COMBO2->addItems(entries);
    }
    // The entry is added before the remembered indexes are selected, so that a remembered "All
    // methods" still lies inside the list. UpdateAllMethods, called at the end, removes it again
    // where it is not offered.
    form->cmb_CS_DB_COMBO1->addItem(AllMethods);
    form->cmb_CS_DB_COMBO2->addItem(AllMethods);
    Select(form->cmb_CS_DB_COMBO1, DataSetPlotFirst[this->mode]);
    Select(form->cmb_CS_DB_COMBO2, DataSetPlotSecond[this->mode]);

    const bool difference = DataSetPlotDifference[this->mode] == 1;
    form->rB_CS_DB_RB_DATA->setChecked(!difference);
    form->rB_CS_DB_RB_DIF->setChecked(difference);
    if (limits->extraOption == -777)
        form->cB_PLOT_CS_SHOW_EXTRAPOLATE->hide();
    else
        form->cB_PLOT_CS_SHOW_EXTRAPOLATE->setChecked(DataSetPlotExtra[this->mode] == 1);

    // "All modes" takes index 0 and shifts the names by one: DecayModeNames[0] stands at index 1.
    form->cmb_PLOTDB_DECAYMODE->addItem("All modes");
    for (int k = 0; k < DecayModeCount; ++k) form->cmb_PLOTDB_DECAYMODE->addItem(DecayModeNames[k]);
    Select(form->cmb_PLOTDB_DECAYMODE, DataSetPlotDecayFilter[this->mode]);

    if (DataSetChartFile.isEmpty()) DataSetChartFile = TableIso25File;
    form->pB_DB_BROWSE_ISO->setText(ShownName(DataSetChartFile));
    form->pB_DB_BROWSE_ISOLIST->setText(ShownName(TableIso25ListFile));
    MakeAbsolutePath(DataSetChartFile, DataFolder);
    MakeAbsolutePath(TableIso25ListFile, DataFolder);

    // Only the five "=const" plot types draw data sets.
    for (int i = 5; i < PlotTypeCount; ++i) TypeButton(i)->hide();
    updating = true;
    // ready has to be set before RB_Color, which returns at once without it and would leave the
    // colour controls in their form state. UpdateDataSetControls does not test the flag.
    ready = true;
    UpdateDataSetControls();
    RB_Color();
}

TPlotCS2DB_Dlg::~TPlotCS2DB_Dlg()
{
    // The form object only holds pointers to the widgets and has no Qt parent, so it is deleted
    // here; the widgets themselves go with the dialog.
    delete form;
}

void TPlotCS2DB_Dlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TPlotCS2baseDlg::resizeEvent(event);
}

void TPlotCS2DB_Dlg::RB_Set()
{
    if (ready) UpdateDataSetControls();
}

void TPlotCS2DB_Dlg::UpdateDataSetControls()
{
    // The choice goes into the memory and the record together, without waiting for OK. The record
    // must have it before UpdateAllMethods runs, since that reads records->difference.
    const int difference = form->rB_CS_DB_RB_DATA->isChecked() ? 0 : 1;
    DataSetPlotDifference[mode] = difference;
    records->difference = difference;
    form->cmb_CS_DB_COMBO2->setVisible(difference == 1);
    // Half-lives show exactly one list at a time: the first for single sets, the second for the
    // compilation sets. In the other modes the first list stays and the second joins it for a
    // difference.
    if (mode == 2) form->cmb_CS_DB_COMBO1->setVisible(difference == 0);
    UpdateAllMethods();
}

void TPlotCS2DB_Dlg::UpdateAllMethods()
{
    // "All methods" draws every data set of one chain as curves: it is
    // offered for a one-dimensional plot of a single chain.
    const bool singleChain = PlotDimension == 0 && records->first >= records->last;
    // Brings one list in line with the offer and does nothing if it already is. If the removed
    // entry was selected, the selection moves to the last real data set: in mode 0 from index 5 to
    // index 4. Adding the entry back does not select it again.
    auto follow = [](QComboBox *box, bool offered) {
        const int last = box->count() - 1;
        const bool present = last >= 0 && box->itemText(last) == AllMethods;
        if (present && !offered) {
            const bool selected = box->currentIndex() == last;
            box->removeItem(last);
            if (selected) box->setCurrentIndex(last - 1);
        } else if (!present && offered) {
            box->addItem(AllMethods);
        }
    };
    // With curves and a range of 50 to 50 the entry is offered; with 50 to 52, or for a
    // two-dimensional chart, it goes. The second list takes part only for half-lives, where it
    // stands alone instead of being the other half of a difference.
    follow(form->cmb_CS_DB_COMBO1, singleChain && records->difference == 0);
    if (mode == 2) follow(form->cmb_CS_DB_COMBO2, singleChain && records->difference == 1);
}

void TPlotCS2DB_Dlg::RB_Color()
{
    if (!ready) return;
    // The constructor has already set the buttons from this variable, so its own call to RB_Color
    // writes back the choice it started from.
    DataSetPlotColourSource = form->rB_DB_RB_VALUES->isChecked() ? 0 : 1;
    UpdateColourControls();
}

void TPlotCS2DB_Dlg::UpdateColourControls()
{
    // The colour source matters only for a two-dimensional chart. For curves the buttons are
    // disabled and the file controls hidden, but the remembered source stays and applies again
    // when the chart is chosen.
    const bool chart = PlotDimension == 1;
    form->rB_DB_RB_VALUES->setEnabled(chart);
    form->rB_DB_RB_EXTERNAL->setEnabled(chart);
    const bool files = chart && DataSetPlotColourSource == 1;
    form->pB_DB_BROWSE_ISO->setVisible(files);
    form->pB_DB_BROWSE_ISOLIST->setVisible(files);
    form->gB_DB_GB1->setEnabled(files);
    form->gB_DB_GB2->setEnabled(files);
}

void TPlotCS2DB_Dlg::RBaoe()
{
    TPlotCS2baseDlg::RBaoe();
    if (ready) UpdateAllMethods();
}

void TPlotCS2DB_Dlg::RBdim()
{
    // The base goes first, because both updates below read PlotDimension, which changes with this
    // click.
    TPlotCS2baseDlg::RBdim();
    if (!ready) return;
    UpdateAllMethods();
    UpdateColourControls();
}

// The "All files" entries carry their pattern "(*)": a filter without one is
// read as the file names "All" and "files", and would list nothing.
void TPlotCS2DB_Dlg::CmLoadIso()
{
    const QString path = QFileDialog::getOpenFileName(this, "Open", DataSetChartFile,
                                                      "Table of Nuclides (*.iso);;All files (*)");
    if (path.isEmpty()) return;
    // The path is kept as soon as it is picked; whether the file can be read is tested in CmOk. A
    // cancelled file dialog returns an empty path and leaves the old one.
    DataSetChartFile = path;
    form->pB_DB_BROWSE_ISO->setText(ShownName(path));
}

void TPlotCS2DB_Dlg::CmLoadIsoList()
{
    const QString path = QFileDialog::getOpenFileName(
        this, "Open", TableIso25ListFile, "Description for Table of Nuclides (*.isolist);;All files (*)");
    if (path.isEmpty()) return;
    // Unlike the chart file, the description file has no copy of its own for this dialog: the pick
    // goes straight into the shared TableIso25ListFile.
    TableIso25ListFile = path;
    form->pB_DB_BROWSE_ISOLIST->setText(ShownName(path));
}

void TPlotCS2DB_Dlg::CmOk()
{
    // A reversed range is turned away before any file is loaded and before the list choices are
    // stored.
    if (records->last < records->first) {
        StoreChoice(); // warns, keeps the dialog open
        return;
    }
    // The files are needed only when the chart is coloured from them, so a missing file does not
    // stop a plot of curves. The chart file is really loaded here, and a negative result means
    // failure.
    if (DataSetPlotColourSource == 1 && PlotDimension == 1) {
        if (LoadNuclideMapFile(DataSetChartFile) < 0) {
            QMessageBox::warning(this, "Can't open ISO-file!", QFileInfo(DataSetChartFile).fileName());
            return;
        }
        // Opened only to find out whether it can be read; its contents are not used here.
        QFile description(TableIso25ListFile);
        if (!description.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QMessageBox::warning(this, "Can't open ISOLIST-file!", QFileInfo(TableIso25ListFile).fileName());
            return;
        }
        description.close();
    }
    // "All methods" names no single data set: a difference with it would
    // subtract the mass data base (or no formula at all) under that name, a
    // wrong plot that looks right, so it is refused here.
    if ((mode == 0 || mode == 3 || mode == 4) && DataSetPlotDifference[mode] == 1 &&
        (form->cmb_CS_DB_COMBO1->currentText() == AllMethods || form->cmb_CS_DB_COMBO2->currentText() == AllMethods)) {
        QMessageBox::warning(this, "Error!", "\"All methods\" cannot be part of a difference.");
        return;
    }
    // Both indexes are stored even when one list is hidden; records->difference tells which of
    // them counts. For half-lives with difference 1 that is secondSet.
    records->firstSet = DataSetPlotFirst[mode] = form->cmb_CS_DB_COMBO1->currentIndex();
    records->secondSet = DataSetPlotSecond[mode] = form->cmb_CS_DB_COMBO2->currentIndex();
    records->decayFilter = DataSetPlotDecayFilter[mode] = form->cmb_PLOTDB_DECAYMODE->currentIndex();
    records->colourSource = DataSetPlotColourSource;
    records->difference = DataSetPlotDifference[mode];
    // With -777 the remembered option of the mode is left alone too, so a dialog without the check
    // box does not change the next one that shows it.
    if (records->extraOption != -777)
        records->extraOption = DataSetPlotExtra[mode] =
            form->cB_PLOT_CS_SHOW_EXTRAPOLATE->isChecked() ? 1 : 0;
    if (StoreChoice()) accept();
}

void TPlotCS2DB_Dlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}
