/*
 * Runs a window that calculates what is left of an implanted nucleus, isotope list or detector's
 * stopped isotopes during irradiation and the decay after it. Edits go from the cells into global
 * numbers and clear engine.ResultsValid; the engine's results then lie partly in its own curves,
 * partly in ImplantDecayNetwork, which the open windows share. ValidNucleus turns that state into
 * labels and enabled buttons, and the plot and text methods return at once unless the flag is set.
 * Code that changes an input therefore clears the flag first and calls ValidNucleus after.
 */
#include "tools/calculators/tradiation_calculator_dlg.h"

#include "core/distributions/nuclide_axes.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/numerics/decay_network.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "databases/tradcalc_file_dlg.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tools/calculators/radiation_results.h"
#include "tools/calculators/tradiation_settings_dlg.h"
#include "transmission/result_table.h"
#include "widgets/list_windows.h"
#include "widgets/number_edits.h"

#include "ui_tradiation_calculator_dlg.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Position of the chosen block in the list RadiationDetectorBlocks() returns, counted from 0, so
// the start value 1 means the second block. CmRefresh pulls it into the range of the current list
// and sets -1 when the list is empty.
int RadiationDetectorIndex = 1;

namespace {
const char *const Title = "Radiation residue calculator";

// The open calculators: they share the implant network.
std::vector<TRadiationCalculatorDlg *> &OpenCalculators()
{
    // Holds plain pointers and owns none of the windows: the constructor adds a window as one of
    // its last steps and the destructor takes it out, so each entry can be called.
    static std::vector<TRadiationCalculatorDlg *> open;
    return open;
}

// The nucleus the window starts with: the settings fragment's.
Celement *StartNucleus()
{
    // Without a settings fragment the window opens on Z = 50, N = 82. The object is static because
    // its address is handed on to the base constructor and must stay valid after the return.
    static Celement fallback(50, 82, -1, false);
    return SettingFragment ? static_cast<Celement *>(SettingFragment) : &fallback;
}

// Gives the base constructor a mode cell that holds 0. Static, so the pointer outlives the call;
// windows opened later get the same cell, set back to 0.
int *NoMode()
{
    static int cell;
    cell = 0;
    return &cell;
}

// Decay constant of the nucleus in the network; a nucleus without a node
// counts as one that does not exist.
double LambdaOf(const DecayNetwork &network, int Z, int N)
{
    // NodeIndex is negative for a nucleus outside the network, so it is tested before it is used
    // as an index. The substitute constant 1e20 amounts to a half-life of ln 2 / 1e20, about
    // 7e-21, so such a nucleus can never pass for a stable one.
    const int index = network.NodeIndex(Z, N);
    return index >= 0 && network.nodes[index] ? network.nodes[index]->lambda : 1e20;
}

// The temporary Celement lives until the end of the full expression, so its name is copied into
// the QString before the text can go away.
QString HtmlName(int Z, int N)
{
    return QString::fromLatin1(Celement(Z, N, -1, false).GetName(10, false));
}
} // namespace

// Walks the set-up from the stripper in beam order and keeps the matter blocks. The combo box is
// filled from this list and CollectDetectorIsotopes looks the choice up in it again, so both have
// to use this one function for an index to mean the same block. Without a stripper block the list
// is empty.
std::vector<BLOCK *> RadiationDetectorBlocks()
{
    std::vector<BLOCK *> blocks;
    if (!StripperBlock) return blocks;
    for (BLOCK *b = BLOCK::NextEnabledNonFit(StripperBlock); b; b = BLOCK::NextEnabledNonFit(b)) {
        if (b->IsMatter()) blocks.push_back(b);
        // Tested after the block was added: a Faraday cup that counts as matter is itself offered,
        // and nothing behind it is.
        if (b->kind == BLOCK::FaradayCup) break;
    }
    return blocks;
}

