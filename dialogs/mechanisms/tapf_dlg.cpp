/*
 * Runs a settings dialog for evaporation and fission whose slots write edits straight into global
 * settings, so that NucleusChanged() can recompute the prefragment table at once. The constructor
 * copies those settings into saved, and Cancel or the close button writes them back through
 * Restore(); a further group is written only by CmOk(). The ready flag keeps the slots quiet while
 * the code itself fills the widgets. Mode 0 shows the table and the fragment frame, while mode 1
 * hides them and skips the table's computation. Two plot methods draw curves for a nucleus picked
 * in a chooser.
 */
#include "dialogs/mechanisms/tapf_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/tapfauto_dlg.h"
#include "dialogs/mechanisms/tapfex_dlg.h"
#include "dialogs/mechanisms/tfission_barrier_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/evaporation_settings_curves.h"
#include "reactions/fission_barrier.h"
#include "reactions/fusion.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "reactions/statistical_deexcitation.h"
#include "views/main_window_link.h"
#include "widgets/number_edits.h"

#include "ui_tapf_dlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

// The constructor takes the first choice that is not below NPevaporation, so the values must rise:
// a setting of 100 selects 128. The position is also the combo box index that CmOk() turns back
// into a value.
const int EvaporationPointChoices[EvaporationPointChoiceCount] = {16, 32, 64, 128, 256, 512, 1024};

namespace {

// Passed to MarkOptionsChanged() when OK is pressed with the default box ticked.
constexpr unsigned EvaporationOptionGroup = 3;

// The channels protected mode fixes, with their values; d, t and 3He stay free.
constexpr struct
{
    // Index into both channelBoxes and ChannelSwitches, so that the box and the switch of a
    // channel are set together.
    int channel;
    int16_t value;
} ProtectedChannelValues[] = {{Channel1n, 1},      {Channel2n, 0},      {Channel1p, 1},
                              {Channel2p, 0},      {ChannelAlpha, 1},   {ChannelFission, 1},
                              {ChannelBreakup, 1}, {ChannelGamma, 0}};

const char *Title(int mode)
{
    return mode == 0 ? "Prefragment and Evaporation calculation settings" : "Evaporation calculation settings";
}

// The nucleus the window opens on when the caller has none.
Celement *StartNucleus(Celement *nucleus)
{
    // Static, because its address is returned and has to stay valid after the function ends. It
    // serves only when there is neither a nucleus from the caller nor a current fragment.
    static Celement sulfur(16, 18);
    return nucleus ? nucleus : CurrentFragment ? static_cast<Celement *>(CurrentFragment) : &sulfur;
}

QString Shown(double v, int decimals = 3, char format = 'f')
{
    return numberZero(v, format, decimals, 10);
}

void SetValidator(QLineEdit *edit, double bottom, double top, int decimals)
{
    // The edit is the validator's parent and deletes it. The C locale makes the decimal separator
    // a point, whatever the language of the system.
    auto *validator = new QDoubleValidator(bottom, top, decimals, edit);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
}

// Fixes the arguments that the plots here have in common. The callers lay the plots out in a
// square of 0 to 1000 units: x1 = 0 with x2 = 500 is the left half.
void Place(TGraph &graph, int i, double x1, double y1, double x2, double y2, int yAuto, double ymin, double ymax,
           bool logY)
{
    graph.SetupPlot(i, x1, y1, x2, y2, yAuto, 0, 606, ymin, ymax, logY, true, false);
}

// Asks for the nucleus to plot; OK makes it the current fragment too.
bool ChooseIsotope(Celement &chosen)
{
    // Handed over by address but not read afterwards: the return value of exec() decides.
    int answer = 10;
    auto chooser = std::make_unique<d_CN0_Dlg>(nullptr, &chosen, &answer, "Choose isotope");
    return chooser->exec() == 1;
}

// Limits of the edits that hold numbers, as the validators and the checks of
// OK know them.
constexpr double RadiusTop = 100, DeltaTop = 100, BreakupTop = 100, BetaTop = 1000;

} // namespace

