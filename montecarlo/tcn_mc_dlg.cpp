/*
 * Prepares a Monte-Carlo transmission: it loads the remembered choices from globals into the
 * widgets, stores what the user changes, and hands over to CmMC, to a ray-file run or to the main
 * window's analytical calculation. The flags ready and validationOn silence slots while code fills
 * the widgets, and the Apply methods then do the work the silenced slots skipped. The options
 * record is shared with the rest of the program, so a method that lends it another mechanism puts
 * the old one back before it returns.
 */
#include "montecarlo/tcn_mc_dlg.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "files/mc_selection_settings.h"
#include "montecarlo/mc_input_dialogs.h"
#include "montecarlo/tcn_mc_file_dlg.h"
#include "montecarlo/tgate_dlg.h"
#include "montecarlo/tmcfisinf_dlg.h"
#include "montecarlo/tmcoption_dlg.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "plot/tgraph.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/fission_cs.h"
#include "reactions/fragment_cross_sections.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_product_map.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_isotope_list.h"
#include "transmission/mc_quantity.h"
#include "transmission/ray_file_settings.h"
#include "transmission/result_table.h"
#include "widgets/get_main_window.h"

#include "ui_tcn_mc_dlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>

bool MCDialogOpen = false;
int MCDialogMechanism = -1;

