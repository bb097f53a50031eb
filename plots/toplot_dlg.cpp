/*
 * Edits the plot options, which live in several global records and variables, and writes them back
 * on OK. The constructor fills the form and sets ready last; afterwards the click handlers open or
 * close cells and keep yieldGate and defectUnit as pending values. Block combos hold positions in
 * lists built from the block chain, and CmOk rebuilds the same lists to turn a position back into
 * a block, so the chain must stay unchanged while the dialog is open. Numbers shown rounded go out
 * through ShowNumber and come back through CellValue, which belong together.
 */
#include "plots/toplot_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/block_reference.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "optics/chain_queries.h"
#include "plots/channel_calibration_dlg.h"
#include "transmission/analysis/block_distributions.h"
#include "widgets/platform.h"

#include "ui_toplot_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Pointer to the reference text of a plot-options name.
char *Reference(PlotDetectorSettings::Name which)
{
    // The pointer leads into PlotOptions itself: the constructor reads through it and CmOk writes
    // through it, within BlockReferenceSize bytes.
    return PlotOptions->names[which];
}

void SetValidator(QLineEdit *edit, double low, double high, int decimals)
{
    auto *v = new QDoubleValidator(low, high, decimals, edit);
    v->setNotation(QDoubleValidator::ScientificNotation);
    v->setLocale(QLocale::c());
    edit->setValidator(v);
}

// Fills a combo with the blocks' names and selects the one the reference
// names (the first entry when none does).
void FillBlocks(QComboBox *combo, const std::vector<BLOCK *> &blocks, const char *reference)
{
    combo->clear();
    int selected = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // A block without a name still gets an empty entry; skipping it would shift the later
        // combo positions against the list.
        combo->addItem(QString::fromLatin1(blocks[i]->name ? blocks[i]->name : ""));
        // The search does not stop at a match, so when several blocks fit the reference the last
        // one is selected.
        if (BlockReferenceMatches(reference, blocks[i])) selected = int(i);
    }
    if (!blocks.empty()) combo->setCurrentIndex(selected);
}

// The reference of the block at the combo's index; nothing when there is none.
void StoreBlock(const QComboBox *combo, const std::vector<BLOCK *> &blocks, char *reference)
{
    // The combo position is used as an index into the list, so the combo must have been filled
    // from a list built the same way. An empty combo gives -1 and the old reference stays.
    const int i = combo->currentIndex();
    if (i >= 0 && i < int(blocks.size())) WriteBlockReference(reference, blocks[i]);
}
} // namespace

std::vector<BLOCK *> TOplotDlg::OpticalList()
{
    std::vector<BLOCK *> list;
    // Only blocks after the stripper are searched; with no stripper the list is empty and the
    // constructor disables both optical combos.
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b; b = BLOCK::NextEnabled(b))
        if (b->category == 2 || b->category == 3) list.push_back(b);
    return list;
}

// The gate combo lists the blocks the plots' yield-gate lookup counts (the
// enabled blocks after the stripper, fitting-constraint blocks left out), so
// the stored position names the very block chosen here.
std::vector<BLOCK *> TOplotDlg::GateList()
{
    std::vector<BLOCK *> list;
    for (int i = 0; BLOCK *b = GateListBlock(i); ++i) list.push_back(b);
    return list;
}

std::vector<BLOCK *> TOplotDlg::MatterList()
{
    std::vector<BLOCK *> list;
    // The list follows the chain order, and CmOk depends on that: it compares two positions in it
    // to tell which timing block lies upstream. The stripper is skipped.
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b))
        if (b->category == 1 && b != StripperBlock) list.push_back(b);
    return list;
}

std::vector<BLOCK *> TOplotDlg::DetectorList()
{
    std::vector<BLOCK *> list;
    // Selects by kind and not by category, so Faraday cups are offered as detectors too; unlike in
    // MatterList, the stripper gets no special treatment.
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b))
        if (b->kind == BLOCK::Material || b->kind == BLOCK::FaradayCup) list.push_back(b);
    return list;
}