// The widgets take their state from the global settings, and the settings that the slots change
// are copied into saved on the way. The copying has to come before the calls at the end, because
// ApplyChannelsMode() may already overwrite ChannelSwitches.
TApfDlg::TApfDlg(QWidget *parent, Celement *nucleus, int *result, int mode)
    : d_CN0_base_Dlg(parent, StartNucleus(nucleus), result, Title(mode)), form(new Ui::TApfDlg), mode(mode)
{
    // setText() emits textChanged even when the code calls it, and the edits are connected before
    // they are filled. With ready false the slots return at once and do not read half-filled
    // widgets back into the settings.
    ready = false;
    // A start value until NucleusChanged() puts in the result for the selected method. In mode 1
    // that does not happen, and CmAutoSet() hands on this mass.
    autoMass = CurrentFragment ? CurrentFragment->A : WorkingNucleus().A;
    setObjectName("TApfDlg"); // the base form named the window after itself
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Needs widget_cn, so it has to follow setupUi().
    PlaceBaseFrameOver(form->widget_cn);
    BaseFrame()->setTitle("Fragment");
    setWindowTitle(Title(mode));
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    for (int i = 0; i < 3; ++i) {
        // Found by object name, so the form has to call the buttons rB_APF_RB0 to rB_APF_RB2.
        // Another name would give a null pointer, which the next line would use.
        methodButtons[i] = findChild<QRadioButton *>(QString("rB_APF_RB%1").arg(i));
        methodButtons[i]->setChecked(i == MethodApf);
        connect(methodButtons[i], &QRadioButton::clicked, this, &TApfDlg::CmRB);
    }

    QTableWidget *table = form->tableWidget;
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->setVisible(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // NucleusChanged() only changes the text of existing cells, so the table gets its items here,
    // centred and read-only.
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            auto *cell = new QTableWidgetItem();
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            table->setItem(r, c, cell);
        }

    SetValidator(form->edit_APF_CORRECTION_RADIUS, 0, RadiusTop, 4);
    for (QLineEdit *edit : {form->edit_EVAP_DELTA_EVAP, form->edit_EVAP_DELTA_FISSION, form->edit_EVAP_BREAKUP_T050,
                            form->edit_EVAP_BREAKUP_T150, form->edit_EVAP_BREAKUP_T250, form->edit_EVAP_BREAKUP_DIF})
        SetValidator(edit, 0, DeltaTop, 3);
    SetValidator(form->edit_APF_DISSIPATION_BETA, 0, BetaTop, 4);

    QRadioButton *densityButtons[3] = {form->rB_APF_SD_A, form->rB_APF_SD_B, form->rB_APF_SD_C};
    for (int i = 0; i < 3; ++i) {
        densityButtons[i]->setChecked(i == StateDensityMode);
        connect(densityButtons[i], &QRadioButton::clicked, this, &TApfDlg::CmRB3);
    }
    for (int c = 0; c < DecayChannelCount; ++c) {
        // The form numbers the boxes from 1 while the channels count from 0: channel 0 is
        // cB_APF_CB1.
        channelBoxes[c] = findChild<QCheckBox *>(QString("cB_APF_CB%1").arg(c + 1));
        channelBoxes[c]->setChecked(ChannelSwitches[c] != 0);
        saved.channels[c] = ChannelSwitches[c];
        connect(channelBoxes[c], &QCheckBox::clicked, this, &TApfDlg::CheckCB);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TApfDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TApfDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TApfDlg::CmHelp);
    connect(form->rB_APF_RB_SURFACE, &QRadioButton::clicked, this, &TApfDlg::CmRBex);
    connect(form->rB_APF_RB_EperA, &QRadioButton::clicked, this, &TApfDlg::CmRBex);
    connect(form->rB_APF_RB_MANUAL, &QRadioButton::clicked, this, &TApfDlg::RBmanual);
    connect(form->rB_APF_RB_AUTO, &QRadioButton::clicked, this, &TApfDlg::RBmanual);
    connect(form->pB_APF_AUTO_SET, &QPushButton::clicked, this, &TApfDlg::CmAutoSet);
    connect(form->pB_FISBAR_BUTTON, &QPushButton::clicked, this, &TApfDlg::CmFisBar);
    connect(form->cB_APF_TUNNELLING, &QCheckBox::clicked, this, &TApfDlg::ValidTunnelling);
    connect(form->pB_APF_MODIFY, &QPushButton::clicked, this, &TApfDlg::CmModify);
    connect(form->pB_APF_PLOT, &QPushButton::clicked, this, &TApfDlg::CmStatesPlot);
    connect(form->pB_APF_CHAN_PLOT, &QPushButton::clicked, this, &TApfDlg::CmChannelsPlot);
    connect(form->rB_APF_RB_PROTECTED_CHANNEL, &QRadioButton::clicked, this, &TApfDlg::CmChannelsMode);
    connect(form->rB_APF_RB_DEBUGGING_CHANNEL, &QRadioButton::clicked, this, &TApfDlg::CmChannelsMode);
    connect(form->cB_APF_KRAMERS_FACTOR, &QCheckBox::clicked, this, &TApfDlg::CmDissipation);
    connect(form->cB_APF_GAMMA_FISSION, &QCheckBox::clicked, this, &TApfDlg::CmDissipation);
    connect(form->edit_APF_CORRECTION_RADIUS, &QLineEdit::textChanged, this, &TApfDlg::ValidR);
    connect(form->edit_EVAP_DELTA_EVAP, &QLineEdit::textChanged, this, &TApfDlg::ValidDelta);
    connect(form->edit_EVAP_DELTA_FISSION, &QLineEdit::textChanged, this, &TApfDlg::ValidDelta);
    for (QLineEdit *edit : {form->edit_EVAP_BREAKUP_T050, form->edit_EVAP_BREAKUP_T150, form->edit_EVAP_BREAKUP_T250,
                            form->edit_EVAP_BREAKUP_DIF})
        connect(edit, &QLineEdit::textChanged, this, &TApfDlg::ValidBreakup);
    connect(form->edit_APF_DISSIPATION_BETA, &QLineEdit::textChanged, this, &TApfDlg::CmDissipation);
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));

    saved.method = MethodApf;
    form->rB_APF_RB_SURFACE->setChecked(ExcitationApf == 0);
    form->rB_APF_RB_EperA->setChecked(ExcitationApf == 1);
    saved.excitation = ExcitationApf;

    // NucleusChanged() returns at once in this mode, so the hidden results stay unfilled. The
    // casts give the list a single element type, without which the loop would not compile.
    if (mode == 1)
        for (QWidget *w : {static_cast<QWidget *>(form->gB_APF_METHOD_SEARCH),
                           static_cast<QWidget *>(form->gB_APF_EX_SEARCH),
                           static_cast<QWidget *>(form->gB_APF_ExEnergy), static_cast<QWidget *>(form->gB_APF_options),
                           static_cast<QWidget *>(BaseFrame()), form->widget_cn})
            w->hide();

    int chosen = -1;
    for (int i = 0; i < EvaporationPointChoiceCount; ++i) {
        form->cmb_APF_NPevap->addItem(QString::number(EvaporationPointChoices[i]));
        if (chosen < 0 && EvaporationPointChoices[i] >= NPevaporation) chosen = i;
    }
    if (chosen < 0) chosen = 1; // a count above the largest choice falls back to 32
    form->cmb_APF_NPevap->setCurrentIndex(chosen);
    form->cmb_APF_COMBO_FILE_CS->addItems({"brief", "detailed"});
    form->cmb_APF_COMBO_FILE_CS->setCurrentIndex(MakeFullVersionCSfile == 1 ? 1 : 0);

    form->cB_APF_CB_FILE_PD->setChecked(CreatePDreferences != 0);
    form->cB_APF_CB_FILE_CS->setChecked(CreateCSreferences != 0);
    form->cB_APF_CB_ABLATION->setChecked(CalculateAblation != 0);
    // These boxes show their settings but cannot be changed here, so CmOk() writes the same on or
    // off state back.
    for (QCheckBox *box : {form->cB_APF_CB_FILE_PD, form->cB_APF_CB_FILE_CS, form->cB_APF_CB_ABLATION})
        box->setEnabled(false);
    form->cB_APF_CB_UNSTABLE->setChecked(EvapUnstableNuclei != 0);
    form->cB_APF_TUNNELLING->setChecked(Tunnelling != 0);
    saved.tunnelling = Tunnelling;
    form->cB_APF_CB_AVOID_UNBOUND_CS->setChecked(AvoidUnboundCS != 0);
    form->rB_APF_RB_PROTECTED_CHANNEL->setChecked(ProtectedChannels != 0);
    form->rB_APF_RB_DEBUGGING_CHANNEL->setChecked(ProtectedChannels == 0);
    saved.protectedChannels = ProtectedChannels;
    saved.radius = R_Evaporation;
    // The correction can be edited only with tunnelling on and manual mode chosen; ValidR() tests
    // the same pair before it reads the edit.
    const bool radiusOn = Tunnelling != 0 && Mode_Apf_manual != 0;
    form->edit_APF_CORRECTION_RADIUS->setEnabled(radiusOn);
    form->edit_APF_CORRECTION_RADIUS->setText(radiusOn ? Shown(R_Evaporation) : QString(" "));

    form->rB_APF_VELOCITY_RB_DISTRIB->setChecked(EvaporationVelocity == 0);
    form->rB_APF_VELOCITY_RB_MEAN->setChecked(EvaporationVelocity != 0);
    form->rB_APF_RB_MANUAL->setChecked(Mode_Apf_manual != 0);
    form->rB_APF_RB_AUTO->setChecked(Mode_Apf_manual == 0);
    saved.manual = Mode_Apf_manual;
    saved.stateDensity = StateDensityMode;
    saved.deltaEvap = DeltaOddEvenEvap;
    saved.deltaFission = DeltaOddEvenFission;
    form->edit_EVAP_DELTA_EVAP->setText(Shown(DeltaOddEvenEvap));
    form->edit_EVAP_DELTA_FISSION->setText(Shown(DeltaOddEvenFission));
    // Reading goes through OptionsOrDefaults(), while the slots that write test OptionsRecord for
    // null first.
    const OptionsRecordType &o = OptionsOrDefaults();
    saved.breakup[0] = o.BreakupTemperature050;
    saved.breakup[1] = o.BreakupTemperature150;
    saved.breakup[2] = o.BreakupTemperature250;
    saved.breakup[3] = o.BreakupDiffuseness;
    form->edit_EVAP_BREAKUP_T050->setText(Shown(o.BreakupTemperature050));
    form->edit_EVAP_BREAKUP_T150->setText(Shown(o.BreakupTemperature150));
    form->edit_EVAP_BREAKUP_T250->setText(Shown(o.BreakupTemperature250));
    form->edit_EVAP_BREAKUP_DIF->setText(Shown(o.BreakupDiffuseness));
    form->cbDefault->setChecked(false);

    ShowFissionBarrier();
    saved.kramers = o.DissipationKramers;
    saved.stepFunction = o.DissipationStepFunction;
    saved.beta = o.DissipationBeta;
    form->cB_APF_KRAMERS_FACTOR->setChecked(o.DissipationKramers == 1);
    form->cB_APF_GAMMA_FISSION->setChecked(o.DissipationStepFunction == 1);
    form->edit_APF_DISSIPATION_BETA->setText(Shown(o.DissipationBeta));

    // Has to precede the calls below, since ValidTunnelling() and NucleusChanged() return at once
    // while ready is false.
    ready = true;
    ApplyManualMode();
    EnableChannelDependentControls();
    ApplyChannelsMode();
    // Follows ApplyChannelsMode(), which in protected mode switches on the three channels tested
    // here, so that the warning appears only in debugging mode.
    WarnMissingMainChannels();
    ValidNucleus(false);
}

