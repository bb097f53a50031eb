/*
 * Lets the user edit a private copy of the ray-file settings, and shows a fixed note on detector
 * resolutions in a second small window. The constructor copies the caller's record, fills the
 * lists and calls FillControls, which writes the copy into the widgets and ends in UpdateControls
 * to show, hide and enable them. Slots move edits back into the copy, and CmOk checks three counts
 * before it copies the result to the caller. The filling flag is raised while code sets widgets,
 * so that slots fired by those changes return early. The ray file name and the unit letter of the
 * field titles are globals outside the copy.
 */
#include "montecarlo/tcn_mc_file_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "files/option_file.h"
#include "montecarlo/mc_location_list.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "optics/block.h"
#include "transmission/mc_gate.h"
#include "transmission/mc_quantity.h"
#include "transmission/mc_ray_file.h"
#include "transmission/ray_file_settings.h"
#include "widgets/platform.h"

#include "ui_resolutioninfo.h"
#include "ui_tcn_mc_file_dlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

constexpr unsigned RayFileGroup = 30;
// Both fills the two axis lists from MCquantity::Titles and clamps the stored axes to 0..11, so it
// must not exceed the number of titles.
constexpr int PlotQuantities = 12; // "X [mm]" .. "Erho [MJ/C]"
// The position in this list is the value stored in Separator: 0 is tab, 3 is space. Reordering the
// entries would change the meaning of stored settings, and a fifth one needs the clamp in the
// constructor raised.
const char *const Separators[4] = {"tab", "semicolon", "comma", "space"};
// Indexed by sourceMode - 1, so the number in brackets is one above the mode: mode 1 gives the
// "[2]" text. Mode 0 has no entry because DescribeSource builds its text from the current
// fragment.
const char *const SourceTexts[3] = {"[2] Group of Isotopes already\n calculated by the Distribution method",
                                    "[3] List of isotopes from file\n to produce inside target",
                                    "[4] Input ions rays from file\n emitted from target"};

// The number in a cell, 0 when it holds none.
int CellNumber(const QLineEdit *cell)
{
    // toInt rejects the text as a whole if any part is not a number, so "12a" gives 0 just like an
    // empty cell. The counts read here start at 1, so CheckCount refuses that 0.
    bool ok = false;
    const int v = cell->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

int Clamp(int value, int low, int high)
{
    // The lower bound wins when the range is empty: with no blocks high is -1, and Clamp(3, 0, -1)
    // gives max(0, -1) = 0.
    return std::max(low, std::min(value, high));
}

QString Limit(double value)
{
    // Four significant digits, so 0.123456 becomes 0.1235. The buffer has ample room for the sign
    // and exponent of any double in this format.
    char text[40];
    std::snprintf(text, sizeof text, "%.4g", value);
    TrimNumberText(text, '\0');
    return QString::fromLatin1(text);
}

QString BlockName(const BLOCK *block)
{
    // A missing block and a block without a name both give an empty string, so an entry is still
    // added and combo positions stay in step with the block list.
    return block && block->name ? QString::fromLatin1(block->name) : QString();
}

} // namespace