// The window is filled while ready is still false. Setting the three cells emits textChanged, and
// without that guard CmChanged would read the shortened texts back into the globals: a rate of
// 1234.5 shown with three digits would become 1230 just by opening the window. The last
// ValidNucleus, after ready is set, draws the first complete state.
TRadiationCalculatorDlg::TRadiationCalculatorDlg(QWidget *parent)
    : d_CN0_base_Dlg(parent, StartNucleus(), NoMode(), Title), form(new Ui::TRadiationCalculatorDlg),
      lastNucleus(WorkingNucleus())
{
    result = &resultField;
    setObjectName("TRadiationCalculatorDlg");
    form->setupUi(this);
    setWindowTitle(Title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // Every opening from the menu makes a new window, and nothing shows a
    // hidden one again: kept after Quit, each would hold its curves and
    // detector rates until the program ends. Quit frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    PlaceBaseFrameOver(form->widget_cn);

    for (QLineEdit *edit : {form->edit_RAD_IRATE, form->edit_RAD_ITIME, form->edit_Rad_STime})
        SetScientificValidator(edit, 0, 1e30);
    form->pB_Rad_Calc->setMinimumHeight(45);
    form->pB_Rad_FileButton->setIcon(QIcon(":/open.png"));
    form->pbHelp->setIcon(QIcon(":/help1.png"));
    form->pB_Rad_Result_Text->setIcon(QIcon(":/preview.png"));
    form->pB_Radiation_Options->setIcon(QIcon(":/setup.png"));
    for (QPushButton *b : {form->pB_Rad_1D, form->pB_Rad_1D_Activation, form->pB_Rad_2D})
        b->setIcon(QIcon(":/plot.png"));
    form->pbCancel->setIcon(QIcon(":/sign_ok.png"));
    form->pB_Rad_Calc->setIcon(QIcon(":/trans.gif"));

    connect(form->pbCancel, &QPushButton::clicked, this, &TRadiationCalculatorDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TRadiationCalculatorDlg::CmHelp);
    connect(form->pB_Rad_Calc, &QPushButton::clicked, this, &TRadiationCalculatorDlg::RadiationCalculate);
    connect(form->pB_Rad_1D, &QPushButton::clicked, this, &TRadiationCalculatorDlg::CmPlot1);
    connect(form->pB_Rad_2D, &QPushButton::clicked, this, &TRadiationCalculatorDlg::CmPlot2);
    connect(form->pB_Rad_1D_Activation, &QPushButton::clicked, this,
            &TRadiationCalculatorDlg::CmPlot1_Activation);
    connect(form->pB_Radiation_Options, &QPushButton::clicked, this, &TRadiationCalculatorDlg::CmOptions);
    connect(form->pB_Rad_FileButton, &QPushButton::clicked, this, &TRadiationCalculatorDlg::CmFileOpen);
    // clicked comes from the user's click and not from setChecked, so choosing the remembered mode
    // further down does not run CmRB.
    for (QRadioButton *r : {form->rB_Radiation_Mode_1, form->rB_Radiation_Mode_2, form->rB_Radiation_Mode_3})
        connect(r, &QRadioButton::clicked, this, &TRadiationCalculatorDlg::CmRB);
    connect(form->pB_Rad_Refresh, &QPushButton::clicked, this, &TRadiationCalculatorDlg::CmRefresh);
    connect(form->pB_Rad_Result_Text, &QPushButton::clicked, this, &TRadiationCalculatorDlg::CmResultText);
    for (QLineEdit *edit : {form->edit_RAD_IRATE, form->edit_RAD_ITIME, form->edit_Rad_STime})
        connect(edit, &QLineEdit::textChanged, this, &TRadiationCalculatorDlg::CmChanged);
    connect(form->cmb_Rad_Detector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TRadiationCalculatorDlg::CmComboChanged);

    // The engine reaches the window only through these hooks: refresh redraws the state, and a
    // stiffness notice goes to the first label for phase 0, to the second for any other. The
    // captured this stays valid because the engine is a member of the window.
    engine.parent = this;
    engine.refresh = [this] { ValidNucleus(false); };
    engine.stiffnessNotice = [this](int phase, const QString &text) {
        (phase == 0 ? form->label_RadCalc_Stiff1 : form->label_RadCalc_Stiff2)->setText(text);
    };

    // A result below 1 counts as no list: the button then reads "no file" and the count shown is
    // 0, whatever negative value came back.
    const int listed = ReadRadiationListFile(this, RadListFilePath(), false);
    listLoaded = listed >= 1;
    engine.listCount = listLoaded ? listed : 0;

    // Built by the first window that needs it and then reused by the later ones. Only a successful
    // Build is released into the global pointer; after a failure the unique_ptr frees the network,
    // the global stays null, and the next window opened tries again.
    if (!FullDecayNetwork) {
        std::unique_ptr<ProgressGauge> gauge(Gui().NewProgressGauge());
        if (gauge) {
            gauge->Start("Radiation class init", " ", 0, 10, 0, 0);
            gauge->SetValue(2);
        }
        auto network = std::make_unique<DecayNetwork>();
        if (network->Build(nullptr) > 0) FullDecayNetwork = network.release();
        if (gauge) {
            gauge->SetValue(9);
            gauge->Stop();
        }
        StopFlag = 0;
    }
    // One rate for each node, at the index NodeIndex gives in the full network. The vector stays
    // empty without a network, which RecollectDetector takes as the sign to do nothing.
    if (FullDecayNetwork) engine.detectorRates.assign(static_cast<size_t>(FullDecayNetwork->nodeCount), 0.0);

    form->edit_RAD_IRATE->setText(numberZero(IrrRate, 'g', 3));
    form->edit_RAD_ITIME->setText(numberZero(IrrTime, 'g', 3));
    form->edit_Rad_STime->setText(numberZero(DecayTime, 'g', 3));
    // The array order defines the modes: 0 is a single nucleus, 1 the isotope list file, 2 the
    // stopped isotopes of a detector. ImplantationMode indexes it directly and so has to be 0, 1
    // or 2.
    QRadioButton *const modes[3] = {form->rB_Radiation_Mode_1, form->rB_Radiation_Mode_2,
                                    form->rB_Radiation_Mode_3};
    modes[ImplantationMode]->setChecked(true);
    // Has to follow the sizing of detectorRates, since RecollectDetector returns on an empty
    // vector and the detector's isotopes would not be collected until the next Refresh or choice.
    CmRefresh();
    OpenCalculators().push_back(this);
    ready = true;
    ValidNucleus(false);
}

// The window leaves the list before its form is deleted; otherwise a calculation in another window
// would call ValidNucleus on a freed one.
TRadiationCalculatorDlg::~TRadiationCalculatorDlg()
{
    auto &open = OpenCalculators();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    delete form;
}

TGraph *TRadiationCalculatorDlg::LastPlot() const
{
    return lastPlot.data();
}

TListWinString *TRadiationCalculatorDlg::LastResultText() const
{
    return lastResultText.data();
}

// Brings every label and button in line with the mode and engine.ResultsValid, and calculates no
// residues itself. It is called after each change of state, by the engine too through its refresh
// hook, so it has to give the same picture however often it runs.
void TRadiationCalculatorDlg::ValidNucleus(bool mismatch)
{
    d_CN0_base_Dlg::ValidNucleus(mismatch);
    if (!ready) return;
    const int mode = ImplantationMode;
    const bool calculated = engine.ResultsValid;
    const Celement &nucleus = WorkingNucleus();
    if (BaseFrame()) BaseFrame()->setEnabled(mode == 0);
    form->gB_PC_F1->setVisible(mode == 0);
    form->gB_Rad_Rate->setVisible(mode == 1 || mode == 2);
    // Calculate and the result buttons exclude each other: with valid results there is nothing to
    // recalculate, without them nothing to show.
    form->pB_Rad_Calc->setEnabled(!calculated);
    for (QPushButton *b : {form->pB_Rad_1D, form->pB_Rad_1D_Activation, form->pB_Rad_2D, form->pB_Rad_Result_Text})
        b->setEnabled(calculated);
    form->pB_Rad_FileButton->setEnabled(mode == 1);
    form->cmb_Rad_Detector->setEnabled(mode == 2);
    form->pB_Rad_Refresh->setEnabled(mode == 2);

    form->label_Rad_Stat1->setText(QString::asprintf("N of isotopes = %d", engine.listCount));
    form->label_Rad_Stat2->setText(QString::asprintf("N of isotopes = %d", engine.detectorCount));
    form->label_RAD_TOTAL_S2->setText(
        QString::asprintf("%.3e", mode == 1 ? RadListTotalRate : engine.detectorTotalRate));

    // The flag belongs to this window but the network is shared, so both are checked.
    // RadiationCalculate clears the flag of the other windows when it replaces the network; that
    // is what keeps these numbers from being another window's.
    DecayNetwork *residues = ImplantDecayNetwork;
    if (calculated && residues) {
        if (mode == 0) {
            // The populations are stored by node index. A nucleus without a node gets 0 instead of
            // an access at a negative index.
            const int index = residues->NodeIndex(nucleus.Z, nucleus.N);
            form->label_RAD_RESIDUE->setText(numberZero(index >= 0 ? residues->populations[index] : 0.0, 'g', 3));
            form->label_RAD_RESIDUE_TI->setText(numberZero(engine.ImplantedYieldAtIrrEnd, 'g', 3));
        }
        form->label_Rad_Yield->setText(numberZero(residues->SumPopulation(), 'g', 3));
        form->label_Rad_N_Implant->setText(QString::number(engine.ChainKeyCount));
        form->label_Rad_N_Final->setText(QString::number(residues->populatedCount));
        const QTime elapsed = QTime(0, 0).addMSecs(engine.ElapsedMs);
        form->label_Radiation_Elapsed->setText(QString::asprintf(
            "Elapsed time is %02d:%02d:%02d.%02d\nor %.2f sec", elapsed.hour(), elapsed.minute(), elapsed.second(),
            elapsed.msec(), engine.ElapsedMs / 1000.0));
    } else {
        // Blanks instead of zeros, so that a cleared result cannot be read as a calculated yield
        // of 0.
        for (QLabel *l : {form->label_Rad_Yield, form->label_RAD_RESIDUE, form->label_RAD_RESIDUE_TI,
                          form->label_Rad_N_Implant, form->label_Rad_N_Final, form->label_Radiation_Elapsed})
            l->setText(" ");
        engine.ChainKeyCount = 0;
    }

    if (mode == 0) {
        int code = DecayModeCode(nucleus.Z, nucleus.N);
        if (code == 15) code = 0;
        form->label_RADIAT_T12->setText(
            RadiationHalfLifeText(DecayNetworkData.halfLife(nucleus.Z, nucleus.N, code)));
    }
    form->pB_Rad_FileButton->setText(listLoaded ? FileNameOfPath(RadListFileName, 1) : QString("no file"));
    // -1 stands for no stiff step. A notice is shown only with valid results and a step of 0 or
    // more, so step 0 counts as a real one.
    if (!calculated) engine.StiffStepIrradiation = engine.StiffStepDecay = -1;
    form->label_RadCalc_Stiff1->setVisible(calculated && engine.StiffStepIrradiation >= 0);
    form->label_RadCalc_Stiff2->setVisible(calculated && engine.StiffStepDecay >= 0);
}

// Compares Z and A with the last nucleus, so a change that leaves both alone keeps the results.
// Only a different nuclide goes on to CmChanged, which discards them.
void TRadiationCalculatorDlg::NucleusChanged()
{
    if (!ready) return;
    const Celement &n = WorkingNucleus();
    if (n.Z == lastNucleus.Z && n.A == lastNucleus.A) return;
    lastNucleus = n;
    CmChanged();
}

void TRadiationCalculatorDlg::CmChanged()
{
    if (!ready) return;
    // The validators keep the numbers from 0 to 1e30. A cell that holds no
    // number yet (cleared to type another) keeps the value in force: read as
    // 0 it would implant nothing and reach the option file at Quit. The
    // engine raises the times to at least 1e-7 s.
    double v = 0;
    if (EditNumberInRange(form->edit_RAD_ITIME, 0, 1e30, &v)) IrrTime = v;
    if (EditNumberInRange(form->edit_RAD_IRATE, 0, 1e30, &v)) IrrRate = v;
    if (EditNumberInRange(form->edit_Rad_STime, 0, 1e30, &v)) DecayTime = v;
    // Cleared even when a cell could not be read: the plots are locked as soon as the text differs
    // from what was calculated, and RadiationCalculate refuses to start until the cell holds a
    // number again.
    engine.ResultsValid = false;
    engine.StiffStepIrradiation = engine.StiffStepDecay = -1;
    ValidNucleus(false);
}

void TRadiationCalculatorDlg::CmRB()
{
    if (!ready) return;
    const QRadioButton *const modes[3] = {form->rB_Radiation_Mode_1, form->rB_Radiation_Mode_2,
                                          form->rB_Radiation_Mode_3};
    // Starts from the mode in force, so the loop changes nothing if no button is checked. A second
    // click on the checked button ends at the comparison below and does not throw valid results
    // away.
    int mode = ImplantationMode;
    for (int i = 0; i < 3; ++i)
        if (modes[i]->isChecked()) mode = i;
    if (mode == ImplantationMode) return;
    ImplantationMode = mode;
    engine.ResultsValid = false;
    ValidNucleus(false);
    // After ValidNucleus, because that call shows or hides the group boxes the new size depends
    // on.
    adjustSize();
}

void TRadiationCalculatorDlg::CmRefresh()
{
    // Rebuilt without taking each change of index as a choice: taken as
    // choices, the clearing (-1) and the first item added (0) would move the
    // choice to the first block, and Refresh would silently switch the
    // calculation to another detector than the one chosen. A choice of -1
    // (no block offered before) takes the first block, as the first item
    // added would.
    refilling = true;
    form->cmb_Rad_Detector->clear();
    const std::vector<BLOCK *> blocks = RadiationDetectorBlocks();
    for (BLOCK *b : blocks) form->cmb_Rad_Detector->addItem(QString::fromUtf8(b->name));
    detectorComboCount = static_cast<int>(blocks.size());
    int index = -1;
    // Keeps the choice where it can. With three blocks an index of 5 becomes 2, -1 becomes 0, and
    // 1 stays 1; with no blocks it is -1, which also leaves the combo box without a selection.
    if (detectorComboCount > 0) index = std::min(detectorComboCount - 1, std::max(0, RadiationDetectorIndex));
    RadiationDetectorIndex = index;
    form->cmb_Rad_Detector->setCurrentIndex(index);
    refilling = false;
    // The index signals were ignored during the refill, so the isotopes are collected here, once,
    // for the final choice.
    RecollectDetector();
}

void TRadiationCalculatorDlg::CmComboChanged()
{
    if (!ready || refilling) return;
    // The items were added in the order of RadiationDetectorBlocks(), so the combo box index can
    // be stored as the block index.
    RadiationDetectorIndex = form->cmb_Rad_Detector->currentIndex();
    RecollectDetector();
}

// Drops the results and collects the isotopes of the chosen block anew, for a new choice as well
// as for a refilled list. Without a network or rates it leaves everything as it is.
void TRadiationCalculatorDlg::RecollectDetector()
{
    if (!FullDecayNetwork || engine.detectorRates.empty()) return;
    engine.ResultsValid = false;
    engine.detectorTotalRate = 0;
    engine.detectorCount = 0;
    CollectDetectorIsotopes(*FullDecayNetwork);
}

// Turns the rows of the result table into one implantation rate for each node of the network. The
// vector is zeroed first, so rates of the detector chosen before cannot remain. Two rows of one
// nucleus with 3 and 5 give one entry of 8, a total of 8 and a count of 1.
void TRadiationCalculatorDlg::CollectDetectorIsotopes(const DecayNetwork &network)
{
    std::vector<double> &rates = engine.detectorRates;
    rates.assign(static_cast<size_t>(std::max(0, network.nodeCount)), 0.0);
    engine.detectorTotalRate = 0;
    engine.detectorCount = 0;
    const std::vector<BLOCK *> blocks = RadiationDetectorBlocks();
    // The list is built again and may be shorter than when the index was chosen. An index outside
    // it, -1 included, gives a null detector: the rates stay 0 and the info line shows an empty
    // name.
    selectedDetector = RadiationDetectorIndex >= 0 && RadiationDetectorIndex < static_cast<int>(blocks.size())
                           ? blocks[static_cast<size_t>(RadiationDetectorIndex)]
                           : nullptr;
    if (selectedDetector) {
        // Rows of one nucleus (several mechanisms or charge states) add up.
        for (int j = 0; j <= ResultTableLast; ++j) {
            const Ccalc *row = ResultTable[j];
            if (!row) continue;
            const double r = StoppedRateInBlock(selectedDetector, j);
            const int k = network.NodeIndex(row->Z, row->N);
            // Not-a-number fails r > 0 and infinity fails isfinite; one such row would spoil the
            // whole sum. The total grows only together with an entry, so it stays the sum of the
            // rates and leaves out nuclei the network does not have.
            if (r > 0 && std::isfinite(r) && k >= 0 && k < static_cast<int>(rates.size())) {
                rates[static_cast<size_t>(k)] += r;
                engine.detectorTotalRate += r;
            }
        }
        engine.detectorCount = static_cast<int>(std::count_if(rates.begin(), rates.end(), [](double r) { return r > 0; }));
    }
    ValidNucleus(false);
}

void TRadiationCalculatorDlg::RadiationCalculate()
{
    // A cell left without a number has not changed its value (CmChanged):
    // the calculation would run with a rate or a time the window does not
    // show, so the cell is named and nothing is calculated.
    const struct
    {
        const QLineEdit *edit;
        const char *name;
    } cells[] = {{form->edit_RAD_IRATE, "Implantation Rate"},
                 {form->edit_RAD_ITIME, "Irradiation Time"},
                 {form->edit_Rad_STime, "Decay Time"}};
    QStringList blank;
    double v = 0;
    for (const auto &cell : cells)
        if (!EditNumberInRange(cell.edit, 0, 1e30, &v))
            blank << QString("%1: \"%2\" is not a number.").arg(cell.name, cell.edit->text().trimmed());
    if (!blank.isEmpty()) {
        Gui().ShowTitledMessage(MessageKind::Warning, "Check settings!", blank.join("\n"), this);
        return;
    }
    // Z and N are handed over at the start of each calculation, as the engine does not follow the
    // nucleus cells by itself.
    const Celement &nucleus = WorkingNucleus();
    engine.Z = nucleus.Z;
    engine.N = nucleus.N;
    engine.RadiationCalculate();
    if (!engine.ResultsValid) return;
    // The other windows' results were in the implant network this
    // calculation replaced.
    for (TRadiationCalculatorDlg *other : OpenCalculators()) {
        // Clearing the flag is not enough: ValidNucleus also has to disable that window's plot
        // buttons and blank its labels, which still show the old numbers.
        if (other == this || !other->engine.ResultsValid) continue;
        other->engine.ResultsValid = false;
        other->ValidNucleus(false);
    }
}

void TRadiationCalculatorDlg::CmOptions()
{
    TRadiationSettingsDlg settings(this);
    // Only makes a new calculation possible. Results already there stay valid, and the plots read
    // their selection from OptionsRecord when drawn, so a changed isotope selection shows without
    // recalculating.
    if (settings.exec() == QDialog::Accepted) form->pB_Rad_Calc->setEnabled(true);
}

void TRadiationCalculatorDlg::CmFileOpen()
{
    // The detector's rates are offered to the file window only when their total is positive,
    // otherwise it gets a null pointer. The pointer leads to this window's own vector, which
    // outlives the modal call.
    TRadCalcFileDlg files(this, FullDecayNetwork, engine.detectorTotalRate > 0 ? &engine.detectorRates : nullptr);
    if (files.exec() != QDialog::Accepted) return;
    engine.ResultsValid = false;
    // The file window reports through the globals. No file name means no list and a count of 0,
    // and a negative count is raised to 0.
    listLoaded = !RadListFileName.isEmpty();
    engine.listCount = listLoaded ? std::max(0, RadListCount) : 0;
    ValidNucleus(false);
}

// Accepting starts the calculation instead of closing the window.
void TRadiationCalculatorDlg::CmOk()
{
    ValidNucleus(false);
    RadiationCalculate();
}

void TRadiationCalculatorDlg::CmHelp()
{
    OpenUrl(WebAddress("RadiationResidueHelpPage"));
}

void TRadiationCalculatorDlg::CmCancel()
{
    // The three numbers and the settings go to the option file at the main
    // window's next periodic write.
    MarkExtraOptionsChanged(1);
    reject();
}

void TRadiationCalculatorDlg::closeEvent(QCloseEvent *event)
{
    // The close box does what Quit does: it marks the numbers and settings
    // for the option file, and the base's close rejects the window. The
    // close itself is kept: ignored, with the reject run from inside it, the
    // window would only be hidden (Qt frees no window from within its own
    // close), and each one closed by its box would stay in memory, with its
    // curves, until the program ends.
    MarkExtraOptionsChanged(1);
    QDialog::closeEvent(event);
}

void TRadiationCalculatorDlg::keyPressEvent(QKeyEvent *event)
{
    // A long calculation is interrupted with Escape in its gauge; neither key
    // closes the window or presses a button.
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier))) {
        event->ignore();
        return;
    }
    // The main keyboard's Return arrives as Key_Return, not Key_Enter, so it gets here and keeps
    // the usual dialog behaviour.
    QDialog::keyPressEvent(event);
}