TApfDlg::~TApfDlg()
{
    // The form object only holds pointers; the widgets themselves are deleted by their Qt parents.
    delete form;
}

TGraph *TApfDlg::LastPlot() const
{
    // The graph opened last by CmStatesPlot() or CmChannelsPlot().
    return lastPlot;
}

// ---- the prefragment table ----

void TApfDlg::NucleusChanged()
{
    // Recomputes the cross section, one table column per method and the mean excitation for the
    // working nucleus. It refuses during setup and outside mode 0, and further down without a
    // model or a beam; the texts shown before then stay.
    if (!ready || mode != 0) return;
    PrefragmentModel *model = ReferencePrefragmentModel;
    if (!model || !Projectile) return;
    // Counts the recomputations that got past the checks above.
    ++tableComputations;
    const Celement &nucleus = WorkingNucleus();
    ProductionCS production(this);
    form->label_APF_CS->setText(Shown(production.CrossSection(nucleus.Z, nucleus.A, 2, false), 2, 'e'));

    QTableWidget *table = form->tableWidget;
    // MethodApf is a global that the loop sets to 0, 1 and 2 in turn, so that each column is
    // computed with its own method. The user's choice is kept here and put back after the loop.
    const int32_t method = MethodApf;
    for (int i = 0; i < 3; ++i) {
        MethodApf = i;
        Celement prefragment;
        const double M = model->FindPrefragment(nucleus, prefragment);
        // Writes into column i. From the top, the rows take the prefragment, the nucleus before
        // it, M, the excitation, the path probability and the path factor, which stays blank for
        // method 0.
        auto set = [table, i](int row, const QString &text) {
            if (QTableWidgetItem *cell = table->item(row, i)) cell->setText(text);
        };
        set(0, model->prefragment ? QString::fromLatin1(model->prefragment->GetName(0)) : QString());
        set(1, model->previous ? QString::fromLatin1(model->previous->GetName(0)) : QString());
        set(2, Shown(M, 1));
        set(3, Shown(model->PrefragmentExcitation, 1));
        set(4, Shown(model->PathProbability, 2, 'e'));
        set(5, i == 0 ? QString() : Shown(model->PathFactor, 2, 'e'));
        // Kept for CmAutoSet() and capped at the mass of the nucleus itself: with A = 40, an M of
        // 36.5 is taken as it is and an M of 41.2 becomes 40.
        if (i == method) autoMass = std::min(M, double(nucleus.A));
    }
    // Has to come before MeanExcitation(), which would otherwise run with method 2 in force.
    MethodApf = method;
    form->label_APF_EX->setText(Shown(model->MeanExcitation(nucleus.A, true, false, true, false), 2));
}