TCN_MC_file_Dlg::TCN_MC_file_Dlg(QWidget *parent, RayFileSettings *settings, int *blockIndex, int sourceMode)
    : QDialog(parent), settings(settings), work(new RayFileSettings), blockIndex(blockIndex),
      sourceMode(sourceMode), form(new Ui::TCN_MC_file_Dlg)
{
    form->setupUi(this);
    SetToolDialogFrame(this);
    work->Reset();
    work->CopyFrom(*settings);

    // Widgets are found by object names numbered from 1: index 0 is cmb_MCFILE_CB1, the last
    // cmb_MCFILE_CB15. The names must exist in the form, since the pointers are used later without
    // a null test.
    for (int i = 0; i < FieldRows; ++i) {
        fieldCombos[i] = findChild<QComboBox *>(QString("cmb_MCFILE_CB%1").arg(i + 1));
        fieldLabels[i] = findChild<QLabel *>(QString("label_MCFILE_S%1").arg(i + 1));
    }
    for (int i = 0; i < LocationRows; ++i) {
        locationCombos[i] = findChild<QComboBox *>(QString("cmb_MCFILE_LB%1").arg(i + 1));
        locationLabels[i] = findChild<QLabel *>(QString("label_MCFILE_LS%1").arg(i + 1));
    }
    modes = new QButtonGroup(this);
    modes->setExclusive(true);
    QRadioButton *modeRadios[4] = {form->rB_MCFILE_RB_USER, form->rB_MCFILE_RB1, form->rB_MCFILE_RB2,
                                   form->rB_MCFILE_RB3};
    // The button id equals the Mode value, which is how the constructor and CmRBmode translate
    // between the two. Id 0 is the user mode.
    for (int i = 0; i < 4; ++i) modes->addButton(modeRadios[i], i);

    connect(form->pbOk, &QPushButton::clicked, this, &TCN_MC_file_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TCN_MC_file_Dlg::CmCancel);
    connect(form->pB_MCFILE_FILENAME, &QPushButton::clicked, this, &TCN_MC_file_Dlg::CmBrowse);
    connect(form->pbResolution, &QPushButton::clicked, this, &TCN_MC_file_Dlg::CmResolution);
    connect(form->rB_MCFILE_RB_MM, &QRadioButton::clicked, this, &TCN_MC_file_Dlg::CmUnit);
    connect(form->rB_MCFILE_RB_CM, &QRadioButton::clicked, this, &TCN_MC_file_Dlg::CmUnit);
    // textChanged also fires when code calls setText, whereas setChecked emits neither clicked nor
    // idClicked. The two count cells therefore depend on the filling flag.
    connect(form->edit_MCFILE_N, &QLineEdit::textChanged, this, &TCN_MC_file_Dlg::CmChangeN);
    connect(form->edit_MCFILE_LOC, &QLineEdit::textChanged, this, &TCN_MC_file_Dlg::CmChangeLoc);
    connect(modes, &QButtonGroup::idClicked, this, &TCN_MC_file_Dlg::CmRBmode);

    filling = true;
    for (int i = 0; i < PlotQuantities; ++i) {
        form->cmb_MCFILE_PLOTX->addItem(MCquantity::Titles[i]);
        form->cmb_MCFILE_PLOTY->addItem(MCquantity::Titles[i]);
    }
    form->cmb_MCFILE_PLOTX->setCurrentIndex(Clamp(work->X_axis, 0, PlotQuantities - 1));
    form->cmb_MCFILE_PLOTY->setCurrentIndex(Clamp(work->Y_axis, 0, PlotQuantities - 1));

    // One list feeds the plot block and all location rows, and the settings keep positions in it,
    // not pointers. A stored position past the end, say 9 with 6 blocks, is clamped to the last,
    // 5.
    const std::vector<BLOCK *> blocks = McLocationBlocks();
    locationCount = int(blocks.size());
    for (const BLOCK *b : blocks) {
        form->cmb_CN_MC_BLOCK1->addItem(BlockName(b));
        for (QComboBox *c : locationCombos) c->addItem(BlockName(b));
    }
    for (int i = 0; i < LocationRows; ++i)
        locationCombos[i]->setCurrentIndex(Clamp(work->locat[i], 0, locationCount - 1));

    for (const char *s : Separators) form->cmb_MC_FIELD_SEPARATOR->addItem(s);
    form->cmb_CN_MC_BLOCK1->setCurrentIndex(Clamp(blockIndex ? *blockIndex : 0, 0, locationCount - 1));
    form->cmb_MC_FIELD_SEPARATOR->setCurrentIndex(Clamp(work->Separator, 0, 3));
    form->edit_MCFILE_NRAYS->setText(QString::number(work->Nrays));
    filling = false;

    DescribeSource();
    DescribeGate();
    // Done before FillControls, because UpdateControls takes the text of the file button from this
    // name.
    MakeAbsolutePath(RayFileName, WorkDir);

    filling = true;
    form->cbDefault->setChecked(false);
    form->cB_MCFILE_HEADER->setChecked(work->Header);
    (work->WriteRays == 0 ? form->rB_MCFILE_RAY_PASSED : form->rB_MCFILE_RAY_ALL)->setChecked(true);
    (work->Unit == 0 ? form->rB_MCFILE_RB_MM : form->rB_MCFILE_RB_CM)->setChecked(true);
    // button() returns null for a mode outside 0..3, and then no mode button is checked here.
    if (QAbstractButton *b = modes->button(work->Mode)) b->setChecked(true);
    filling = false;
    // The titles must carry the right unit before FillControls copies them into the field lists,
    // which hold plain text and do not follow later changes.
    RayFieldTitles.SetUnitLetter(work->Unit);
    FillControls();
}