// ---- results ----

void TRadiationCalculatorDlg::ResultInfoLines(QString lines[3]) const
{
    // Composes the three lines that the plots and the text table share, so a saved picture and a
    // table of one calculation carry the same description.
    const DecayNetwork *residues = ImplantDecayNetwork;
    const OptionsRecordType &o = *OptionsRecord;
    switch (ImplantationMode) {
    case 0:
        lines[0] = QStringLiteral("Initial isotope:  %1").arg(HtmlName(WorkingNucleus().Z, WorkingNucleus().N));
        break;
    case 1:
        lines[0] = QStringLiteral("Implanted isotopes file : \"%1\"   (%2 different isotopes)")
                       .arg(RadListFilePath())
                       .arg(engine.listCount);
        break;
    case 2:
        lines[0] = QStringLiteral("Implantation detector : \"%1\"   (%2 different isotopes)")
                       .arg(selectedDetector ? QString::fromUtf8(selectedDetector->name) : QString())
                       .arg(engine.detectorCount);
        break;
    default:
        lines[0] = ".....";
    }
    // The times come from the network, because the engine may have raised the typed ones. The
    // network keeps end points, not durations: an irradiation end of 100 and a calculation end of
    // 350 give a decay time of 250. Without a network the typed times are used.
    const double IT = residues ? residues->irradiationEnd : IrrTime;
    const double FT = residues ? residues->calculationEnd : IrrTime + DecayTime;
    lines[1] = QString::asprintf("Irradiation Time (IT) = %.2e sec; &nbsp;  Decay Time (DT) = %.2e sec", IT, FT - IT);
    if (ImplantationMode == 0) lines[1] += QString::asprintf("; &nbsp;&nbsp; Irr.Rate = %.2e pps", IrrRate);
    // The position in the array is the value of IsotopesToPlot, as it is for model in the array
    // below; reordering either would mislabel results. Values outside the arrays are caught and
    // get a text of their own.
    static const char *const Shown[3] = {"All isotopes", "only Radioactive", "onle Stable"};
    const int shown = o.IsotopesToPlot;
    lines[1] += QString::asprintf("; &nbsp;&nbsp;  Plot %s", shown >= 0 && shown < 3 ? Shown[shown] : "no isotopes");
    static const char *const Models[5] = {"ODE", "RFK45", "NR:odeint", "NR:Stiff", "NR:StifBS"};
    lines[2] = QString::asprintf("Model=\"%s\"; &nbsp; N<sub>Implant</sub>=%d; &nbsp; N<sub>Resid</sub>=%d; &nbsp; "
                                 "Abs.Err=%.1e; &nbsp; Rel.Err=%.1e; &nbsp; Threshold=%.1e; &nbsp; "
                                 "T<sub>1/2</sub><sup>bounds</sup> =%.1e,%.1e",
                                 o.model >= 0 && o.model < 5 ? Models[o.model] : "unknown",
                                 engine.pointsIrradiation, engine.pointsDecay, engine.absTolUsed, engine.relTolUsed,
                                 o.Y_threshold,
                                 o.T12min, o.T12max);
}

