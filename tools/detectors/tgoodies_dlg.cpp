#include "tools/detectors/tgoodies_dlg.h"

#include "ui_tgoodies_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/setupq_dlg.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/nucleus/d_cn2_base_dlg.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/chain_queries.h"
#include "reactions/production_cs.h"
#include "transmission/fragment_observables.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

// Speed of light in cm/ns.
constexpr double LightSpeed = 29.9792458;

// The base's result word: mode 0, so that the Nuclides button picks on the
// chart while the dialog stays open; what the base writes back is not used.
int *ModeWord()
{
    static int word;
    word = 0;
    return &word;
}

// The matter blocks that can start or stop the time of flight: from the head
// of the chain through the enabled blocks up to and including the first
// Faraday cup, every matter block but the stripper.
std::vector<BLOCK *> TimeOfFlightBlocks()
{
    std::vector<BLOCK *> blocks;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        if (b->IsMatter() && b != StripperBlock) blocks.push_back(b);
        if (b->kind == BLOCK::FaradayCup) break;
    }
    return blocks;
}

// The index among the blocks of the one a code names: its kind letter and
// its ordinal within the kind ("T1", "M7"); the last match counts, 0 when
// none does.
int DefaultEntry(const std::vector<BLOCK *> &blocks, const char *code)
{
    int entry = 0;
    if (!code || !code[0]) return entry;
    const int ordinal = std::atoi(code + 1);
    for (int i = 0; i < int(blocks.size()); ++i)
        if (blocks[i]->letter == code[0] && blocks[i]->OrdinalInKind(nullptr) == ordinal) entry = i;
    return entry;
}

QString BlockName(const BLOCK *b)
{
    return QString::fromLatin1(b && b->name ? b->name : "");
}

} // namespace

TGoodiesDlg::TGoodiesDlg(QWidget *parent)
    : d_CN0_baseT_Dlg(parent, SettingFragment, ModeWord(), "Goodies"), form(new Ui::TGoodiesDlg)
{
    cellsOn = false;
    validationOn = false;
    ion = std::make_unique<Creglage>(*SettingFragment);
    // The remembered materials are made by the start-up; a dialog opened
    // before it (a test) would copy them through null: the start-up's own
    // silicon, 100 micron, stands in.
    rangeMaterial = std::make_unique<Compound>(GoodiesRangeMaterial ? *GoodiesRangeMaterial : Compound(14, 100, 0));
    lossMaterial = std::make_unique<Compound>(GoodiesLossMaterial ? *GoodiesLossMaterial : Compound(14, 100, 0));

    form->setupUi(this);
    PlaceBaseFrameOver(form->widget_cn);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setAttribute(Qt::WA_DeleteOnClose);
    form->pB_CN_SET_CHARGE_STATE->setEnabled(OptionsRecord && OptionsRecord->ChargeStateMode != 0);

    connect(form->pbCancel, &QPushButton::clicked, this, &TGoodiesDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TGoodiesDlg::CmHelp);
    connect(form->pB_CALCUL_RANGE, &QPushButton::clicked, this, &TGoodiesDlg::ChooseRange);
    connect(form->pB_CALCUL_LOSS, &QPushButton::clicked, this, &TGoodiesDlg::ChooseLose);
    connect(form->cmb_calcul_after, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TGoodiesDlg::EvCbnSelChange);
    connect(form->cmb_calcul_tof_start, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TGoodiesDlg::calculate);
    connect(form->cmb_calcul_tof_stop, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TGoodiesDlg::calculate);

    // While the lists are built and first calculated, a reaction mechanism
    // other than fragmentation answers a cross section of 1 at once.
    const UnitCrossSectionModeScope unitCrossSections;
    for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabled(b)) {
        form->cmb_calcul_after->addItem("after " + BlockName(b));
        if (b->kind == BLOCK::FaradayCup) break;
    }
    const std::vector<BLOCK *> tofBlocks = TimeOfFlightBlocks();
    for (BLOCK *b : tofBlocks) {
        form->cmb_calcul_tof_start->addItem(BlockName(b));
        form->cmb_calcul_tof_stop->addItem(BlockName(b));
    }
    if (!tofBlocks.empty()) {
        form->cmb_calcul_tof_start->setCurrentIndex(
            // (No plot options yet, read through null otherwise: their defaults.)
            DefaultEntry(tofBlocks, PlotOptions ? PlotOptions->names[PlotDetectorSettings::TofStart] : "T1"));
        form->cmb_calcul_tof_stop->setCurrentIndex(
            DefaultEntry(tofBlocks, PlotOptions ? PlotOptions->names[PlotDetectorSettings::TofStop] : "M7"));
    }
    form->cmb_calcul_after->setCurrentIndex(0);
    ShowMaterials();

    ready = true;
    cellsOn = true;
    validationOn = true;
    FillChargeStates();
    EvCbnSelChange();
}