TCN_MC_file_Dlg::~TCN_MC_file_Dlg()
{
    // The working copy and the form belong to the dialog; settings and blockIndex stay with the
    // caller.
    delete work;
    delete form;
}

void TCN_MC_file_Dlg::DescribeSource()
{
    QString text;
    if (sourceMode == 0) {
        const QString name = CurrentFragment ? QString::fromLatin1(CurrentFragment->GetName(12)) : QString();
        // The mechanism is checked against the table size before it is used as an index; outside
        // the range the second line stays empty.
        const int m = MCDialogMechanism;
        const QString mechanism = m >= 0 && m < ReactionCodeCount ? ReactionCodeNames.Descriptive[m] : "";
        text = QString("<font size=4>%1</font><BR>%2").arg(name, mechanism);
    } else if (sourceMode >= 1 && sourceMode <= 3) {
        text = SourceTexts[sourceMode - 1];
    }
    form->label_MCTRANS_FRAGMENT_STATIC->setText(text);
}

void TCN_MC_file_Dlg::DescribeGate()
{
    // The first acting gate; one whose repair leaves it without a condition
    // no longer acts and is passed over.
    MCgate *gate = nullptr;
    // The order of the tests matters: Validate may repair a gate, and the && keeps it away from
    // gates that do not act.
    for (int i = 0; MCgates && i < MCgateCount && !gate; ++i)
        if (MCgates[i].Acts() && MCgates[i].Validate(true) != 0) gate = &MCgates[i];
    if (!gate) {
        form->label_MCFILE_GATE_STATIC->setEnabled(false);
        form->label_MCFILE_GATE_STATIC->setText("no gate");
        form->label_MCFILE_GATE_STATIC2->hide();
        return;
    }
    form->label_MCFILE_GATE_STATIC->setEnabled(true);
    form->label_MCFILE_GATE_STATIC->setText(QString("\"%1\"      [%2, %3]")
                                                .arg(gate->condition == 1 ? "AND" : "NOT", Limit(gate->v1),
                                                     Limit(gate->v2)));
    form->label_MCFILE_GATE_STATIC2->setText(McGatePlaceText(*gate));
    form->label_MCFILE_GATE_STATIC2->show();
}

// Rebuilds the count cells and field lists from the working copy. clear() drops whatever the field
// combos show, so slots that follow user edits call TakeChoices first.
void TCN_MC_file_Dlg::FillControls()
{
    filling = true;
    form->edit_MCFILE_N->setText(QString::number(work->Nfields));
    form->edit_MCFILE_LOC->setText(QString::number(work->Nlocations));
    form->cB_RAYFILE_COLUMN_NUMBER->setChecked(work->Ncolumn != 0);
    for (int i = 0; i < FieldRows; ++i) {
        fieldCombos[i]->clear();
        // An empty title ends the table. The position of a title in the list is the value kept in
        // order[], so none may be skipped or sorted.
        for (int k = 0; RayFieldTitles[k][0]; ++k) fieldCombos[i]->addItem(RayFieldTitles[k]);
        fieldCombos[i]->setCurrentIndex(Clamp(work->order[i], 0, fieldCombos[i]->count() - 1));
    }
    // Lowered before the call, since UpdateControls returns at once while the flag is set.
    filling = false;
    UpdateControls();
}