namespace {

// Endings of the source radio buttons' object names in the form; the position in the array is the
// isoMode value, so the order matters.
constexpr const char *SourceNames[4] = {"MANUALLY", "GROUP", "LIST_FILE", "OUTSIDE"};

// Mechanism of a combo item and back: the combo leaves out 8 (ISOL).
int MechanismOfItem(int item)
{
    // Item 7 is mechanism 7, but item 8 is mechanism 9.
    return item > 7 ? item + 1 : item;
}
int ItemOfMechanism(int mechanism)
{
    // Mechanism 9 gives item 8. Mechanism 8 would give item 8 as well, so callers must rule it out
    // first.
    return mechanism > 8 ? mechanism - 1 : mechanism;
}

void Warn(QWidget *parent, const char *title, const char *text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

BLOCK *McDialogStartBlock(int blockPosition)
{
    if (blockPosition < 2) return StripperBlock;
    BLOCK *b = TargetBlock;
    // Position 2 takes two steps from the target. A chain that ends sooner leaves b on its last
    // block, so b is null after the loop only when there is no target block at all.
    for (int i = 0; b && i < blockPosition; ++i) {
        BLOCK *next = BLOCK::NextEnabledNonFit(b);
        if (!next) break;
        b = next;
    }
    if (!b) b = LastBlock;
    if (!b || b == TargetBlock) return StripperBlock;
    return b;
}

QString McGateWindowText(MCgate &gate)
{
    // The limits are read only after Validate, which may change them.
    const int c = gate.Validate(true);
    if (c == 0) return "no gate";
    char low[64], high[64];
    // Four significant digits are kept, so 12345.6 is written as 1.235e+04 before the trimming.
    std::snprintf(low, sizeof low, "%.4g", gate.v1);
    std::snprintf(high, sizeof high, "%.4g", gate.v2);
    TrimNumberText(low, 0);
    TrimNumberText(high, 0);
    return QString::asprintf("\"%s\"      [%s, %s]", c == 1 ? "AND" : "NOT", low, high);
}

QString McGatePlaceText(const MCgate &gate)
{
    if (gate.condition == 0) return QString();
    const MClocation &at = gate.location;
    const int code = at.mode;
    const char *title = code >= 0 && code < MCquantity::Count ? MCquantity::Titles[code] : "";
    // A null block or a block without a name gives an empty text, so a gate whose place is not set
    // can still be shown.
    auto name = [](const BLOCK *b) { return QString::fromLatin1(b && b->name ? b->name : ""); };
    const char *how = MCquantity::Into(code) ? "into" : MCquantity::Between(code) ? "between" : "after";
    // A quantity between two blocks names its start and stop blocks; the others name the single
    // block BP.
    const QString place =
        MCquantity::Between(code) ? QString("%1 and %2").arg(name(at.TOFstart), name(at.TOFstop)) : name(at.BP);
    return QString("< %1 >  %2  ").arg(QString::fromLatin1(title), QString::fromLatin1(how)) + place;
}

// ---------------------------------------------------------------------------
// Construction and lifecycle
// ---------------------------------------------------------------------------

TCN_MC_Dlg::TCN_MC_Dlg(QWidget *parent, Creglage *fragment, int *result, int blockPosition)
    : d_CN2_baseT_Dlg(parent, fragment, result, nullptr), form(new Ui::TCN_MC_Dlg),
      blockPosition(blockPosition)
{
    // Both flags must be down before the widgets are filled: the reaction combo is connected
    // before it gets its items, and the first item added already fires CmReaction, which would
    // overwrite the remembered mechanism with 0.
    ready = false;
    validationOn = false;
    if (MCDialogMechanism == -1) MCDialogMechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    form->setupUi(this);
    setObjectName("MCdialog");
    setWindowTitle("Monte Carlo calculation of fragment transmission");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceContainerOver(form->widget_cn);
    container->stackUnder(BaseFrame());

    // Values from a project file outside their ranges take their defaults.
    for (int i = 0; i < 7; ++i)
        if (McSelectionSettings[i] < 0 || McSelectionSettings[i] > McSelectionBounds[i])
            McSelectionSettings[i] = McSelectionDefaults[i];
    MCDialogOpen = true;
    // A working copy of the source choice; CmCancel writes it back to dIso_mode for the next
    // dialog.
    isoMode = dIso_mode;
    startBlock = McDialogStartBlock(blockPosition);
    qDebug() << "MC dialog starts"
             << "Xsel, Ysel, Iso_mode_save" << dXsel << dYsel << dIso_mode;
    // Both locations begin with the start block in all three block places, so none of them is null
    // as long as the chain has a stripper.
    locationX = MClocation(dXsel, startBlock, startBlock, startBlock);
    locationY = MClocation(dYsel, startBlock, startBlock, startBlock);

    ConnectControls();
    FillMechanisms();
    ShowListFileName();
    ShowRaysFileName();
    FillPanels();
    // An order above the maximum is lowered before ShowOpticsOrderIcon displays it; a lower one
    // stays as it is.
    if (OptionsRecord && OptionsRecord->HighOrder > MaxMatrixOrder())
        OptionsRecord->HighOrder = MaxMatrixOrder();

    // setChecked does not emit clicked, so CmRBiso is not called here, and the option values that
    // go with the group source have to be set by the lines below.
    for (int n = 0; n < 4; ++n) sourceRadios[n]->setChecked(n == isoMode);
    if (isoMode == 1 && OptionsRecord) {
        OptionsRecord->loss_reaction = 1;
        OptionsRecord->charge = OptionsRecord->ChargeStateMode;
    }

    // From here on the slots act. The calls that follow bring the widgets in line with the choices
    // loaded while the slots were silent.
    ready = true;
    validationOn = true;
    ApplyReactionChoice();
    ShowOpticsOrderIcon();
    CoupleDepositionBlocks();
    ApplyIsoMode(false);
    UpdateLocationWidgets();
    for (int i = 0; i < MCgateCount; ++i) {
        // The box is set first because ApplyGateCheck copies the box into the gate; in the other
        // order the stored enabled flag would be lost. Without gates the box stays clear.
        gates[i].check->setChecked(MCgates && MCgates[i].enabled);
        ApplyGateCheck(i);
    }
    // With the dialog as receiver, the call is dropped if the dialog is destroyed within the 100
    // ms.
    QTimer::singleShot(100, this, &TCN_MC_Dlg::WidenByOnePixel);
}

TCN_MC_Dlg::~TCN_MC_Dlg()
{
    // Repeats what CmCancel does, for a dialog destroyed without Quit. The form object holds only
    // pointers; the widgets themselves are children of the dialog and go with it.
    MCDialogOpen = false;
    delete form;
}

void TCN_MC_Dlg::ConnectControls()
{
    for (int n = 0; n < 4; ++n) {
        // The name must match the form: findChild returns null for an unknown name, and the
        // constructor uses these pointers without a test.
        sourceRadios[n] = findChild<QRadioButton *>(QString("rB_MC_RB_") + SourceNames[n]);
        connect(sourceRadios[n], &QRadioButton::clicked, this, [this, n] { CmRBiso(n); });
    }
    for (int i = 0; i < MCgateCount; ++i) {
        // The form numbers the gate rows from 1 and the arrays from 0, so gates[0] belongs to
        // label_MCTRANS_GATE1_STATIC.
        const QString n = QString::number(i + 1);
        GateRow &g = gates[i];
        g.window = findChild<QLabel *>("label_MCTRANS_GATE" + n + "_STATIC");
        g.place = findChild<QLabel *>("label_MCTRANS_GATE" + n + "_STATIC2");
        g.settings = findChild<QPushButton *>("pB_MCTRANS_GATE" + n + "_BUTTON");
        g.check = findChild<QCheckBox *>("cB_MCTRANS_GATE" + n + "_CB");
        connect(g.settings, &QPushButton::clicked, this, [this, i] { CmGate(i); });
        connect(g.check, &QCheckBox::clicked, this, [this, i] { CmGateCB(i); });
    }
    connect(form->pbCancel, &QPushButton::clicked, this, &TCN_MC_Dlg::CmCancel);
    connect(form->pB_MC_HELP, &QPushButton::clicked, this, &TCN_MC_Dlg::CmHelp);
    connect(form->pB_CN_MC_MC, &QPushButton::clicked, this, &TCN_MC_Dlg::CmMC);
    connect(form->pB_CN_MC_ANALYTICAL, &QPushButton::clicked, this, &TCN_MC_Dlg::CmAnalytical);
    connect(form->pB_MCT_OPTIONS, &QPushButton::clicked, this, &TCN_MC_Dlg::CmOptions);
    connect(form->pB_MC_OPTICS_BUTTON, &QPushButton::clicked, this, &TCN_MC_Dlg::CmOpticsButton);
    connect(form->pB_CN_MC_FILE, &QPushButton::clicked, this, &TCN_MC_Dlg::CmMCfile);
    connect(form->pB_MC_LISTFILE_DLG, &QPushButton::clicked, this, &TCN_MC_Dlg::CmInputListIsotopes);
    connect(form->pB_MC_OUTSIDEFILE_DLG, &QPushButton::clicked, this, &TCN_MC_Dlg::CmInputRays);
    connect(form->pB_CN_MC_PREFRAGMENT, &QPushButton::clicked, this, &TCN_MC_Dlg::CmShowPrefragments);
    connect(form->cmb_CN_REACTION_STRING, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TCN_MC_Dlg::CmReaction);
    // These connections go by name and are resolved at run time, so renaming a slot of the main
    // window breaks them without a compile error. With no main window the signals reach nobody.
    if (QMainWindow *main = GetMainWindow()) {
        connect(this, SIGNAL(sendActivateIsoTable()), main, SLOT(ActivateIsoTable()));
        connect(this, SIGNAL(sendRedrawSetup()), main, SLOT(RedrawSetup()));
        connect(this, SIGNAL(sendTableCallTransmissionShow()), main, SLOT(tableCallTransmissionShow()));
        connect(this, SIGNAL(sendClearCalculation()), main, SLOT(ClearCalculation()));
        connect(this, SIGNAL(sendCmTransPrev()), main, SLOT(CmTransPrev()));
    }
}

void TCN_MC_Dlg::FillMechanisms()
{
    QComboBox *combo = form->cmb_CN_REACTION_STRING;
    // Up to three secondary targets add mechanisms 9 to 11. A material index of 2 gives one of
    // them: m runs 0..9 without 8, which makes nine items, the last being mechanism 9.
    const int secondaryTargets = std::min(3, ReactionMaterialIndex(nullptr) - 1);
    for (int m = 0; m < 8 + secondaryTargets + 1; ++m)
        if (m != 8) combo->addItem(ReactionCodeNames.Descriptive[m]);
    // The remembered mechanism may belong to a secondary target the present setup lacks: 11 is
    // item 10 and needs eleven items. It then falls back to 0.
    if (MCDialogMechanism < 0 || MCDialogMechanism == 8 ||
        ItemOfMechanism(MCDialogMechanism) >= combo->count())
        MCDialogMechanism = 0;
    combo->setCurrentIndex(ItemOfMechanism(MCDialogMechanism));
}

void TCN_MC_Dlg::CmCancel()
{
    d_CN2_baseT_Dlg::CmCancel();
    MCDialogOpen = false;
    dIso_mode = isoMode;
    // reject only hides the dialog. The deletion waits for the event loop, so a button slot or
    // closeEvent that led here still returns into a living object.
    reject();
    // No hidden dialog stays behind, connected to the plot windows.
    deleteLater();
}

void TCN_MC_Dlg::closeEvent(QCloseEvent *event)
{
    // The close button is Quit, which hides the dialog.
    event->ignore();
    // CmCancel hides the dialog and schedules its deletion, which is why Qt's own handling of the
    // close is refused.
    CmCancel();
}

void TCN_MC_Dlg::resizeEvent(QResizeEvent *event)
{
    form->pB_CN_MC_MC->setMinimumHeight(45);
    d_CN2_baseT_Dlg::resizeEvent(event);
}

void TCN_MC_Dlg::WidenByOnePixel()
{
    QRect g = geometry();
    // A changed width makes Qt send a resize event, so resizeEvent runs once more with the dialog
    // on screen.
    g.setWidth(g.width() + 1);
    setGeometry(g);
}

void TCN_MC_Dlg::CmHelp()
{
    // The manual has no page of its own on this dialog yet.
    OpenWebSitePage("doc/manual.pdf");
}

void TCN_MC_Dlg::EvMesGraphWasClosed()
{
    // Every plot window tells every dialog; only this dialog's window,
    // closing, counts.
    if (!plotWindow || !plotWindow->closed) return;
    // The pointer, the tick and the enabled state are dropped together, so ReplotChecked cannot
    // ask for drawing into a window that is gone.
    plotWindow = nullptr;
    form->cB_MCTRANS_REPLOT->setChecked(false);
    form->cB_MCTRANS_REPLOT->setEnabled(false);
}

bool TCN_MC_Dlg::ReplotChecked() const
{
    return form->cB_MCTRANS_REPLOT->isChecked();
}

// ---------------------------------------------------------------------------
// Source, mechanism, group size
// ---------------------------------------------------------------------------

void TCN_MC_Dlg::CmRBiso(int n)
{
    if (!ready) return;
    if (sourceRadios[n]->isChecked()) isoMode = n;
    // The group source sets loss_reaction and takes the charge from ChargeStateMode. Choosing
    // another source afterwards does not undo this.
    if (n == 1 && OptionsRecord) {
        OptionsRecord->loss_reaction = 1;
        OptionsRecord->charge = OptionsRecord->ChargeStateMode;
    }
    ValidNucleus(false);
}

void TCN_MC_Dlg::ValidNucleus(bool mismatch)
{
    if (!validationOn) return;
    ApplyIsoMode(mismatch);
}

void TCN_MC_Dlg::ApplyIsoMode(bool mismatch)
{
    // The base check runs first, so the enabling below has the last word. The nucleus panel and
    // the mechanism box serve only the one-fragment source.
    d_CN2_baseT_Dlg::ValidNucleus(mismatch);
    const bool one = isoMode == 0;
    BaseFrame()->setEnabled(one);
    container->setEnabled(one);
    form->gB_RM->setEnabled(one);
    form->pB_MC_LISTFILE_DLG->setEnabled(isoMode == 2);
    form->pB_MC_OUTSIDEFILE_DLG->setEnabled(isoMode == 3);
    ShowNcalc();
}

void TCN_MC_Dlg::ShowNcalc()
{
    // ResultTableLast is the index of the last row: 9 means ten isotopes, and -1, an empty table,
    // shows 0.
    form->label_MC_N_STATIC->setText(QString::asprintf("(Ncalc = %d)", ResultTableLast + 1));
}

void TCN_MC_Dlg::CmReaction()
{
    if (!validationOn) return;
    ApplyReactionChoice();
}

void TCN_MC_Dlg::ApplyReactionChoice()
{
    // The choice is stored at once, so the options dialog, the prefragment map and the next dialog
    // see it without any OK.
    MCDialogMechanism = MechanismOfItem(form->cmb_CN_REACTION_STRING->currentIndex());
    form->pB_CN_MC_PREFRAGMENT->setVisible(IsTwoBodyMechanism(MCDialogMechanism));
}

// ---------------------------------------------------------------------------
// Gates
// ---------------------------------------------------------------------------

void TCN_MC_Dlg::CmGateCB(int i)
{
    if (!ready) return;
    ApplyGateCheck(i);
}

void TCN_MC_Dlg::ApplyGateCheck(int i)
{
    if (!MCgates) return;
    // The check box decides and the gate follows. The texts come last because they are greyed
    // according to the new enabled flag.
    MCgates[i].enabled = gates[i].check->isChecked();
    gates[i].settings->setVisible(MCgates[i].enabled);
    ShowGateDescription(i);
}

int TCN_MC_Dlg::RunGateDialog(MCgate *gate)
{
    TGateDlg dialog(nullptr, gate);
    return dialog.exec();
}

void TCN_MC_Dlg::CmGate(int i)
{
    if (!MCgates) return;
    // Only an accepted dialog refreshes the texts.
    if (RunGateDialog(&MCgates[i]) == 1) ShowGateDescription(i);
}

void TCN_MC_Dlg::ShowGateDescription(int i)
{
    // MCgates must exist here; both callers test it first.
    MCgate &gate = MCgates[i];
    GateRow &row = gates[i];
    const QString window = McGateWindowText(gate); // repairs the gate first
    const int c = gate.condition;
    // Without a condition the window text stays readable as "no gate" but greyed, while the place
    // text is hidden altogether.
    row.window->setEnabled(gate.enabled && c != 0);
    row.place->setEnabled(gate.enabled);
    row.place->setVisible(c != 0);
    row.window->setText(window);
    if (c != 0) row.place->setText(McGatePlaceText(gate));
}

// ---------------------------------------------------------------------------
// Optics order, options, files
// ---------------------------------------------------------------------------

void TCN_MC_Dlg::CmOpticsButton()
{
    if (!OptionsRecord) return;
    int order = OptionsRecord->HighOrder + 1;
    // Each click goes one order up and wraps round: with a maximum of 3 the orders run 1, 2, 3, 1.
    if (order > MaxMatrixOrder()) order = 1;
    OptionsRecord->HighOrder = order;
    ShowOpticsOrderIcon();
}

void TCN_MC_Dlg::ShowOpticsOrderIcon()
{
    const int order = OptionsRecord ? OptionsRecord->HighOrder : 1;
    // Each order that can be reached needs its own picture in the resources, such as optic2.gif
    // for order 2.
    form->pB_MC_OPTICS_BUTTON->setIcon(QIcon(QString(":/optics/optic%1.gif").arg(order)));
    form->pB_MC_OPTICS_BUTTON->setIconSize(QSize(24, 24));
    form->pB_MC_OPTICS_BUTTON->setToolTip(QString("Optics order %1").arg(order));
}

void TCN_MC_Dlg::CmOptions()
{
    TMCoptionDlg dialog(nullptr, IsTwoBodyMechanism(MCDialogMechanism), isoMode);
    dialog.exec();
    // Refreshed whatever the dialog returned, since the optics order is kept in the options
    // record.
    ShowOpticsOrderIcon();
}

void TCN_MC_Dlg::CmInputListIsotopes()
{
    TMCinputListDlg dialog(nullptr);
    if (dialog.exec() == 1) ShowListFileName();
}

void TCN_MC_Dlg::CmInputRays()
{
    TMCinputRaysDlg dialog(nullptr);
    if (dialog.exec() == 1) ShowRaysFileName();
}

void TCN_MC_Dlg::ShowListFileName()
{
    QString text = "-- no file --";
    // ResultSnapshotLast is a last index, so -1 is an empty list and shows ": 0". The rays file
    // below works with a plain count and needs at least one ray to be shown.
    if (!MCIsotopeListFile.isEmpty() && ResultSnapshotLast >= -1)
        text = FileNameOfPath(MCIsotopeListFile, 0) + tr(": %1").arg(ResultSnapshotLast + 1);
    form->pB_MC_LISTFILE_DLG->setText(text);
}

void TCN_MC_Dlg::ShowRaysFileName()
{
    QString text = "-- no file --";
    if (!InputRaysFile.isEmpty() && InputRaysCount >= 1)
        text = FileNameOfPath(InputRaysFile, 0) + tr(": %1").arg(InputRaysCount);
    form->pB_MC_OUTSIDEFILE_DLG->setText(text);
}

int TCN_MC_Dlg::RunRaysGenerator(int *blockIndex)
{
    // Returning 0 looks like a cancelled dialog, so CmMCfile stops before it dereferences the
    // settings.
    if (!CurrentRayFileSettings) return 0;
    TCN_MC_file_Dlg dialog(nullptr, CurrentRayFileSettings, blockIndex, isoMode);
    return dialog.exec();
}

void TCN_MC_Dlg::CmMCfile()
{
    // The index goes in as the X side's block and comes back as the block chosen in the dialog;
    // both sides then take it, so the two quantities are recorded at the same place.
    int index = sides[0].block->currentIndex();
    if (CurrentFragment) *CurrentFragment = *fragment;
    if (RunRaysGenerator(&index) != 1) return;
    runToFile = true;
    sides[0].block->setCurrentIndex(index);
    sides[1].block->setCurrentIndex(index);
    RayFileSettings &settings = *CurrentRayFileSettings;
    // Clamped because the values index the 20 radio buttons of a side.
    const int axes[2] = {std::clamp(int(settings.X_axis), 0, 19), std::clamp(int(settings.Y_axis), 0, 19)};
    ready = false;
    for (Side &side : sides) {
        // An exclusive group does not let its checked button be cleared, so exclusivity is lifted
        // while the radios are reset. ready is down meanwhile to keep the slots quiet.
        side.buttons->setExclusive(false);
        for (QRadioButton *r : side.radios) r->setChecked(false);
        side.buttons->setExclusive(true);
    }
    sides[0].radios[axes[0]]->setChecked(true);
    sides[1].radios[axes[1]]->setChecked(true);
    ready = true;
    // Ids 0..19 are the X quantities and 20..39 the Y quantities, so Y axis 5 is id 25. The calls
    // are made by hand because ready was down when the radios changed.
    ChooseQuantity(axes[0]);
    ChooseQuantity(20 + axes[1]);
    sides[0].start->setCurrentIndex(0);
    sides[1].start->setCurrentIndex(0);
    for (int i = 0; i < 12; ++i) {
        BLOCK *b = nullptr;
        if (i < settings.Nlocations) {
            b = StripperBlock;
            // locat counts steps from the stripper: 0 is the stripper itself and 2 the second
            // block after it. A count beyond the end of the chain gives null, as do the slots from
            // Nlocations on.
            for (int k = 0; b && k < settings.locat[i]; ++k) b = BLOCK::NextEnabledNonFit(b);
        }
        settings.blocks[i] = b;
    }
    CmMC();
}

// ---------------------------------------------------------------------------
// "Distribution" transmission and prefragments
// ---------------------------------------------------------------------------

void TCN_MC_Dlg::CmAnalytical()
{
    hide();
    emit sendActivateIsoTable();
    if (CurrentFragment) *CurrentFragment = *fragment;
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    // The main window calculates with the options record's mechanism, so the dialog's choice is
    // lent to it for this call. That relies on the connected slot running inside the emit; a
    // queued connection would find the old mechanism already back.
    if (OptionsRecord) OptionsRecord->Reaction = MCDialogMechanism;
    SaveReactionSet();
    ResetReactionSet();
    TransmissionCallKind = 1;
    TransmissionCallZ = fragment->Z;
    emit sendTableCallTransmissionShow();
    if (OptionsRecord) OptionsRecord->Reaction = mechanism;
    // Pairs with SaveReactionSet above; leaving the method between the two would keep the
    // temporary reaction set in force.
    RestoreReactionSet();
    show();
    // The calculation may have changed the result table, so the count is shown anew.
    ShowNcalc();
}

double TCN_MC_Dlg::BuildPrefragmentMap(const Celement &nucleus, int mechanism)
{
    if (!OptionsRecord) return 0.0;
    const int saved = OptionsRecord->Reaction;
    // Lent for the cross-section and map calculations below and put back before the return; a
    // return added in between would have to restore it too.
    OptionsRecord->Reaction = mechanism;
    Ccalc made(nucleus.Z, nucleus.N);
    double targetCS = 0, stripperCS = 0;
    FragmentProductionCS(targetCS, stripperCS, &made);

    const FissionCS *model = nullptr;
    if (mechanism == 2)
        model = FusionFissionTable;
    else if (mechanism == 3)
        model = CoulombFissionTable;
    else if (mechanism >= 4 && mechanism <= 6)
        model = AbrasionFissionTables[mechanism - 4];
    if (!prefragmentMap) prefragmentMap = std::make_unique<ReactionProductMap>();

    double E = Projectile ? Projectile->energy : 0;
    if (mechanism == 2 && FusionCompound && FusionCompound->projectile) {
        const double mp = FusionCompound->projectile->IonMass(FusionCompound->projectile->Z);
        const double mc = FusionCompound->IonMass(FusionCompound->Z);
        // The compound nucleus carries the projectile's momentum with a larger mass, so its
        // velocity drops by the mass ratio: masses 48 and 240 turn a beta of 0.10 into 0.02.
        // Without a usable mass E stays the projectile's energy.
        if (mc > 0) E = EnergyFromBeta(BetaFromEnergy(E) * mp / mc);
    } else if (mechanism >= 4 && mechanism <= 6 && OptionsRecord->AF_Velocity != 0 && AbrasionFission) {
        E = AbrasionFission->FragmentEnergy(mechanism - 4, E);
    }

    const DiffCS *differential = nullptr;
    if (UserCrossSections) {
        const int at = UserCrossSections->Find(nucleus, mechanism);
        // Stays null when the user has entered nothing for this nucleus and mechanism.
        if (at >= 0) differential = UserCrossSections->DiffCSAt(at);
    }
    const double excitation = model ? model->ExcitationEnergy() : 0;
    const double r = FillFissionProductMap(*prefragmentMap, nucleus, model, differential, E, excitation, 0);
    // The information window shows it; the fill itself does not set it.
    prefragmentMap->productionCS = targetCS;
    OptionsRecord->Reaction = saved;
    return r != 0 ? 1.0 : 0.0;
}

void TCN_MC_Dlg::CmShowPrefragments()
{
    // The exact comparison holds because BuildPrefragmentMap returns the literals 1.0 or 0.0. A
    // missing options record also gives 0.0 and so ends in the same warning.
    if (BuildPrefragmentMap(*working, MCDialogMechanism) == 1.0) {
        auto *info = new TMCFisInfDlg(nullptr, *prefragmentMap);
        // The window has no parent and is not modal, so it must free itself when closed.
        info->setAttribute(Qt::WA_DeleteOnClose);
        info->show();
        return;
    }
    Warn(this, "Error!", "There is not a conjugate\nfission fragment for this case!");
}