// Adds the heading with beam, target, fragment and reaction to what the base class does. Without a
// beam or a target its place in the heading stays empty.
void TApfDlg::ValidNucleus(bool mismatch)
{
    d_CN0_base_Dlg::ValidNucleus(mismatch);
    QString beam, material;
    if (Projectile) beam = QString::fromLatin1(Projectile->GetName(10));
    if (Compound *target = TargetBlock ? TargetBlock->material : nullptr) material = target->Label(0, true);
    const int reaction = OptionsRecord ? OptionsRecord->Reaction : 0;
    // A code outside the name table gives an empty name instead of a read beyond the array.
    const char *reactionName =
        reaction >= 0 && reaction < ReactionCodeCount ? ReactionCodeNames.Descriptive[reaction] : "";
    const QByteArray fragment = QByteArray(WorkingNucleus().GetName(10));
    // The byte arrays from toLatin1() are temporaries that live to the end of the full expression,
    // so the pointers from constData() hold during the formatting.
    form->label_CN_APF_WAVOMODE->setText(
        QString::asprintf("<font size=4>%s + %s &rarr; ", beam.toLatin1().constData(),
                          material.toLatin1().constData()) +
        QString::asprintf("%s</font> &nbsp;  &nbsp; <font size=2>[current reaction: %s]</font>", fragment.constData(),
                          reactionName));
}

// ---- settings written while the user edits ----

void TApfDlg::CmRB()
{
    // The choice goes into MethodApf at once, so that autoMass follows the new method when the
    // table is recomputed; Cancel takes the old one from saved.
    if (!ready) return;
    for (int i = 0; i < 3; ++i)
        if (methodButtons[i]->isChecked()) MethodApf = i;
    NucleusChanged();
}

void TApfDlg::CmRBex()
{
    if (!ready) return;
    // The same coding by which the constructor ticks the buttons: 1 for EperA, 0 for SURFACE.
    ExcitationApf = form->rB_APF_RB_EperA->isChecked() ? 1 : 0;
    NucleusChanged();
}

void TApfDlg::CmRB3()
{
    if (!ready) return;
    StateDensityMode = form->rB_APF_SD_C->isChecked() ? 2 : form->rB_APF_SD_B->isChecked() ? 1 : 0;
    // The odd-even edits open only in manual mode with state density mode 1 or 2.
    // ApplyManualMode() applies the same rule, so the two places have to change together.
    const bool deltas = Mode_Apf_manual == 1 && StateDensityMode > 0;
    form->edit_EVAP_DELTA_EVAP->setEnabled(deltas);
    form->edit_EVAP_DELTA_FISSION->setEnabled(deltas);
    NucleusChanged();
}

void TApfDlg::CheckCB()
{
    if (!ready) return;
    // The switches are stored before the next call, because EnableChannelDependentControls() looks
    // at them and not at the boxes.
    for (int c = 0; c < DecayChannelCount; ++c) ChannelSwitches[c] = channelBoxes[c]->isChecked() ? 1 : 0;
    EnableChannelDependentControls();
    NucleusChanged();
}

void TApfDlg::ValidR()
{
    // With either one off the edit shows a placeholder, which is not a number to be read.
    if (!ready || !Tunnelling || !Mode_Apf_manual) return;
    // Text that is no number in the range leaves R_Evaporation as it was; BadEdits() names it on
    // OK.
    EditNumberInRange(form->edit_APF_CORRECTION_RADIUS, 0, RadiusTop, &R_Evaporation);
    NucleusChanged();
}