void TCN_MC_file_Dlg::UpdateControls()
{
    if (filling) return;
    // Rows are hidden, not removed: with Nfields = 4, rows 0..3 show and rows 4..14 keep their
    // choices out of sight.
    for (int i = 0; i < FieldRows; ++i) {
        fieldCombos[i]->setVisible(i < work->Nfields);
        fieldLabels[i]->setVisible(i < work->Nfields);
    }
    for (int i = 0; i < LocationRows; ++i) {
        locationCombos[i]->setVisible(i < work->Nlocations);
        locationLabels[i]->setVisible(i < work->Nlocations);
    }
    // Modes 1..3 lock the field layout, the counts, the unit and the ray choice. The location
    // combos are not in the list below, so this method leaves them open in each mode.
    const bool user = work->Mode == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{
             form->edit_MCFILE_N, form->edit_MCFILE_LOC, form->rB_MCFILE_RB_MM, form->rB_MCFILE_RB_CM,
             form->cB_RAYFILE_COLUMN_NUMBER, form->rB_MCFILE_RAY_PASSED, form->rB_MCFILE_RAY_ALL})
        w->setEnabled(user);
    for (QComboBox *c : fieldCombos) c->setEnabled(user);
    form->pB_MCFILE_FILENAME->setText(FileNameOfPath(RayFileName, 1));
}

// A count out of range is stored but leaves the rows as they are. Replacing 5 by 12 may pass
// through 0 and 1 on the way; the 0 does not blank the rows, and CmOk refuses a bad count that is
// left standing.
void TCN_MC_file_Dlg::CmChangeN()
{
    if (filling) return;
    work->Nfields = CellNumber(form->edit_MCFILE_N);
    if (work->Nfields >= 1 && work->Nfields <= FieldRows) UpdateControls();
}

// Works as CmChangeN does, with the limit 12: a typed 13 is stored, changes no row and is refused
// by CmOk.
void TCN_MC_file_Dlg::CmChangeLoc()
{
    if (filling) return;
    work->Nlocations = CellNumber(form->edit_MCFILE_LOC);
    if (work->Nlocations >= 1 && work->Nlocations <= LocationRows) UpdateControls();
}

void TCN_MC_file_Dlg::CmUnit()
{
    if (filling) return;
    const int before = work->Unit;
    work->Unit = form->rB_MCFILE_RB_MM->isChecked() ? 0 : 1;
    RayFieldTitles.SetUnitLetter(work->Unit);
    // Clicking the unit that is already set needs no rebuilding of the lists.
    if (work->Unit == before) return;
    // The choices go into the copy first, so that FillControls can restore the same positions
    // under the retitled entries.
    TakeChoices();
    FillControls();
}

void TCN_MC_file_Dlg::CmRBmode()
{
    if (filling) return;
    for (int i = 0; i < 4; ++i)
        if (modes->button(i)->isChecked()) {
            work->Mode = i;
            break;
        }
    // Must precede ApplyMode, so that whatever the mode sets has the last word. In the reverse
    // order the old combo choices would overwrite it.
    TakeChoices();
    work->ApplyMode(work->Mode);
    // The unit and the ray choice are shown again from the copy here, because FillControls does
    // not cover these buttons.
    filling = true;
    (work->Unit == 0 ? form->rB_MCFILE_RB_MM : form->rB_MCFILE_RB_CM)->setChecked(true);
    (work->WriteRays == 0 ? form->rB_MCFILE_RAY_PASSED : form->rB_MCFILE_RAY_ALL)->setChecked(true);
    filling = false;
    RayFieldTitles.SetUnitLetter(work->Unit);
    FillControls();
}

void TCN_MC_file_Dlg::TakeChoices()
{
    for (int i = 0; i < FieldRows; ++i) work->order[i] = fieldCombos[i]->currentIndex();
    work->Ncolumn = form->cB_RAYFILE_COLUMN_NUMBER->isChecked();
}

QString TCN_MC_file_Dlg::AskSaveFile(const QString &start)
{
    return QFileDialog::getSaveFileName(this, "Save", start,
                                        "Output rays (*.ray);;Output rays (*.rays);;All files (*.*)");
}