void TRadiationCalculatorDlg::SetResultInfoLines(TGraph *graph) const
{
    QString lines[3];
    ResultInfoLines(lines);
    for (int i = 0; i < 3; ++i) graph->SetInfoLineText(lines[i], i);
}

void TRadiationCalculatorDlg::CmPlot1()
{
    const DecayNetwork *residues = ImplantDecayNetwork;
    if (!engine.ResultsValid || !residues) return;
    // Curve j belongs to the nuclide with key j. The shorter of the two lengths keeps each index
    // valid in both vectors.
    const size_t n = std::min(engine.NuclideYields.size(), engine.ChainKeys.size());
    std::vector<double> maxima(n, 0);
    std::vector<bool> selected(n, false);
    // Owns the texts the legends point to. It has its full size from the start and must live,
    // unchanged, until SetXYCurves has run, or the character pointers would dangle.
    std::vector<QByteArray> names(n);
    for (size_t j = 0; j < n; ++j) {
        const int key = engine.ChainKeys[j];
        const int Z = DecayKeyToZ(key), N = DecayKeyToN(key);
        selected[j] = RadiationResidueSelected(LambdaOf(*residues, Z, N), OptionsRecord->IsotopesToPlot);
        maxima[j] = engine.NuclideYields[j]->MaxValue();
        names[j] = HtmlName(Z, N).toLatin1();
    }
    // Selection and the number of curves wanted are settled here, from the maxima. A weight of 0
    // leaves a curve out of the range below, though it is still passed on, so curves, legends and
    // weights keep one common index.
    const std::vector<double> weights = RadiationCurveWeights(maxima, selected, OptionsRecord->NdistPlot);
    double ymin = 1e50, ymax = 0;
    std::vector<const distribution2 *> curves(n);
    std::vector<const char *> legends(n);
    for (size_t j = 0; j < n; ++j) {
        curves[j] = engine.NuclideYields[j].get();
        legends[j] = names[j].constData();
        if (weights[j] > 0) {
            // Only curves with a weight set the range, so a hidden one cannot stretch the axis.
            // Drawn yields from 200 to 5000 give an axis from 180 to 5500.
            ymin = std::min(ymin, curves[j]->MinPositiveValue());
            ymax = std::max(ymax, curves[j]->MaxValue());
        }
    }
    auto *graph = new TGraph(nullptr, 8, 0);
    lastPlot = graph;
    graph->show();
    graph->SetTitle("Evolution of Radiation Residue Yield");
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, 0.001, 1.1 * residues->calculationEnd, 0.9 * ymin, 1.1 * ymax, true, true,
                     true);
    TMyPlot *plot = graph->plots[0];
    plot->SetXYCurves(static_cast<int>(n), curves.data(), legends.data(), weights.data(), 1, true, 0, false);
    plot->SetAxisTitles("Time [sec]", "Number of atoms");
    plot->SetXMarker(1e-6, residues->irradiationEnd);
    SetResultInfoLines(graph);
    // The boxed legend names the curves; the window's legend command would
    // cycle it to the next mode, none.
    graph->ShowGraph(0);
}

