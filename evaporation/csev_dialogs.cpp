/*
 * Runs two dialogs around CSEV cross-section files and draws such files as a chart of cells over N
 * and Z. The first dialog chooses a file and shows its statistics. The second edits the pick-up
 * parameters, calculates a table and saves it, with the flags Calculated and Saved deciding which
 * buttons may be pressed. Both share the global CsevFileName, which is made absolute before a file
 * is read and is shortened against the working folder after saving. Their plot buttons end in
 * PlotCrossSectionFile, which can also draw the user cross sections held in memory.
 */
#include "evaporation/csev_dialogs.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/prefragment_model.h"
#include "widgets/list_windows.h"
#include "widgets/message_titles.h"

#include "ui_tevapcalcfile_dlg.h"
#include "ui_tpickup_dlg.h"

#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The range of the pick-up model's cell k: the mean free path (4) or the
// energies and the width.
const NumberRange &PickupRange(int k)
{
    // Cell 5, the total cross section, shares the range of the energies and the width.
    return k == 4 ? Ranges::PickupPath : Ranges::PickupParameter;
}

// The option-file group "ProtonPickup".
constexpr unsigned ProtonPickupGroupBit = 29;

// CsevFileName made absolute against the working folder, stored back.
QString ResolvedCsevFile()
{
    MakeAbsolutePath(CsevFileName, WorkDir);
    return CsevFileName;
}

// Where a file dialog starts: the CSEV file when it exists, else the
// working folder.
QString CsevStart()
{
    // Works on a copy, so that looking for a starting place does not change the stored name.
    QString path = CsevFileName;
    MakeAbsolutePath(path, WorkDir);
    return QFileInfo(path).isFile() ? path : WorkDir;
}

void TitleBarWithClose(QDialog *dialog)
{
    // CustomizeWindowHint switches off the default title-bar parts, so the title and the close
    // button have to be asked for by name.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
}

} // namespace

// ---------------------------------------------------------------------------
// The CSEV file dialog
// ---------------------------------------------------------------------------

TEvapCalcFileDlg::TEvapCalcFileDlg(QWidget *parent, CsevStatistics *stats)
    : QDialog(parent), statistics(stats), form(new Ui::TEvapCalcFileDlg)
{
    form->setupUi(this);
    TitleBarWithClose(this);
    connect(form->pbOk, &QPushButton::clicked, this, &TEvapCalcFileDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TEvapCalcFileDlg::CmCancel);
    connect(form->pB_OPTION_BROWSE, &QPushButton::clicked, this, &TEvapCalcFileDlg::CmBrowse);
    connect(form->pB_OPT_VIEW_FILE, &QPushButton::clicked, this, &TEvapCalcFileDlg::CmView);
    connect(form->pB_OPT_PLOT_CS, &QPushButton::clicked, this, &TEvapCalcFileDlg::CmPlot);
    form->cB_EVAVCALC_REANME_CB->setChecked(CsevAutoRename == 1);
    // UpdateDisplay does nothing until this is set, so it has to come before the first load, which
    // fills the labels and button states.
    Ready = true;
    CmLoad();
}

TEvapCalcFileDlg::~TEvapCalcFileDlg()
{
    delete form;
}

void TEvapCalcFileDlg::UpdateDisplay()
{
    if (!Ready) return;
    // OK depends on a file that could be read, just like the view and plot buttons; Browse and
    // Cancel stay usable after a failed load.
    for (QPushButton *b : {form->pB_OPT_VIEW_FILE, form->pB_OPT_PLOT_CS, form->pbOk}) b->setEnabled(Loaded);
    const CsevStatistics none;
    const CsevStatistics &s = statistics ? *statistics : none;
    form->label_OPTIONS_NUMBER_CS->setText(QString::number(s.Count));
    form->label_OPTIONS_SUM_CS->setText(numberZero(s.TotalCS, 'g', 4));
    // A name that could not be loaded stays in CsevFileName but is not shown.
    form->label_OPTIONS_START->setText(Loaded ? FileNameOfPath(CsevFileName, 1) : QString(" "));
}

void TEvapCalcFileDlg::CmLoad()
{
    CsevStatistics scratch;
    // The numbers go straight into the caller's record when there is one, otherwise into a scratch
    // record needed only for the success flag.
    Loaded = ReadCsevStatistics(ResolvedCsevFile(), statistics ? *statistics : scratch);
    UpdateDisplay();
}