TGoodiesDlg::~TGoodiesDlg()
{
    delete form;
}

void TGoodiesDlg::FillChargeStates()
{
    FillChargeStateList(form->cmb_CN_CHARGE_STATE_STRING, *ion);
    ValidNucleus(false);
}

void TGoodiesDlg::ValidNucleus(bool refuse)
{
    if (!validationOn) return;
    if (working->q > working->Z) refuse = true;
    // The refill checks the new ion once more, then this check runs on.
    if (TakeNucleusWithOptionCharges(*ion, *working)) FillChargeStates();
    d_CN0_baseT_Dlg::ValidNucleus(refuse);
}

void TGoodiesDlg::NucleusChanged()
{
    calculate();
}

void TGoodiesDlg::resizeEvent(QResizeEvent *event)
{
    if (nuclidesButton) nuclidesButton->setFixedHeight(40);
    d_CN0_baseT_Dlg::resizeEvent(event);
}

void TGoodiesDlg::NucleusError()
{
    if (statusCode < 0) statusLabel->setText("Error!");
    BlankResults();
}

BLOCK *TGoodiesDlg::ObservationBlock() const
{
    BLOCK *b = StripperBlock;
    for (int i = 0; i < afterIndex && b; ++i) b = BLOCK::NextEnabled(b);
    return b;
}

void TGoodiesDlg::EvCbnSelChange()
{
    if (!cellsOn) return;
    afterIndex = std::max(form->cmb_calcul_after->currentIndex(), 0);
    ShowInto(ObservationBlock());
    calculate();
}

void TGoodiesDlg::ShowInto(BLOCK *block)
{
    const bool into = block && block->IsMatter() && block != StripperBlock;
    form->label_calcul_into->setText(into ? "into " + BlockName(block) : QString(" "));
}

void TGoodiesDlg::BlankResults()
{
    for (QLabel *cell :
         {form->label_calcul_energy, form->label_calcul_sigma_energy, form->label_calcul_brho,
          form->label_calcul_estrag_after, form->label_calcul_astrag_after, form->label_calcul_velocity,
          form->label_calcul_beta, form->label_calcul_after_reaction, form->label_calcul_range_mg,
          form->label_calcul_range_mkm, form->label_calcul_loss_value, form->label_calcul_tof,
          form->label_calcul_sigma_tof, form->label_calcul_length, form->label_calcul_loss_into,
          form->label_calcul_sigma_loss_into, form->label_calcul_estrag_into, form->label_calcul_astrag_into,
          form->label_calcul_into_reaction})
        cell->setText("    ");
}