void TRadiationCalculatorDlg::CmPlot1_Activation()
{
    const DecayNetwork *residues = ImplantDecayNetwork;
    if (!engine.ResultsValid || !residues || !engine.ActivityCurve) return;
    const distribution2 &activity = *engine.ActivityCurve;
    double ymin = activity.MinPositiveValue(), ymax = activity.MaxValue();
    // A curve with no positive value gives no usable range; 0 to 1 is put in its place, so the
    // axis runs from 0 to 1.1.
    if (ymin >= ymax && ymax <= 0) {
        ymin = 0;
        ymax = 1;
    }
    auto *graph = new TGraph(nullptr, 8, 0);
    lastPlot = graph;
    graph->show();
    graph->SetTitle("Activity");
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, 0.001, residues->calculationEnd, 0.9 * ymin, 1.1 * ymax, true, true,
                     true);
    TMyPlot *plot = graph->plots[0];
    plot->SetXYCurve(&activity, " ", 0, true, 4, true);
    plot->SetAxisTitles("Time [sec]", "Activity [disintegration per sec]");
    plot->SetXMarker(1e-6, residues->irradiationEnd);
    plot->SetYMarker(1e-6, IrrRate);
    SetResultInfoLines(graph);
    graph->ShowGraph(0);
}

void TRadiationCalculatorDlg::CmPlot2()
{
    const DecayNetwork *residues = ImplantDecayNetwork;
    if (!engine.ResultsValid || !residues) return;
    // Chooses the horizontal axis N - axis * Z: N for 0, N - Z for 1, N - 2Z for 2. Z = 50, N = 82
    // lands at 82, 32 or -18. Values outside 0 to 2 fall back to N.
    const int axis = OptionsRecord->plot2D >= 0 && OptionsRecord->plot2D <= 2 ? OptionsRecord->plot2D : 0;
    std::vector<double> x, y, value;
    // The limits start reversed and far apart, so the first nuclide replaces them; xmax starts at
    // -1000 because N - 2Z can be negative.
    double xmin = 1000, xmax = -1000, zmin = 100, zmax = 0;
    const int count = std::min<int>(residues->nodeCount, static_cast<int>(residues->populations.size()));
    int populated = 0;
    for (int k = 0; k < count; ++k)
        if (residues->populations[k] > 0) ++populated;
    if (populated <= 0) return;
    for (int k = 0; k < count; ++k) {
        const double p = residues->populations[k];
        // Written as !(p > 0) so that not-a-number is dropped along with zero and negative
        // populations.
        if (!(p > 0) || !residues->nodes[k]) continue;
        if (!RadiationResidueSelected(residues->nodes[k]->lambda, OptionsRecord->IsotopesToPlot)) continue;
        const int key = residues->keys[k];
        const int Z = DecayKeyToZ(key), N = DecayKeyToN(key);
        x.push_back(N - axis * Z);
        y.push_back(Z);
        value.push_back(p);
        xmin = std::min(xmin, x.back());
        xmax = std::max(xmax, x.back());
        zmin = std::min<double>(zmin, Z);
        zmax = std::max<double>(zmax, Z);
    }
    auto *graph = new TGraph(nullptr, 25, 0);
    lastPlot = graph;
    graph->show();
    graph->move(graph->pos() - QPoint(30, 50));
    graph->SetTitle("Radioactive decay residues");
    graph->CreatePlots(1, false);
    // The cells reach 0.5 to each side of their centre, so the horizontal limits end exactly at
    // the outer cell edges. Below, Z gets a little more room but never less than 0: Z from 48 to
    // 50 gives 47.2 to 50.5, and a lowest Z of 0 gives 0.
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, xmin - 0.5, xmax + 0.5, std::max(0.0, zmin - 0.8), zmax + 0.5, false,
                     true, false);
    TMyPlot *plot = graph->plots[0];
    // Half widths, used for both directions: each nuclide becomes a square of side 1 around its
    // whole-number position, and neighbours touch without overlapping.
    const std::vector<double> half(x.size(), 0.5);
    plot->SetCells(static_cast<int>(x.size()), x.data(), half.data(), y.data(), half.data(), value.data(), true, 25,
                   nullptr, nullptr);
    // The axis codes count differently from plot2D: N, N - Z and N - 2Z are 2, 3 and 4, and 0 is
    // Z. The titles, the nuclide axes and the background must all get the same pair, or they would
    // not fit the cells.
    const int xCode = axis + 2;
    plot->SetAxisTitles(ChartAxisTitles[xCode], ChartAxisTitles[0]);
    plot->SetNuclideAxes(xCode, 0);
    plot->SetValueUnit(" ");
    SetResultInfoLines(graph);
    plot->SetNuclideBackground(xCode, 0);
    graph->Redraw();
    graph->CmDoDifferentRectangle();
    graph->ShowGraph(0);
}

void TRadiationCalculatorDlg::CmResultText()
{
    const DecayNetwork *residues = ImplantDecayNetwork;
    if (!engine.ResultsValid || !residues) return;
    QString lines[3];
    ResultInfoLines(lines);
    const QString text = RadiationResultTable(*residues, OptionsRecord->IsotopesToPlot, lines);
    auto *view = new TListWinString(nullptr, "Radiation Residue calculations results", &text, 1);
    // The text window frees itself when closed, so nothing else may delete it.
    view->setAttribute(Qt::WA_DeleteOnClose);
    // A fixed-width font keeps the columns of the table under each other.
    view->View()->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lastResultText = view;
    view->show();
}