QString TEvapCalcFileDlg::AskFile(const QString &start)
{
    return QFileDialog::getOpenFileName(this, "Open", start, "EvapCS files (*.csev);;All files (*.*)");
}

void TEvapCalcFileDlg::CmBrowse()
{
    const QString chosen = AskFile(CsevStart());
    if (chosen.isEmpty()) return;
    // The choice takes effect at once and Cancel does not take it back; only the rename switch
    // waits for OK.
    CsevFileName = chosen;
    CmLoad();
}

void TEvapCalcFileDlg::CmView()
{
    auto *viewer = new TListWinFile(nullptr, ResolvedCsevFile());
    viewer->setWindowModality(Qt::WindowModal);
    viewer->show();
}

void TEvapCalcFileDlg::CmPlot()
{
    // PlotCrossSectionFile takes the name as bytes and turns it back with decodeName, so it must
    // be encoded with the matching encodeName. The array is kept in a variable because constData
    // points into it during the call.
    const QByteArray name = QFile::encodeName(ResolvedCsevFile());
    PlotCrossSectionFile(nullptr, name.constData(), 1, 1);
}

void TEvapCalcFileDlg::CmOk()
{
    CsevAutoRename = form->cB_EVAVCALC_REANME_CB->isChecked() ? 1 : 0;
    accept();
}

void TEvapCalcFileDlg::CmCancel()
{
    reject();
}

// ---------------------------------------------------------------------------
// The pick-up generator
// ---------------------------------------------------------------------------

TPickupDlg::TPickupDlg(QWidget *parent) : QDialog(parent), form(new Ui::TPickupDlg)
{
    form->setupUi(this);
    TitleBarWithClose(this);
    edits[0] = form->edit_CSEV_EDIT_EA, edits[1] = form->edit_CSEV_EDIT_PICKUP, edits[2] = form->edit_CSEV_EDIT_START;
    edits[3] = form->edit_CSEV_EDIT_WIDTH, edits[4] = form->edit_CSEV_EDIT_LAMBDA, edits[5] = form->edit_CSEV_EDIT_CS;
    // Each cell takes its limits from the same range that CmEn and WarnCellsNotTaken test. The C
    // locale makes the point the decimal mark whatever the language of the system.
    for (int k = 0; k < 6; ++k) {
        const NumberRange &r = PickupRange(k);
        auto *v = new QDoubleValidator(r.low, r.high, 3, edits[k]);
        v->setLocale(QLocale::c());
        edits[k]->setValidator(v);
    }

    // The target's prefragment model: the target nucleus hitting the beam.
    if (Projectile && TargetBlock && TargetBlock->material)
        TargetModel = MakeTargetPrefragmentModel(*Projectile, *TargetBlock->material);

    connect(form->pbCalculate, &QPushButton::clicked, this, &TPickupDlg::CmCalculate);
    connect(form->pbCancel, &QPushButton::clicked, this, &TPickupDlg::CmCancel);
    connect(form->pB_OPTION_BROWSE, &QPushButton::clicked, this, &TPickupDlg::CmSave);
    connect(form->pB_OPT_VIEW_FILE, &QPushButton::clicked, this, &TPickupDlg::CmView);
    connect(form->pB_OPT_PLOT_CS, &QPushButton::clicked, this, &TPickupDlg::CmPlot);
    connect(form->pB_OPT_PLOT_EE, &QPushButton::clicked, this, &TPickupDlg::CmPlotEE);
    for (QRadioButton *r : {form->rB_PICKUP_RB_PROTON, form->rB_PICKUP_RB_NEUTRON, form->rB_PICKUP_RB_BOTH})
        connect(r, &QRadioButton::clicked, this, &TPickupDlg::CmRB);
    for (QRadioButton *r : {form->rB_PICKUP_RB_GEOM, form->rB_PICKUP_RB_MANUALY})
        connect(r, &QRadioButton::clicked, this, &TPickupDlg::CmRB_CS);
    connect(edits[0], &QLineEdit::textChanged, this, &TPickupDlg::CmEn0);
    connect(edits[1], &QLineEdit::textChanged, this, &TPickupDlg::CmEn1);
    connect(edits[2], &QLineEdit::textChanged, this, &TPickupDlg::CmEn2);
    connect(edits[3], &QLineEdit::textChanged, this, &TPickupDlg::CmEn3);
    connect(edits[4], &QLineEdit::textChanged, this, &TPickupDlg::CmEn4);
    connect(edits[5], &QLineEdit::textChanged, this, &TPickupDlg::CmEn5);
    form->cbDefault->setChecked(false);

    // Setting a text fires textChanged, but Ready is still false, so CmEn does not write the
    // rounded text back. A stored 12.3456 is shown as 12.35 and keeps its full value until the
    // cell is edited.
    for (int k = 0; k < 6; ++k) edits[k]->setText(numberZero(*Target(k), 'g', 4));
    const OptionsRecordType &o = *OptionsRecord;
    form->rB_PICKUP_RB_PROTON->setChecked(o.PickupMode == 1);
    form->rB_PICKUP_RB_NEUTRON->setChecked(o.PickupMode == 2);
    form->rB_PICKUP_RB_BOTH->setChecked(o.PickupMode == 3);
    form->rB_PICKUP_RB_GEOM->setChecked(o.PickupCS == 0);
    form->rB_PICKUP_RB_MANUALY->setChecked(o.PickupCS == 1);
    // This button cannot be clicked; it only appears checked when the stored mode is 0.
    form->rB_PICKUP_RB_GEOM->setEnabled(false);
    statistics.Reset();
    CurrentTable = &tables.ForMode(o.PickupMode);
    Ready = true;
    // Must follow Ready, because UpdateControls at its end returns at once otherwise.
    UpdateCsMode();
}