void TApfDlg::ValidTunnelling()
{
    if (!ready) return;
    Tunnelling = form->cB_APF_TUNNELLING->isChecked() ? 1 : 0;
    const bool on = Tunnelling != 0 && Mode_Apf_manual != 0;
    // Setting the text calls ValidR(), which would read the displayed digits back into
    // R_Evaporation.
    ready = false;
    form->edit_APF_CORRECTION_RADIUS->setEnabled(on);
    form->edit_APF_CORRECTION_RADIUS->setText(on ? Shown(R_Evaporation) : QString(" - "));
    // The flag has to be back before NucleusChanged(), which would refuse otherwise.
    ready = true;
    NucleusChanged();
}

void TApfDlg::RBmanual()
{
    if (!ready) return;
    ApplyManualMode();
}

void TApfDlg::ValidDelta()
{
    // One slot serves both edits, so both are read whichever of them was changed.
    if (!ready) return;
    EditNumberInRange(form->edit_EVAP_DELTA_EVAP, 0, DeltaTop, &DeltaOddEvenEvap);
    EditNumberInRange(form->edit_EVAP_DELTA_FISSION, 0, DeltaTop, &DeltaOddEvenFission);
    NucleusChanged();
}

void TApfDlg::ValidBreakup()
{
    if (!ready || !OptionsRecord) return;
    OptionsRecordType &o = *OptionsRecord;
    // The numbers pass through v so that a lower limit can be applied before they are stored: a
    // typed 0 lies in the range and becomes 0.01, while 3.5 stays 3.5.
    double v = 0;
    // A temperature of 0 would divide the break-up onset by nothing.
    if (EditNumberInRange(form->edit_EVAP_BREAKUP_T050, 0, BreakupTop, &v)) o.BreakupTemperature050 = std::max(v, 0.01);
    if (EditNumberInRange(form->edit_EVAP_BREAKUP_T150, 0, BreakupTop, &v)) o.BreakupTemperature150 = std::max(v, 0.01);
    if (EditNumberInRange(form->edit_EVAP_BREAKUP_T250, 0, BreakupTop, &v)) o.BreakupTemperature250 = std::max(v, 0.01);
    // The diffuseness has a smaller lower limit than the temperatures: a typed 0 becomes 0.001.
    if (EditNumberInRange(form->edit_EVAP_BREAKUP_DIF, 0, BreakupTop, &v)) o.BreakupDiffuseness = std::max(v, 0.001);
    NucleusChanged();
}

void TApfDlg::CmDissipation()
{
    // Without an options record there is nowhere to store the values, so the edits change nothing.
    if (!ready || !OptionsRecord) return;
    OptionsRecordType &o = *OptionsRecord;
    o.DissipationKramers = form->cB_APF_KRAMERS_FACTOR->isChecked() ? 1 : 0;
    o.DissipationStepFunction = form->cB_APF_GAMMA_FISSION->isChecked() ? 1 : 0;
    // Stored directly and without a lower limit, so a beta of 0 stays 0.
    EditNumberInRange(form->edit_APF_DISSIPATION_BETA, 0, BetaTop, &o.DissipationBeta);
    NucleusChanged();
}

void TApfDlg::CmChannelsMode()
{
    if (!ready) return;
    ApplyChannelsMode();
}

// Manual mode opens the state density buttons and the tunnelling box; automatic mode opens the
// button that leads to CmAutoSet() instead. Only Mode_Apf_manual takes a new value, so switching
// back finds the other settings as they were.
void TApfDlg::ApplyManualMode()
{
    ready = false;
    Mode_Apf_manual = form->rB_APF_RB_MANUAL->isChecked() ? 1 : 0;
    const bool manual = Mode_Apf_manual == 1;
    for (QWidget *w : {static_cast<QWidget *>(form->rB_APF_SD_A), static_cast<QWidget *>(form->rB_APF_SD_B),
                       static_cast<QWidget *>(form->rB_APF_SD_C), static_cast<QWidget *>(form->cB_APF_TUNNELLING)})
        w->setEnabled(manual);
    form->pB_APF_AUTO_SET->setEnabled(!manual);
    const bool deltas = manual && StateDensityMode > 0;
    form->edit_EVAP_DELTA_EVAP->setEnabled(deltas);
    form->edit_EVAP_DELTA_FISSION->setEnabled(deltas);
    // ValidTunnelling() refuses while ready is false. It brings the radius edit in line with the
    // new mode and recomputes the table, which is why no NucleusChanged() follows here.
    ready = true;
    ValidTunnelling();
}

void TApfDlg::ApplyChannelsMode()
{
    ProtectedChannels = form->rB_APF_RB_PROTECTED_CHANNEL->isChecked() ? 1 : 0;
    // Leaving protected mode frees the boxes but keeps the switches as they are, so nothing has to
    // be recomputed.
    if (!ProtectedChannels) {
        for (const auto &p : ProtectedChannelValues) channelBoxes[p.channel]->setEnabled(true);
        return;
    }
    ready = false;
    for (const auto &p : ProtectedChannelValues) {
        // setChecked() does not emit clicked, so CheckCB() does not run and the switch has to be
        // written here as well. For Channel2n, with value 0, the box is cleared and the switch set
        // to 0.
        channelBoxes[p.channel]->setChecked(p.value == 1);
        channelBoxes[p.channel]->setEnabled(false);
        ChannelSwitches[p.channel] = p.value;
    }
    ready = true;
    // Reads the switches, so it has to follow the loop.
    EnableChannelDependentControls();
    NucleusChanged();
}