TOplotDlg::TOplotDlg(QWidget *parent) : QDialog(parent), form(new Ui::TOplotDlg)
{
    InitAppResources();
    form->setupUi(this);
    SetToolDialogFrame(this);
    setWindowTitle("Plot Options");
    OptionsRecordType &o = *OptionsRecord;
    PlotDetectorSettings &p = *PlotOptions;
    ResolutionRecord &r = *ResolutionSettings;
    // A working copy: the check box changes only this member, and CmOk carries it back to the
    // record.
    yieldGate = p.UseCondition;

    SetValidator(form->edit_OPLOT_THRESHOLD, 0, 1e10, 3);
    SetValidator(form->edit_OPLOT_SHIFT_TOF, Ranges::TofRfShifts.low, Ranges::TofRfShifts.high, 3);
    // The mask limits the cell to two digits, so nothing above 99 can be typed; the lower end is
    // enforced in CmOk.
    form->edit_OPLOT_RF_SIGNAL->setInputMask("09");
    for (QLineEdit *e : {form->edit_RESOLUTION_TIME, form->edit_RESOLUTION_X, form->edit_RESOLUTION_Y})
        SetValidator(e, 0, 1000, 3);
    SetValidator(form->edit_OPLOT_ERES_EDIT_PROCENT, 0, 100, 4);
    SetValidator(form->edit_OPLOT_ERES_EDIT_MEV, 0, 1000, 4);
    SetValidator(form->edit_OPLOT_THICKNESS_EDIT_defect_PROCE, 0, 100, 4);
    SetValidator(form->edit_OPLOT_THICKNESS_EDIT_defect_MICRO, 0, 1000, 4);

    connect(form->pbOk, &QPushButton::clicked, this, &TOplotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TOplotDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TOplotDlg::CmHelp);
    // The combos are filled after these connections, so the slots can already run during the
    // constructor. CmCBACQ therefore has no ready test and touches only widgets that exist since
    // setupUi.
    connect(form->cmb_OPLOT_CB_START, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TOplotDlg::CmCBStart);
    connect(form->cmb_OPLOT_CB_STOP, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TOplotDlg::CmCBStop);
    connect(form->cmb_OPLOT_CB_ACQ, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TOplotDlg::CmCBACQ);
    for (QRadioButton *b : {form->rB_OPLOT_THICKNESS_defect_PROCENT, form->rB_OPLOT_THICKNESS_defect_MICRON})
        connect(b, &QRadioButton::clicked, this, &TOplotDlg::Cm_RB_defect);
    for (QRadioButton *b : {form->rB_OPLOT_ERES_PROCENT, form->rB_OPLOT_ERES_MEV})
        connect(b, &QRadioButton::clicked, this, &TOplotDlg::Cm_RB_Eres);
    connect(form->pB_OPLOT_TKE_CALIBR, &QPushButton::clicked, this, &TOplotDlg::CmTKEcalibr);
    connect(form->cB_OPLOT_CHECK_CONDITION, &QCheckBox::clicked, this, &TOplotDlg::CmCondition);

    form->cB_OPLOT_INCLUDE_RATES->setChecked(o.PrintRates != 0);
    form->cB_OPLOT_TURN_TITLE->setChecked(o.TurnTitlePrint != 0);
    form->cB_OPLOT_TURN_TITLE_SCREEN->setChecked(o.TurnTitleScreen != 0);

    // The place in each array is the stored option value, and CmOk repeats the same order; both
    // lists must change together.
    QRadioButton *charge[3] = {form->rB_OPLOT_CHARGE_ONE, form->rB_OPLOT_CHARGE_ALL, form->rB_OPLOT_CHARGE_SUM};
    QRadioButton *react[3] = {form->rB_OPLOT_REACT_ONE, form->rB_OPLOT_REACT_ALL, form->rB_OPLOT_REACT_SUM};
    // A stored value outside 0..2 checks nothing here, and CmOk then leaves the option as it is.
    if (o.ChargeStates >= 0 && o.ChargeStates < 3) charge[o.ChargeStates]->setChecked(true);
    if (o.PlotReaction >= 0 && o.PlotReaction < 3) react[o.PlotReaction]->setChecked(true);
    // The charge choices can be changed only while ChargeStateMode is 1, but the stored one is
    // shown in any case.
    for (QRadioButton *b : charge) b->setEnabled(o.ChargeStateMode == 1);

    ShowNumber(form->edit_OPLOT_ND, o.N_distributions, 'f', 2);
    ShowNumber(form->edit_OPLOT_THRESHOLD, p.Threshold2D, 'g', 1);
    ShowNumber(form->edit_OPLOT_SHIFT_TOF, TofRfShift, 'f', 2);
    // An integer is shown in full, so this cell needs no entry in the list of shown texts.
    form->edit_OPLOT_RF_SIGNAL->setText(QString::number(p.RfTriggerFraction));

    form->cmb_OPLOT_CB_ACQ->addItem(AcquisitionStartChoice->firstText);
    form->cmb_OPLOT_CB_ACQ->addItem(AcquisitionStartChoice->secondText);
    form->cmb_OPLOT_CB_ACQ->setCurrentIndex(p.AcquisitionStart == 1 ? 1 : 0);

    const std::vector<BLOCK *> optical = OpticalList(), gates = GateList();
    FillBlocks(form->cmb_OPT_BRHOPLOT, optical, Reference(PlotDetectorSettings::BrhoPlotBlock));
    FillBlocks(form->cmb_OPT_WEDGEPLOT, optical, Reference(PlotDetectorSettings::WedgePlotBlock));
    form->cmb_OPT_BRHOPLOT->setEnabled(!optical.empty());
    form->cmb_OPT_WEDGEPLOT->setEnabled(!optical.empty());
    for (BLOCK *b : gates) form->cmb_OPLOT_CONDITION_BLOCK->addItem(QString::fromLatin1(b->name ? b->name : ""));
    // The gate is stored as a letter followed by its position, so the first character is skipped:
    // "A3" gives 3. The test for an empty text keeps the pointer on the terminator, where atoi
    // gives 0.
    const int gate = std::atoi(Reference(PlotDetectorSettings::ConditionBlock) + (Reference(PlotDetectorSettings::ConditionBlock)[0] ? 1 : 0));
    // A position beyond the present list falls back to the first entry: 7 with four gates selects
    // 0.
    if (!gates.empty()) form->cmb_OPLOT_CONDITION_BLOCK->setCurrentIndex(gate >= 0 && gate < int(gates.size()) ? gate : 0);
    if (gates.empty()) form->cmb_OPLOT_CONDITION_BLOCK->setEnabled(false);

    const std::vector<BLOCK *> matter = MatterList(), detectors = DetectorList();
    FillBlocks(form->cmb_OPLOT_CB_START, matter, Reference(PlotDetectorSettings::TofStart));
    FillBlocks(form->cmb_OPLOT_CB_STOP, matter, Reference(PlotDetectorSettings::TofStop));
    const std::pair<QComboBox *, PlotDetectorSettings::Name> detectorCombos[] = {
        {form->cmb_OPLOT_CB_DE, PlotDetectorSettings::DeDetector}, {form->cmb_OPLOT_CB_DE2, PlotDetectorSettings::De2Detector},
        {form->cmb_OPLOT_CB_TKE, PlotDetectorSettings::TkeDetector}, {form->cmb_OPLOT_CB_X, PlotDetectorSettings::XDetector},
        {form->cmb_OPLOT_CB_X2, PlotDetectorSettings::X2Detector}, {form->cmb_OPLOT_CB_Y, PlotDetectorSettings::YDetector}};
    // Six combos share one list, each with its own reference; CmOk must store them with the same
    // pairing.
    for (const auto &d : detectorCombos) FillBlocks(d.first, detectors, Reference(d.second));

    for (const char *c : {"1", "2", "4", "8", "16"}) form->cmb_OPLOT_COMPRESSION->addItem(c);
    // Entry i stands for 2 to the power i. A stored value that is not in the list, such as 3,
    // selects position 1, which is a compression of 2.
    const int compression = form->cmb_OPLOT_COMPRESSION->findText(QString::number(DistributionCompression));
    form->cmb_OPLOT_COMPRESSION->setCurrentIndex(compression >= 0 ? compression : 1);
    // Entry i sits at position i - 1, hence the minus one when selecting below and the plus one in
    // CmOk.
    for (int i = 1; i <= 30; ++i) {
        const QString entry = QString::asprintf("%2d x %2d", i, i);
        form->cmb_OPLOT_PIXELMO->addItem(entry);
        form->cmb_OPLOT_PIXELMO_TRANS->addItem(entry);
    }
    form->cmb_OPLOT_PIXELMO->setCurrentIndex(EventPixels - 1);
    form->cmb_OPLOT_PIXELMO_TRANS->setCurrentIndex(EventPixelsMC - 1);

    ShowNumber(form->edit_RESOLUTION_TIME, r.TimeResolution, 'f', 3);
    ShowNumber(form->edit_RESOLUTION_X, r.XspaceResolution, 'f', 3);
    ShowNumber(form->edit_RESOLUTION_Y, r.YspaceResolution, 'f', 3);
    ShowNumber(form->edit_OPLOT_THICKNESS_EDIT_defect_PROCE, r.MateriaDefectValueProcent, 'f', 2);
    ShowNumber(form->edit_OPLOT_THICKNESS_EDIT_defect_MICRO, r.MateriaDefectValueMicron, 'f', 2);
    // Any nonzero selection counts as micrometres, so defectUnit is strictly 0 or 1 when CmOk
    // stores it.
    defectUnit = r.MaterialDefectSelection == 0 ? 0 : 1;
    (defectUnit == 0 ? form->rB_OPLOT_THICKNESS_defect_PROCENT : form->rB_OPLOT_THICKNESS_defect_MICRON)
        ->setChecked(true);
    ShowNumber(form->edit_OPLOT_ERES_EDIT_PROCENT, r.EnergyValueProcent, 'f', 3);
    ShowNumber(form->edit_OPLOT_ERES_EDIT_MEV, r.EnergyValueMeV, 'f', 3);
    (r.EnergyValueSelection == 0 ? form->rB_OPLOT_ERES_PROCENT : form->rB_OPLOT_ERES_MEV)->setChecked(true);
    // The two energy cells take turns being visible. It is set here because the constructor does
    // not call Cm_RB_Eres and setChecked emits no clicked signal.
    form->edit_OPLOT_ERES_EDIT_PROCENT->setVisible(r.EnergyValueSelection == 0);
    form->edit_OPLOT_ERES_EDIT_MEV->setVisible(r.EnergyValueSelection != 0);

    form->cB_OPLOT_CHECK_CONDITION->setChecked(yieldGate != 0);
    form->cbDefault->setChecked(false);
    form->cB_OPTPLOT_PLOT_ALL_ONE->setChecked(o.PlotSortSwitch == 0);

    // Must come before the calls below: Cm_RB_defect and CmCondition return at once while ready is
    // false, and the cells would not match the restored buttons.
    ready = true;
    CmCBACQ();
    Cm_RB_defect();
    CmCondition();
}