TPickupDlg::~TPickupDlg()
{
    delete form;
}

double *TPickupDlg::Target(int k)
{
    OptionsRecordType &o = *OptionsRecord;
    // The order has to match edits[] and the names in WarnCellsNotTaken, since one index serves
    // all three. Five values live in the options record and the sixth is a global; k must be from
    // 0 to 5, which CmEn checks.
    double *targets[6] = {&o.Eabrasion, &o.Epickup, &o.Estart, &o.PickupWidth, &o.PickupLambda, &PickupTotalCS};
    return targets[k];
}

PickupParameters TPickupDlg::Parameters() const
{
    // Built afresh for the calculation and again for the file. The two sets agree because an
    // edited cell or a changed mode clears Calculated, and saving stays disabled until the next
    // calculation.
    const OptionsRecordType &o = *OptionsRecord;
    PickupParameters p;
    p.Eabrasion = o.Eabrasion, p.Epickup = o.Epickup, p.Estart = o.Estart;
    p.Width = o.PickupWidth, p.Lambda = o.PickupLambda, p.CS = o.PickupCS, p.TotalCS = PickupTotalCS;
    return p;
}

void TPickupDlg::CmEn(int k)
{
    if (!Ready || k < 0 || k > 5) return;
    const QByteArray text = edits[k]->text().toLatin1();
    const double v = LeadingDouble(text.constData());
    // A number the validator lets stand while it is typed but that is beyond
    // the cell's range (or no finite number at all) leaves the value in force:
    // a pick-up rate of 1e30, an energy of 5000 MeV per nucleon or a total
    // cross section of 5000 mb would go into the file as a plainly wrong set
    // of nuclei, and the option file would refuse the values on the next
    // start. The message waits for Calculate, which uses the values: here it
    // would interrupt every keystroke of "12" on its way to "120".
    if (std::isfinite(v) && PickupRange(k).Holds(v)) *Target(k) = v;
    // Cleared even when the number was refused, since the text no longer matches the results.
    // Calculate becomes available again, while Save, View and the plots wait.
    Calculated = Saved = false;
    UpdateControls();
}

// textChanged carries the text but not the cell, so each cell has a slot of its own that passes
// its index to CmEn.
void TPickupDlg::CmEn0()
{
    CmEn(0);
}

void TPickupDlg::CmEn1()
{
    CmEn(1);
}

void TPickupDlg::CmEn2()
{
    CmEn(2);
}

void TPickupDlg::CmEn3()
{
    CmEn(3);
}

void TPickupDlg::CmEn4()
{
    CmEn(4);
}

void TPickupDlg::CmEn5()
{
    CmEn(5);
}

void TPickupDlg::CmRB()
{
    if (!Ready) return;
    OptionsRecordType &o = *OptionsRecord;
    // The numbers 1, 2 and 3 are the ones the constructor compares with when it checks the
    // buttons. Anything but proton or neutron counts as both.
    o.PickupMode = form->rB_PICKUP_RB_PROTON->isChecked()    ? 1
                   : form->rB_PICKUP_RB_NEUTRON->isChecked() ? 2
                                                             : 3;
    // The pointer has to follow the mode, because CmCalculate fills and CmSave writes the table it
    // points to.
    CurrentTable = &tables.ForMode(o.PickupMode);
    Calculated = false;
    UpdateControls();
}