void TApfDlg::EnableChannelDependentControls()
{
    // An edit closed here is also left out by BadEdits(), so a bad break-up temperature raises no
    // message while the break-up channel is off.
    const bool breakup = ChannelSwitches[ChannelBreakup] != 0, fission = ChannelSwitches[ChannelFission] != 0;
    for (QLineEdit *edit : {form->edit_EVAP_BREAKUP_T050, form->edit_EVAP_BREAKUP_T150, form->edit_EVAP_BREAKUP_T250,
                            form->edit_EVAP_BREAKUP_DIF})
        edit->setEnabled(breakup);
    form->cB_APF_KRAMERS_FACTOR->setEnabled(fission);
    form->cB_APF_GAMMA_FISSION->setEnabled(fission);
    form->edit_APF_DISSIPATION_BETA->setEnabled(fission);
}

void TApfDlg::ShowFissionBarrier()
{
    const OptionsRecordType &o = OptionsOrDefaults();
    form->label_EVAP_BARFAC->setText(Shown(o.FissionBarrierFactor));
    // A stored mode outside the list of models moves to the nearest end, so that the name is read
    // within the array: -1 becomes 0.
    const int model = std::clamp<int>(o.FissionBarrierMode, 0, FissionBarrierModelCount - 1);
    form->label_EVAP_MODEL_FISBAR->setText(BarrierModelShortNames[model]);
}

void TApfDlg::WarnMissingMainChannels()
{
    // The message only informs: neither the constructor nor CmOk() stops when one of these
    // channels is off.
    if (ChannelSwitches[Channel1n] && ChannelSwitches[Channel1p] && ChannelSwitches[ChannelAlpha]) return;
    QMessageBox::warning(this, "One of the  necessary channels (n,p,a) is turned off", "You are in debug mode!");
}

// ---- the windows opened from here ----

void TApfDlg::CmAutoSet()
{
    // Gets the mass that the last NucleusChanged() kept for the selected method. The table is
    // recomputed only when the dialog was accepted.
    auto dialog = std::make_unique<TApfAutoDlg>(nullptr, autoMass);
    if (dialog->exec() == 1) NucleusChanged();
}

void TApfDlg::CmModify()
{
    // A copy, so that whatever the dialog does to it leaves the working nucleus alone.
    Celement nucleus = WorkingNucleus();
    int answer = 10;
    auto dialog = std::make_unique<TApfExDlg>(nullptr, &nucleus, &answer);
    if (dialog->exec() == 1) NucleusChanged();
}

void TApfDlg::CmFisBar()
{
    // The current fragment is set before the dialog opens and whatever its answer: to the compound
    // nucleus if the reaction code is 1 and a compound exists, otherwise to the beam. With neither
    // at hand it stays as it is.
    if (CurrentFragment) {
        const bool fusion = OptionsRecord && OptionsRecord->Reaction == 1 && FusionCompound;
        if (fusion)
            CurrentFragment->SetNucleus(*FusionCompound);
        else if (Projectile)
            CurrentFragment->SetNucleus(*Projectile);
    }
    int answer = 10;
    auto dialog = std::make_unique<TFissionBarrierDlg>(nullptr, &answer);
    if (dialog->exec() == 1) NucleusChanged();
    // Runs after a cancelled dialog too, so that the two labels show what the options hold now.
    ShowFissionBarrier();
}

void TApfDlg::CmHelp()
{
    OpenWebSitePage("6_3/wavo++_6_3.pdf#page=11");
}

// ---- OK and Cancel ----

QStringList TApfDlg::BadEdits() const
{
    // One row per edit. Its top has to equal the limit used by the slot of that edit, or OK would
    // judge a text differently from the slot that stored it.
    struct Check
    {
        const QLineEdit *edit;
        const char *name;
        double top;
        bool onlyWhenEnabled;
    };
    const Check checks[] = {
        {form->edit_APF_CORRECTION_RADIUS, "The correction dR (fm)", RadiusTop, true},
        {form->edit_EVAP_DELTA_EVAP, "The odd-even delta of evaporation (MeV)", DeltaTop, true},
        {form->edit_EVAP_DELTA_FISSION, "The odd-even delta of fission (MeV)", DeltaTop, true},
        {form->edit_EVAP_BREAKUP_T050, "The break-up temperature at A=50 (MeV)", BreakupTop, true},
        {form->edit_EVAP_BREAKUP_T150, "The break-up temperature at A=150 (MeV)", BreakupTop, true},
        {form->edit_EVAP_BREAKUP_T250, "The break-up temperature at A=250 (MeV)", BreakupTop, true},
        {form->edit_EVAP_BREAKUP_DIF, "The break-up diffuseness (MeV)", BreakupTop, true},
        {form->edit_APF_DISSIPATION_BETA, "The dissipation coefficient beta", BetaTop, true},
    };
    QStringList bad;
    for (const Check &c : checks) {
        // A scratch target: the check parses the text again without touching a setting.
        double v = 0;
        // A closed edit is not in use and may hold a placeholder, such as the dash in the radius
        // edit.
        if (c.onlyWhenEnabled && !c.edit->isEnabled()) continue;
        // With 150 in the radius edit, the message says that the correction must be a number from
        // 0 to 100.
        if (!EditNumberInRange(c.edit, 0, c.top, &v))
            bad << QString("%1 must be a number from 0 to %2: the value in force is kept.").arg(c.name).arg(c.top);
    }
    return bad;
}