TOplotDlg::~TOplotDlg()
{
    delete form;
}

// Remembers the exact text next to the cell, so that CellValue can later tell an untouched cell
// from an edited one. A cell filled by a plain setText would be read back as its rounded text.
void TOplotDlg::ShowNumber(QLineEdit *edit, double value, char format, int precision)
{
    const QString text = numberZero(value, format, precision, 10);
    edit->setText(text);
    shown.emplace_back(edit, text);
}

// Compares texts, not numbers. With 2.3456 stored and "2.346" shown, an untouched cell gives
// 2.3456, while a typed "2.35" gives 2.35. Retyping the very text shown also counts as unchanged.
double TOplotDlg::CellValue(const QLineEdit *edit, double stored) const
{
    for (const auto &s : shown)
        if (s.first == edit && s.second == edit->text()) return stored;
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

void TOplotDlg::CmCBStart() {}

void TOplotDlg::CmCBStop() {}

void TOplotDlg::CmCBACQ()
{
    // The shift and the RF trigger cells are open only for the second way of starting the
    // acquisition.
    const bool rf = form->cmb_OPLOT_CB_ACQ->currentIndex() != 0;
    form->edit_OPLOT_SHIFT_TOF->setEnabled(rf);
    form->edit_OPLOT_RF_SIGNAL->setEnabled(rf);
}

void TOplotDlg::CmCondition()
{
    if (!ready) return;
    yieldGate = form->cB_OPLOT_CHECK_CONDITION->isChecked() ? 1 : 0;
    form->cmb_OPLOT_CONDITION_BLOCK->setEnabled(yieldGate != 0);
}

void TOplotDlg::Cm_RB_defect()
{
    if (!ready) return;
    const bool percent = form->rB_OPLOT_THICKNESS_defect_PROCENT->isChecked();
    // Both thickness cells stay visible, and the one not in use is only locked. CmOk stores both
    // values whichever unit is chosen.
    form->edit_OPLOT_THICKNESS_EDIT_defect_PROCE->setReadOnly(!percent);
    form->edit_OPLOT_THICKNESS_EDIT_defect_MICRO->setReadOnly(percent);
    defectUnit = percent ? 0 : 1;
}

// Swaps the visible cell and keeps no member for the unit; CmOk reads the radio buttons directly.
void TOplotDlg::Cm_RB_Eres()
{
    if (!ready) return;
    const bool percent = form->rB_OPLOT_ERES_PROCENT->isChecked();
    form->edit_OPLOT_ERES_EDIT_PROCENT->setVisible(percent);
    form->edit_OPLOT_ERES_EDIT_MEV->setVisible(!percent);
}

void TOplotDlg::CmTKEcalibr()
{
    QString name = "TKE";
    // Works on the global TkeCalibration and not on a copy kept here, so cancelling the plot
    // options afterwards does not bring back an earlier calibration. The local name may be passed
    // by pointer because exec returns only when that dialog is closed.
    TChannelCalibrationDlg dialog(nullptr, &TkeCalibration, &name);
    dialog.exec();
}

void TOplotDlg::CmHelp()
{
    OpenWebSitePage("6_1/wavo++_6.pdf#page=42");
}

void TOplotDlg::CmCancel()
{
    // Needs no undo for the form's own choices: until CmOk runs they exist only in the widgets and
    // in yieldGate and defectUnit.
    reject();
}

void TOplotDlg::CmOk()
{
    OptionsRecordType &o = *OptionsRecord;
    PlotDetectorSettings &p = *PlotOptions;
    ResolutionRecord &r = *ResolutionSettings;
    p.UseCondition = yieldGate;
    QRadioButton *charge[3] = {form->rB_OPLOT_CHARGE_ONE, form->rB_OPLOT_CHARGE_ALL, form->rB_OPLOT_CHARGE_SUM};
    QRadioButton *react[3] = {form->rB_OPLOT_REACT_ONE, form->rB_OPLOT_REACT_ALL, form->rB_OPLOT_REACT_SUM};
    for (int i = 0; i < 3; ++i) {
        if (charge[i]->isChecked()) o.ChargeStates = i;
        if (react[i]->isChecked()) o.PlotReaction = i;
    }
    o.PrintRates = form->cB_OPLOT_INCLUDE_RATES->isChecked() ? 1 : 0;
    o.TurnTitlePrint = form->cB_OPLOT_TURN_TITLE->isChecked() ? 1 : 0;
    o.TurnTitleScreen = form->cB_OPLOT_TURN_TITLE_SCREEN->isChecked() ? 1 : 0;
    p.AcquisitionStart = form->cmb_OPLOT_CB_ACQ->currentIndex() == 1 ? 1 : 0;
    // The setting exists twice, in the record and as a global; both are written so that they stay
    // equal.
    AcquisitionStart = p.AcquisitionStart;
    // The matching half of the reading in the constructor: the fourth gate has position 3 and is
    // stored as "A3". An empty combo gives "A-1", which a later opening with gates present
    // replaces by the first entry.
    std::snprintf(Reference(PlotDetectorSettings::ConditionBlock), BlockReferenceSize, "A%d",
                  form->cmb_OPLOT_CONDITION_BLOCK->currentIndex());

    // Built by the same functions as when the combos were filled, so each position leads to the
    // block the user saw.
    const std::vector<BLOCK *> optical = OpticalList(), matter = MatterList(), detectors = DetectorList();
    StoreBlock(form->cmb_OPT_BRHOPLOT, optical, Reference(PlotDetectorSettings::BrhoPlotBlock));
    StoreBlock(form->cmb_OPT_WEDGEPLOT, optical, Reference(PlotDetectorSettings::WedgePlotBlock));
    StoreBlock(form->cmb_OPLOT_CB_START, matter, Reference(PlotDetectorSettings::TofStart));
    StoreBlock(form->cmb_OPLOT_CB_STOP, matter, Reference(PlotDetectorSettings::TofStop));
    // Both combos show the same list in chain order, so a smaller position is further upstream.
    // With start 3 and stop 1 the references are exchanged and the start names block 1; equal
    // positions are left alone.
    if (form->cmb_OPLOT_CB_STOP->currentIndex() < form->cmb_OPLOT_CB_START->currentIndex()) {
        // The start is always the upstream block.
        char kept[BlockReferenceSize];
        // A third buffer is needed because the next copy overwrites the start. Both references
        // have just been stored, so this must stay after the two StoreBlock calls.
        std::memcpy(kept, Reference(PlotDetectorSettings::TofStart), BlockReferenceSize);
        std::memcpy(Reference(PlotDetectorSettings::TofStart), Reference(PlotDetectorSettings::TofStop),
                    BlockReferenceSize);
        std::memcpy(Reference(PlotDetectorSettings::TofStop), kept, BlockReferenceSize);
    }
    StoreBlock(form->cmb_OPLOT_CB_DE, detectors, Reference(PlotDetectorSettings::DeDetector));
    StoreBlock(form->cmb_OPLOT_CB_DE2, detectors, Reference(PlotDetectorSettings::De2Detector));
    StoreBlock(form->cmb_OPLOT_CB_TKE, detectors, Reference(PlotDetectorSettings::TkeDetector));
    StoreBlock(form->cmb_OPLOT_CB_X, detectors, Reference(PlotDetectorSettings::XDetector));
    StoreBlock(form->cmb_OPLOT_CB_X2, detectors, Reference(PlotDetectorSettings::X2Detector));
    StoreBlock(form->cmb_OPLOT_CB_Y, detectors, Reference(PlotDetectorSettings::YDetector));

    // A cell the user did not change writes the stored value back (not its
    // rounded text); a changed one is read as typed. Reading the shown text
    // would change values by a mere open and OK: the threshold shown with one
    // significant digit would turn 1.5e-10 into 2e-10, a resolution of
    // 0.0004 mm shown with three decimals into 0.
    o.N_distributions = CellValue(form->edit_OPLOT_ND, o.N_distributions);
    p.Threshold2D = CellValue(form->edit_OPLOT_THRESHOLD, p.Threshold2D);
    TofRfShift = CellValue(form->edit_OPLOT_SHIFT_TOF, TofRfShift);
    // A trigger on every RF period at the least: a fraction of 0 names no
    // period, and the option and project files keep 1..99, so a stored 0
    // would be refused when the program reads back what it wrote.
    p.RfTriggerFraction = std::max(int(Ranges::RfTriggerFractions.low),
                                   int(form->edit_OPLOT_RF_SIGNAL->text().trimmed().toDouble()));
    r.TimeResolution = CellValue(form->edit_RESOLUTION_TIME, r.TimeResolution);
    r.XspaceResolution = CellValue(form->edit_RESOLUTION_X, r.XspaceResolution);
    r.YspaceResolution = CellValue(form->edit_RESOLUTION_Y, r.YspaceResolution);
    // The unit is kept apart from the numbers: both energy resolutions are stored, so switching
    // units later finds the other value again.
    r.EnergyValueSelection = form->rB_OPLOT_ERES_PROCENT->isChecked() ? 0 : 1;
    r.EnergyValueProcent = CellValue(form->edit_OPLOT_ERES_EDIT_PROCENT, r.EnergyValueProcent);
    r.EnergyValueMeV = CellValue(form->edit_OPLOT_ERES_EDIT_MEV, r.EnergyValueMeV);
    r.MaterialDefectSelection = defectUnit;
    r.MateriaDefectValueProcent = CellValue(form->edit_OPLOT_THICKNESS_EDIT_defect_PROCE, r.MateriaDefectValueProcent);
    r.MateriaDefectValueMicron = CellValue(form->edit_OPLOT_THICKNESS_EDIT_defect_MICRO, r.MateriaDefectValueMicron);

    EventPixels = form->cmb_OPLOT_PIXELMO->currentIndex() + 1;
    EventPixelsMC = form->cmb_OPLOT_PIXELMO_TRANS->currentIndex() + 1;
    const int c = form->cmb_OPLOT_COMPRESSION->currentIndex();
    // Turns a position back into a power of two: position 3 gives 1 << 3 = 8, the text of that
    // entry. Position 0 gives 1, and so does -1, which must not reach the shift.
    DistributionCompression = c <= 0 ? 1 : 1 << c;
    // The sense is reversed, a checked box being stored as 0, in step with the test in the
    // constructor.
    o.PlotSortSwitch = form->cB_OPTPLOT_PLOT_ALL_ONE->isChecked() ? 0 : 1;
    // Comes after all assignments and runs only with the default box, which starts unchecked at
    // every opening.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(1);
    accept();
}