void TGoodiesDlg::calculate()
{
    if (!ready || !cellsOn) return;
    if (statusCode < 1) {
        NucleusError();
        return;
    }
    // The entries are found in the chain as it is now: a block that is gone,
    // or a fitting constraint (which the walk of the observables passes by),
    // gives nothing to show.
    BLOCK *observed = ObservationBlock();
    ShowInto(observed);
    if (!observed || observed->kind == BLOCK::Fit) {
        BlankResults();
        return;
    }
    const std::vector<BLOCK *> tofBlocks = TimeOfFlightBlocks();
    const int a = form->cmb_calcul_tof_start->currentIndex(), b = form->cmb_calcul_tof_stop->currentIndex();
    const int lo = std::min(a, b), hi = std::max(a, b);
    BLOCK *start = lo >= 0 && lo < int(tofBlocks.size()) ? tofBlocks[lo] : nullptr;
    BLOCK *stop = hi >= 0 && hi < int(tofBlocks.size()) ? tofBlocks[hi] : nullptr;

    FragmentObservables request;
    request.ion = ion.get();
    request.energy = -1;
    request.energySpread = -1;
    request.rfPeriods = 1;
    request.setup.Clear();
    const bool matter = observed->IsMatter() && observed != StripperBlock;
    request.setup.dEBlock = matter ? observed : nullptr;
    request.setup.startBlock = start;
    request.setup.stopBlock = stop;
    request.setup.finalBlock = observed;
    request.finalBeta = 0;
    request.Calculate();
    const double E = request.finalEnergy;

    // Range in the range material, kept as that material's thickness.
    const double range = ion->Range(E, *rangeMaterial);
    rangeMaterial->SetThickness(range, 3);
    // Loss in the energy-loss material: an ion that stops loses all it has.
    const double after = ion->EnergyAfter(E, *lossMaterial, lossMaterial->Thickness(3));
    const double loss = (E - after) * ion->IonMass(ion->Z);

    const auto show = [](QLabel *cell, double value, int decimals) {
        cell->setText(numberZero(value, 'f', decimals, 0));
    };
    show(form->label_calcul_energy, E, 3);
    show(form->label_calcul_sigma_energy, request.finalEnergySigma, 3);
    show(form->label_calcul_brho, request.finalBrho, 4);
    show(form->label_calcul_estrag_after, request.energyStraggling, 4);
    show(form->label_calcul_astrag_after, request.angularStraggling, 4);
    show(form->label_calcul_velocity, LightSpeed * request.finalBeta, 4);
    show(form->label_calcul_beta, request.finalBeta, 4);
    show(form->label_calcul_after_reaction, 100 * request.survival, 3);
    show(form->label_calcul_range_mg, rangeMaterial->Thickness(3), 3);
    show(form->label_calcul_range_mkm, rangeMaterial->Thickness(2), 3);
    show(form->label_calcul_loss_value, loss, 3);
    show(form->label_calcul_tof, request.tof, 3);
    show(form->label_calcul_sigma_tof, request.tofSigma, 3);
    show(form->label_calcul_length, DistanceBetweenBlocks(start, stop), 3);
    if (matter) {
        show(form->label_calcul_loss_into, request.dE, 3);
        show(form->label_calcul_sigma_loss_into, request.dESigma, 3);
        show(form->label_calcul_estrag_into, request.lastEnergyStraggling, 4);
        show(form->label_calcul_astrag_into, request.lastAngularStraggling, 4);
        show(form->label_calcul_into_reaction, 100 * (1 - request.lastSurvival), 4);
    } else {
        for (QLabel *cell : {form->label_calcul_loss_into, form->label_calcul_sigma_loss_into,
                             form->label_calcul_estrag_into, form->label_calcul_astrag_into,
                             form->label_calcul_into_reaction})
            cell->setText(" ");
    }
}

void TGoodiesDlg::ShowMaterials()
{
    form->label_calcul_range->setText(rangeMaterial->Label(0, true));
    form->label_calcul_loss_detector->setText(lossMaterial->Label(1, true));
}

void TGoodiesDlg::ChooseLose()
{
    ThickMatDlg dialog(nullptr, lossMaterial.get(), "Energy Loss to", 4);
    dialog.exec();
    ShowMaterials();
    calculate();
}

void TGoodiesDlg::ChooseRange()
{
    ThickMatDlg dialog(nullptr, rangeMaterial.get(), "Range to", 1);
    dialog.exec();
    ShowMaterials();
    calculate();
}

void TGoodiesDlg::on_pB_CN_SET_CHARGE_STATE_clicked()
{
    SetupQ_dlg dialog(nullptr, *ion, 0);
    if (dialog.exec() == 1) FillChargeStates();
}

void TGoodiesDlg::CmCancel()
{
    // (Without the start-up's remembered materials there is nowhere to keep them.)
    if (GoodiesLossMaterial) *GoodiesLossMaterial = *lossMaterial;
    if (GoodiesRangeMaterial) *GoodiesRangeMaterial = *rangeMaterial;
    reject();
}

void TGoodiesDlg::CmHelp()
{
    OpenWebSitePage("6_1/wavo++_6.pdf#page=36");
}