void TPickupDlg::CmRB_CS()
{
    if (Ready) UpdateCsMode();
}

void TPickupDlg::UpdateCsMode()
{
    OptionsRecordType &o = *OptionsRecord;
    // Two separate tests, so that with neither button checked the stored mode stays as it is.
    if (form->rB_PICKUP_RB_GEOM->isChecked()) o.PickupCS = 0;
    if (form->rB_PICKUP_RB_MANUALY->isChecked()) o.PickupCS = 1;
    // The cell for the total cross section can be edited only in manual mode. WarnCellsNotTaken
    // passes over a disabled cell, so a leftover text in it brings no message.
    form->edit_CSEV_EDIT_CS->setEnabled(o.PickupCS == 1);
    form->label_PICKUP_STATIC_MANUALY->setEnabled(o.PickupCS == 1);
    Calculated = false;
    UpdateControls();
}

void TPickupDlg::UpdateControls()
{
    if (!Ready) return;
    // The state follows from the flags. After a calculation Calculated is true and Saved false:
    // Save is open, Calculate is grey and the label asks for saving. After saving both are true,
    // the file buttons open and the label shows the file name. After an edit both are false, and
    // the name stays only if a file has been written.
    for (QPushButton *b : {form->pB_OPT_VIEW_FILE, form->pB_OPT_PLOT_CS, form->pB_OPT_PLOT_EE}) b->setEnabled(Saved);
    form->pbCalculate->setEnabled(!Calculated);
    form->pB_OPTION_BROWSE->setEnabled(Calculated);
    form->label_OPTIONS_NUMBER_CS->setText(QString::number(statistics.Count));
    form->label_OPTIONS_SUM_CS->setText(numberZero(statistics.TotalCS, 'g', 4));
    QString status = " ";
    if (Calculated && !Saved)
        status = "It's desirable to save the results to file!";
    else if (Calculated || FileWritten)
        status = FileNameOfPath(CsevFileName, 1);
    form->label_OPTIONS_START->setText(status);
}

void TPickupDlg::CmCalculate()
{
    if (!Projectile) return;
    // This only informs: the calculation goes on with the values in force once the message is
    // closed.
    WarnCellsNotTaken();
    const Compound *target = TargetBlock ? TargetBlock->material : nullptr;
    // Only the first ingredient of the target material enters the calculation; without a material
    // Z and N are 0.
    const int Zt = target ? target->ingredients[0].Z : 0, Nt = target ? target->ingredients[0].N : 0;
    // MainPrefragmentModel is the program's shared model, while TargetModel was made in the
    // constructor from the beam and target of that moment. It is null if one of them was absent
    // then.
    CalculatePickup(*CurrentTable, Parameters(), *Projectile, Zt, Nt, MainPrefragmentModel, TargetModel.get(),
                    statistics);
    Calculated = true;
    Saved = false;
    UpdateControls();
}

void TPickupDlg::WarnCellsNotTaken()
{
    static const char *const names[6] = {"E* for Abrasion", "E* for Pick-up", "E* Start",
                                         "Sigma / Mean",    "Lambda",         "Total pick-up cross section"};
    QStringList refused;
    for (int k = 0; k < 6; ++k) {
        if (!edits[k]->isEnabled()) continue;
        const QByteArray text = edits[k]->text().toLatin1();
        // The same test as in CmEn, so the cells named here are those whose text was not taken.
        // CmEn runs at each keystroke, so the value in force is the last one within the range: on
        // the way to a refused 5000 that is 500, if the range holds it, and not the number from
        // before the typing.
        const double v = LeadingDouble(text.constData());
        const NumberRange &r = PickupRange(k);
        if (std::isfinite(v) && r.Holds(v)) continue;
        refused << QString("%1 must be a number from %2 to %3: the value in force (%4) is kept.")
                       .arg(names[k])
                       .arg(r.low)
                       .arg(r.high)
                       .arg(*Target(k));
    }
    if (!refused.isEmpty()) QMessageBox::warning(this, windowTitle(), refused.join("\n"));
}

QString TPickupDlg::AskSaveFile(const QString &start)
{
    return QFileDialog::getSaveFileName(this, "Save", start, "EvapCS files (*.csev);;All files (*.*)");
}