void TApfDlg::CmOk()
{
    // The settings from here to AvoidUnboundCS are written only on OK, which is why Restore()
    // leaves them out. The others were stored by the slots during editing.
    const int choice = form->cmb_APF_NPevap->currentIndex();
    // Without a selection the index is -1; it is clamped to 0 and gives 16.
    NPevaporation = EvaporationPointChoices[std::clamp(choice, 0, EvaporationPointChoiceCount - 1)];
    MakeFullVersionCSfile = int16_t(form->cmb_APF_COMBO_FILE_CS->currentIndex() == 1 ? 1 : 0);
    CreatePDreferences = form->cB_APF_CB_FILE_PD->isChecked() ? 1 : 0;
    CreateCSreferences = form->cB_APF_CB_FILE_CS->isChecked() ? 1 : 0;
    CalculateAblation = form->cB_APF_CB_ABLATION->isChecked() ? 1 : 0;
    EvapUnstableNuclei = form->cB_APF_CB_UNSTABLE->isChecked() ? 1 : 0;
    EvaporationVelocity = form->rB_APF_VELOCITY_RB_DISTRIB->isChecked() ? 0 : 1;
    AvoidUnboundCS = form->cB_APF_CB_AVOID_UNBOUND_CS->isChecked() ? 1 : 0;

    // A cell without a number in its range has left the value in force (an
    // emptied cell would otherwise go in as 0): OK names it and goes on.
    const QStringList bad = BadEdits();
    if (!bad.isEmpty()) QMessageBox::warning(this, Title(mode), bad.join("\n"));
    // Only a warning: 16 stays in force and OK goes on.
    if (NPevaporation == 16)
        QMessageBox::warning(this, "Dimension is equal to 16",
                             "NP=16 is just for debugging purposes!\nAplly 32 for calculations OR higher");
    WarnMissingMainChannels();
    // The box starts unticked at each opening, so the group is marked only when the user asks for
    // it this time.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(EvaporationOptionGroup);
    // Goes to the ClearCalculation() slot of the main window, connected in the constructor. It
    // comes after the settings have been stored, so that the slot finds the new values.
    emit sendClearCalculation();
    d_CN0_base_Dlg::CmOk();
    // The base class decides whether OK holds; without its flag the window stays open.
    if (AcceptedFlag()) accept();
}

// The counterpart of the copying in the constructor: a setting that a slot changes needs an entry
// in both places, or Cancel would leave the edited value in force. The widgets are not reset,
// since CmCancel() ends the dialog right after.
void TApfDlg::Restore()
{
    MethodApf = saved.method;
    ExcitationApf = saved.excitation;
    StateDensityMode = saved.stateDensity;
    Tunnelling = saved.tunnelling;
    Mode_Apf_manual = saved.manual;
    ProtectedChannels = saved.protectedChannels;
    R_Evaporation = saved.radius;
    DeltaOddEvenEvap = saved.deltaEvap;
    DeltaOddEvenFission = saved.deltaFission;
    // Without a record ValidBreakup() and CmDissipation() stored nothing, so there is nothing to
    // put back.
    if (OptionsRecord) {
        OptionsRecordType &o = *OptionsRecord;
        o.BreakupTemperature050 = saved.breakup[0];
        o.BreakupTemperature150 = saved.breakup[1];
        o.BreakupTemperature250 = saved.breakup[2];
        o.BreakupDiffuseness = saved.breakup[3];
        o.DissipationKramers = saved.kramers;
        o.DissipationStepFunction = saved.stepFunction;
        o.DissipationBeta = saved.beta;
    }
    // Also undoes the values that protected mode forced on the switches.
    std::copy(std::begin(saved.channels), std::end(saved.channels), std::begin(ChannelSwitches));
}

void TApfDlg::CmCancel()
{
    // Comes first, so that the base class and whoever continues after reject() find the settings
    // of the opening.
    Restore();
    d_CN0_base_Dlg::CmCancel();
    reject();
}

void TApfDlg::keyPressEvent(QKeyEvent *event)
{
    // The keypad Enter neither accepts nor cancels here.
    if (event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier)) {
        event->ignore();
        return;
    }
    // The Return key of the main keyboard has a code of its own, Qt::Key_Return, and reaches the
    // base class here.
    d_CN0_base_Dlg::keyPressEvent(event);
}

void TApfDlg::closeEvent(QCloseEvent *event)
{
    // The close button cancels: the values of opening come back.
    event->ignore();
    // The reject() in CmCancel() ends the dialog, so the ignored event is not needed for closing.
    CmCancel();
}

void TApfDlg::resizeEvent(QResizeEvent *event)
{
    d_CN0_base_Dlg::resizeEvent(event);
    // With the groups of mode 0 hidden, half the height is enough.
    if (mode == 1 && firstResize) {
        // Cleared before resize(), which brings another resize event: otherwise a height of 800
        // would go to 400, then to 200 and on.
        firstResize = false;
        resize(width(), height() / 2);
    }
}

// ---- plots ----