void TCN_MC_file_Dlg::CmBrowse()
{
    QString chosen = AskSaveFile(RayFileName);
    // An empty name means the user cancelled, and the former file name stays.
    if (!chosen.isEmpty()) {
        MakeAbsolutePath(chosen, WorkDir);
        RayFileName = chosen;
    }
    UpdateControls();
}

void TCN_MC_file_Dlg::CmResolution()
{
    // exec() blocks until the note is closed, so the object can live on the stack.
    resolutionInfo info(this);
    info.exec();
}

void TCN_MC_file_Dlg::CmCancel()
{
    reject();
}

bool TCN_MC_file_Dlg::CheckCount(int value, int high, const char *cell)
{
    if (value >= 1 && value <= high) return true;
    Gui().ShowTitledMessage(MessageKind::Warning, QString("Range is 1 .. %1").arg(high),
                            QString("Check \"%1\" cell!").arg(cell), this);
    return false;
}

void TCN_MC_file_Dlg::CmOk()
{
    // The checks come before the first write to the caller's data, so a refused count leaves the
    // dialog open with settings and *blockIndex untouched.
    if (!CheckCount(work->Nfields, FieldRows, "Number of fields")) return;
    if (!CheckCount(work->Nlocations, LocationRows, "Number of locations")) return;
    // The writer's progress divides by the number of rays: it is checked
    // like the two counts.
    const int rays = CellNumber(form->edit_MCFILE_NRAYS);
    if (!CheckCount(rays, MaxRays, "Number of Rays")) return;
    work->Nrays = rays;
    work->Separator = form->cmb_MC_FIELD_SEPARATOR->currentIndex();
    work->Header = form->cB_MCFILE_HEADER->isChecked();
    TakeChoices();
    if (blockIndex) *blockIndex = form->cmb_CN_MC_BLOCK1->currentIndex();
    // Hidden rows beyond Nlocations are stored too, so a later larger count brings their blocks
    // back.
    for (int i = 0; i < LocationRows; ++i) work->locat[i] = locationCombos[i]->currentIndex();
    work->X_axis = form->cmb_MCFILE_PLOTX->currentIndex();
    work->Y_axis = form->cmb_MCFILE_PLOTY->currentIndex();
    work->WriteRays = form->rB_MCFILE_RAY_ALL->isChecked() ? 1 : 0;
    // The caller's record changes here and nowhere else in the dialog.
    settings->CopyFrom(*work);
    if (form->cbDefault->isChecked()) MarkOptionsChanged(RayFileGroup);
    accept();
}

// ---------------------------------------------------------------------------
// The note on detector resolutions
// ---------------------------------------------------------------------------

namespace {

// The adjacent literals join into one string that setHtml reads as rich text, so tags must stay
// balanced across the lines.
const char *const ResolutionNote =
    "<p>Resolutions of detectors can be used in the Rays generator for detector locations.</p>"
    "<p>The corresponding check boxes of the \"MC transmission options\" dialog must be set first:</p>"
    "<ul><li>\"Use energy and time resolution of detectors for TOF, Energy loss, and TKE values\"</li>"
    "<li>\"Use spatial resolution of detectors for X and Y values\"</li></ul>"
    "<p><b>Pay attention:</b></p>"
    "<ul><li>No resolution will be taken into account if the selected block is optical or wedge.</li>"
    "<li>Only energy resolution of first detector after the selected block will be taken into account for "
    "TKE value.</li>"
    "<li>RF timing resolution is not used in the Rays generator.<br>It is only used in Monte Carlo plots.</li>"
    "</ul>";

} // namespace

resolutionInfo::resolutionInfo(QWidget *parent) : QDialog(parent), form(new Ui::resolutionInfo)
{
    form->setupUi(this);
    SetToolDialogFrame(this);
    form->textEdit->setHtml(ResolutionNote);
    connect(form->pbOk, &QPushButton::clicked, this, &resolutionInfo::CmOk);
}

resolutionInfo::~resolutionInfo()
{
    delete form;
}

void resolutionInfo::CmOk()
{
    accept();
}