void TPickupDlg::CmSave()
{
    const QString chosen = AskSaveFile(CsevStart());
    if (chosen.isEmpty()) {
        FileWritten = false;
        UpdateControls();
        return;
    }
    CsevFileName = chosen;
    Compound *target = TargetBlock ? TargetBlock->material : nullptr;
    const QString label = target ? target->Label(0, false) : QString(" ");
    // A file that cannot be written leaves everything as it was.
    if (!Projectile || !WritePickupFile(chosen, *CurrentTable, Parameters(), *Projectile, label)) return;
    // Saved belongs to the present results and is cleared by the next edit or calculation.
    // FileWritten outlasts both, so the label can go on showing the file name.
    Saved = FileWritten = true;
    // Shortened only after writing, which uses the full path. ResolvedCsevFile adds the working
    // folder again when the file is viewed or plotted.
    StripBaseDirectory(CsevFileName, WorkDir);
    UpdateControls();
}

void TPickupDlg::CmView()
{
    (new TListWinFile(nullptr, ResolvedCsevFile()))->show();
}

void TPickupDlg::CmPlot()
{
    const QByteArray name = QFile::encodeName(ResolvedCsevFile());
    PlotCrossSectionFile(nullptr, name.constData(), 1, 1);
}

void TPickupDlg::CmPlotEE()
{
    const QByteArray name = QFile::encodeName(ResolvedCsevFile());
    // Mode 2 draws excitation energies from the same file in place of cross sections.
    PlotCrossSectionFile(nullptr, name.constData(), 2, 1);
}

void TPickupDlg::CmCancel()
{
    // The edited values are already in the options record and closing does not undo them. The box
    // only decides whether their group is marked as changed for the option file.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(ProtonPickupGroupBit);
    reject();
}

// ---------------------------------------------------------------------------
// The cross-section file plot
// ---------------------------------------------------------------------------