void TApfDlg::CmStatesPlot()
{
    // The chooser copies the nucleus it is given: with no current fragment
    // (no beam set yet) it would copy from a null pointer and crash, so it
    // then starts from the nucleus of this window. Its OK still makes the
    // choice the current fragment.
    Celement chosen = CurrentFragment ? static_cast<const Celement &>(*CurrentFragment) : WorkingNucleus();
    if (!ChooseIsotope(chosen)) return;
    // Has no parent, so it is not deleted together with this dialog.
    auto *graph = new TGraph(nullptr, 1, 1);
    lastPlot = graph;
    // Shown before the computation, so that the progress display has a visible window.
    graph->show();
    graph->SetTitleText(QString::asprintf("%s level density and temperature", chosen.GetName(10)));
    graph->ShowProgress();
    StateDensityCurves c;
    ComputeStateDensityCurves(chosen, c);
    graph->HideProgress();

    graph->CreatePlots(3, false);
    const double ones[3] = {1, 1, 1};
    // These arrays only point into c, which therefore has to live on while the plots are filled.
    const distribution *density[3] = {&c.density[0], &c.density[1], &c.density[2]};
    const distribution *parameter[3] = {&c.parameter[0], &c.parameter[1], &c.parameter[2]};
    const distribution *temperature[3] = {&c.temperature[0], &c.temperature[1], &c.temperature[2]};
    // Plots 0 and 1 share the left half, x from 0 to 500, one above the other; plot 2 takes the
    // right half at full height. The density gets a logarithmic axis because it grows by orders of
    // magnitude with the excitation energy.
    Place(*graph, 0, 0, 1000, 500, 500, 1, c.densityBottom, c.densityMax, true);
    graph->plots[0]->SetDistributions(3, density, StateDensityLegends, ones, 1, true, 1, false);
    graph->plots[0]->SetAxisTitles("Excitation Energy [MeV]", "Level density [1/MeV]");
    graph->plots[0]->SetNote("Level density");
    Place(*graph, 1, 0, 500, 500, 0, 1, c.parameterBottom, c.parameterMax, false);
    graph->plots[1]->SetDistributions(3, parameter, LevelParameterLegends, ones, 1, true, 1, false);
    graph->plots[1]->SetAxisTitles("Excitation Energy [MeV]", "a - Level density parameter");
    graph->plots[1]->SetNote("Level density parameter");
    Place(*graph, 2, 500, 1000, 1000, 0, 1, c.temperatureBottom, c.temperatureMax, false);
    graph->plots[2]->SetDistributions(3, temperature, StateDensityLegends, ones, 1, true, 1, false);
    graph->plots[2]->SetAxisTitles("Excitation Energy [MeV]", "Temperature [MeV]");
    graph->plots[2]->SetNote("Temperature");
    graph->SetInfoLine(LevelDensitySourceText, 1);
    graph->SetInfoLine("without collective effects", 2);
    // The three plots have the excitation energy as their x axis, so the same pairing marker fits
    // each of them.
    for (int i = 0; i < 3; ++i) graph->plots[i]->SetXMarker(c.pairingHalfWidth, c.pairingCentre);
    // The break-up temperature is a y value, so it is marked only in the plot whose y axis is the
    // temperature.
    graph->plots[2]->SetYMarker(c.breakupHalfWidth, c.breakupTemperature);
    graph->ShowGraph(0);
}

void TApfDlg::CmChannelsPlot()
{
    // Without a switched-on channel there is no curve and no range to take:
    // say so instead of opening an empty window.
    if (std::none_of(std::begin(ChannelSwitches), std::end(ChannelSwitches), [](int16_t s) { return s != 0; })) {
        QMessageBox::information(this, "Probability & Width plots",
                                 "No decay channel is switched on: there is no width to plot.");
        return;
    }
    // Without a current fragment the chooser starts from this window's nucleus (see CmStatesPlot).
    Celement chosen = CurrentFragment ? static_cast<const Celement &>(*CurrentFragment) : WorkingNucleus();
    if (!ChooseIsotope(chosen)) return;
    auto *graph = new TGraph(nullptr, 1, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitleText(QString::asprintf("%s  - deexcitation channels", chosen.GetName(10)));
    graph->ShowProgress();
    DecayChannelCurves c;
    // The callback captures just the pointer, and the graph exists for the whole computation.
    ComputeDecayChannelCurves(chosen, c, [graph](int p) { graph->SetProgress(p); });
    graph->HideProgress();

    graph->CreatePlots(2, false);
    // The number of curves is known only after the computation, so these are vectors and not
    // arrays of 3 as in CmStatesPlot().
    std::vector<const distribution *> ratios, widths;
    std::vector<double> ones(c.count, 1.0);
    for (int k = 0; k < c.count; ++k) {
        // Addresses of elements of c, not copies: c must stay as it is until both plots have been
        // filled.
        ratios.push_back(&c.ratio[k]);
        widths.push_back(&c.width[k]);
    }
    // Takes the left half. A share of the total width cannot exceed 1, so a top of 1.2 leaves a
    // margin above the highest possible curve.
    Place(*graph, 0, 0, 1000, 500, 0, 0, c.ratioBottom, 1.2, true);
    graph->plots[0]->SetDistributions(c.count, ratios.data(), c.names, ones.data(), 0, true, 1, false);
    // Marks the value 1, the whole width, with a half-width of 0.0001; the half-width comes first,
    // as in the x marker below.
    graph->plots[0]->SetYMarker(0.0001, 1.0);
    graph->plots[0]->SetXMarker(c.thresholdHalfWidth, c.thresholdCentre);
    graph->plots[0]->SetNote("Wi / Wtotal");
    graph->plots[0]->SetAxisTitles("Excitation energy [MeV]", "Wi / Wtotal");
    // Takes the right half. The curves come in the same order and with the same names as on the
    // left, so curve k is the same channel in both plots.
    Place(*graph, 1, 500, 1000, 1000, 0, 1, c.widthBottom, c.widthTop, true);
    graph->plots[1]->SetDistributions(c.count, widths.data(), c.names, ones.data(), 1, true, 1, false);
    graph->plots[1]->SetXMarker(c.thresholdHalfWidth, c.thresholdCentre);
    graph->plots[1]->SetNote("Widths (Wi)");
    graph->plots[1]->SetAxisTitles("Excitation energy [MeV]", "Width (a.u.)");
    graph->SetInfoLineText(DecayChannelSettingsText(), 1);
    graph->ShowGraph(0);
}