TGraph *PlotCrossSectionFile(QWidget *parent, const char *fileName, int mode, int markers)
{
    // Owns the list read from a file until the function returns. Without a file name the list in
    // memory is drawn, and it is not freed here.
    std::unique_ptr<CrossSectionList> own;
    CrossSectionList *list = UserCrossSections;
    if (fileName) {
        // Opened only to find out whether the file can be read, and closed again before the list
        // loads it under its own name.
        QFile probe(QFile::decodeName(fileName));
        if (!probe.open(QIODevice::ReadOnly)) {
            QMessageBox::warning(parent, AttentionTitle, QString("File \"%1is absent!").arg(QString::fromLocal8Bit(fileName)));
            return nullptr;
        }
        probe.close();
        own = std::make_unique<CrossSectionList>();
        own->SetFileName(fileName, nullptr);
        own->Load(mode);
        list = own.get();
    }
    if (!list || !OptionsRecord) return nullptr;
    // The reaction set in the options decides what is drawn; entries with another code are passed
    // over.
    const int code = OptionsRecord->Reaction;
    const int w = list->Count(code);
    if (w <= 0) {
        // A file of which no row could be read (not a cross-section file, or
        // an empty one) is named: without a word the command would pass the
        // failed reading over as a plot with nothing to show. Rows that are
        // all of another reaction mechanism just show nothing.
        if (fileName && list->count == 0)
            QMessageBox::warning(
                parent, AttentionTitle,
                QString("File \"%1\" holds no cross section that could be read: nothing to plot.")
                    .arg(QString::fromLocal8Bit(fileName)));
        return nullptr;
    }

    EvaporationCodeHeader header;
    const bool hasHeader = ParseEvaporationCodeHeader(list->comment, header);
    // With a header the upper limits start one past the compound nucleus, so that it stays in view
    // even when every entry lies below it. A compound nucleus with N 60 starts xmax at 61; an
    // entry with N 58 reaches only 58.5, so 61 stays. Without a header the extreme starting values
    // give way to the first entry.
    double xmax = hasHeader ? header.N + 1 : -1e15, ymax = hasHeader ? header.Z + 1 : -1e15;
    double xmin = 1e15, ymin = 1e15;

    // Created only after the checks above, so a refused call leaves no empty window behind. It has
    // no parent and stays open after the return, and the plot buttons ignore the pointer they get
    // back.
    auto *graph = new TGraph(nullptr, 25, 1);
    graph->show();
    QString title = mode == 2 ? "Excitation Energy" : "Cross Sections";
    if (header.code == EvaporationCodeHeader::Pace4) title += " (PACE4)";
    if (header.code == EvaporationCodeHeader::Gemini) title += " (GEMINI)";
    graph->SetTitleText(title);
    graph->ShowProgress();
    std::vector<double> x, y, value;
    // Ends as soon as the w entries counted for this reaction are found, even if others follow in
    // the list.
    for (int j = 0; j < list->count && int(x.size()) < w; ++j) {
        graph->SetProgress(100 * j / w);
        const Ccross &e = *list->entries[j];
        if (e.reactionCode != code) continue;
        x.push_back(e.N);
        y.push_back(e.Z);
        // In mode 2 the value is the middle of the entry's two extra numbers: 20 and 30 give 25.
        value.push_back(mode == 2 ? (e.extra[0] + e.extra[1]) / 2 : e.crossSection);
        // Each nucleus fills a cell one unit wide around its whole number, so N 20 covers 19.5 to
        // 20.5. The 0.5 must agree with the half widths given to SetCells.
        xmin = std::min(xmin, e.N - 0.5), xmax = std::max(xmax, e.N + 0.5);
        ymin = std::min(ymin, e.Z - 0.5), ymax = std::max(ymax, e.Z + 0.5);
    }
    graph->HideProgress();
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    // The extra 0.1 on each side keeps the outer cells clear of the frame.
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, xmin - 0.1, xmax + 0.1, ymin - 0.1, ymax + 0.1, false, true, false);
    // One vector serves as half width in both directions, as the cells are square in N and Z.
    const std::vector<double> half(x.size(), 0.5);
    plot->SetCells(int(x.size()), x.data(), half.data(), y.data(), half.data(), value.data(), true, 25, nullptr,
                   nullptr);
    plot->SetAxisTitles("Neutrons (N)", "Protons (Z)");
    plot->SetNuclideAxes(2, 0);

    // With a header the compound nucleus is marked whatever the markers argument says. Without
    // one, the beam is marked, and only when the caller asks for it.
    if (hasHeader) {
        plot->SetXMarker(0.5, header.N);
        plot->SetYMarker(0.5, header.Z);
        const Celement compound(header.Z, header.N);
        graph->SetInfoLineText(QString::asprintf("EVAPORATION  -  Compound nucleus %s;  &nbsp; Mode %d",
                                                 compound.GetName(10), header.mode),
                               0);
        QString line1 = QString::asprintf("Excitation energy %.1f MeV", header.excitation);
        if (header.mode > 1)
            line1 += QString::asprintf("; &nbsp;  Max.compound nucleus spin %.1f hbar", header.spin);
        graph->SetInfoLineText(line1, 1);
        graph->SetInfoLineText(
            QString::asprintf("Compound nucleus formation cross section: %.2e mb", header.crossSection), 2);
    } else {
        if (fileName) graph->SetInfoLineText(QString("input file: \"%1\"").arg(FileNameOfPath(QFile::decodeName(fileName), 1)), 0);
        if (markers && Projectile) {
            plot->SetXMarker(0.5, Projectile->N);
            plot->SetYMarker(0.5, Projectile->Z);
        }
        if (list->comment && *list->comment) {
            // The first comment line, then the next one (or the rest).
            const char *c = list->comment;
            if (*c == '!') ++c;
            // For a comment "!first", line end, "!second", the leading sign is skipped and the
            // first info line becomes "first". The loop below then steps over the line end and the
            // next sign, and the second line becomes "second". Empty lines in between are skipped
            // in the same way.
            const char *end = std::strpbrk(c, "\r\n");
            graph->SetInfoLineText(QString::fromLatin1(c, end ? int(end - c) : int(std::strlen(c))), 1);
            if (end) {
                while (*end == '\r' || *end == '\n' || *end == '!') ++end;
                // With no further line end the rest of the comment is taken; an empty rest adds no
                // line.
                const char *next = std::strpbrk(end, "\r\n");
                const QString line2 = QString::fromLatin1(end, next ? int(next - end) : int(std::strlen(end)));
                if (!line2.isEmpty()) graph->SetInfoLineText(line2, 2);
            }
        }
    }
    graph->ShowGraph(2);
    plot->BuildZScale();
    graph->CmDoDifferentRectangle();
    // The chart of known nuclei behind the cells, unless the beam or the
    // compound nucleus is marked.
    if (!markers) plot->SetNuclideBackground(2, 0);
    graph->Redraw();
    if (mode == 2) plot->SetValueUnit("MeV");
    return graph;
}
