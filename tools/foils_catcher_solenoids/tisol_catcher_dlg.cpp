/*
 * Holds the window in which a target-and-catcher set-up is edited, stored and started as a
 * simulation. One set-up object, owned by the dialog, is the single source of truth: the Show
 * methods and FillWidgets copy it into the widgets, the Cm slots copy user input back. The ready
 * flag keeps the two directions apart, since a setText made by the program fires the same
 * textChanged signals as typing. A read must therefore be followed by FillWidgets and then
 * RunRefreshes, in that order. CmPlot finally turns the set-up into a plot window with its own
 * tracker and leaves the event loop to run it.
 */
#include "tools/foils_catcher_solenoids/tisol_catcher_dlg.h"

#include "ui_tisol_catcher_dlg.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "files/ini_settings.h"
#include "files/isol_catcher_file.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tools/foils_catcher_solenoids/texcitation_file_dlg.h"
#include "transmission/isol_catcher.h"
#include "widgets/get_main_window.h"
#include "widgets/number_edits.h"

#include <QCheckBox>
#include <QByteArray>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

const char TIsolCatcherDlg::HelpPage[] = "8_5/2009_catcher.pdf";

namespace {
// Indexed by the set-up's Place, so the order has to match the places array filled in the
// constructor, and Place has to stay within 0 to 2.
const char *const PlaceTitles[3] = {"Reaction (fragment production) place", "Fragment stopping and reaction places",
                                    "Projectile stopping and reaction places"};
// Indexed by the set-up's Plot (0 to 4), horizontal title first, in the order of the views array.
// With Plot 2, for example, the map is drawn as X over Z.
const char *const AxisTitles[5][2] = {{"Z  [mm]", "R(XY) [mm]"},
                                      {"Z  [mm]", "R(XYZ) [mm]"},
                                      {"Z  [mm]", "X  [mm]"},
                                      {"Z  [mm]", "Y  [mm]"},
                                      {"X  [mm]", "Y  [mm]"}};
} // namespace

// Builds the form, wires the slots, and only then loads the current file. The handlers do nothing
// that matters before the load because ready is still false.
TIsolCatcherDlg::TIsolCatcherDlg(QWidget *parent)
    : QDialog(parent), setup(std::make_unique<IsolCatcherSetup>()), form(new Ui::TIsolCatcherDlg)
{
    form->setupUi(this);
    // The dialog deletes itself once closed, so it has to be created with new and the caller must
    // not use its pointer after that. The hide() calls in MakeBeam and MakeFrag are not a close
    // and do not trigger this.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // Left-aligned button texts. The sheet's padding would make the buttons
    // lower than the program's other buttons: each keeps the height the
    // style gave it.
    std::vector<std::pair<QPushButton *, int>> heights;
    // Measured before the style sheet is set, because afterwards the hint would already reflect
    // the sheet.
    for (QPushButton *b : findChildren<QPushButton *>()) heights.emplace_back(b, b->sizeHint().height());
    setStyleSheet("QPushButton  {text-align: left; padding-left: 3px; padding-right: 3px;}");
    for (const auto &[button, height] : heights) button->setMinimumHeight(height);

    for (QLineEdit *e : {form->edit_IC_ST_DISTANCE, form->edit_IC_TC_DISTANCE, form->edit_IC_TARGET_R,
                         form->edit_IC_CATCHER_R1, form->edit_IC_CATCHER_R2, form->edit_IC_MINIMUM_SIZE})
        SetNumberValidator(e, 0, 1000000, 4);
    // The position in these arrays is the number kept in the set-up: FirstChecked stores it and
    // ShowModeOptions reads it back. Reordering them would change the meaning of saved files.
    places[0] = form->rB_IC_PLACE, places[1] = form->rB_IC_FRAG, places[2] = form->rB_IC_BEAM;
    views[0] = form->rB_IC_Z_XY, views[1] = form->rB_IC_Z_XYZ, views[2] = form->rB_IC_Z_X;
    views[3] = form->rB_IC_Z_Y, views[4] = form->rB_IC_X_Y;
    for (int i = 0; i < 6; ++i) {
        // The form numbers its layer widgets from 1, the arrays and the set-up from 0: cB_CATCHER1
        // belongs to LayerUse[0]. A widget renamed in the form is not caught by the compiler;
        // findChild would give null here and the first use of it would fail.
        layerBoxes[i] = findChild<QCheckBox *>(QString("cB_CATCHER%1").arg(i + 1));
        layerButtons[i] = findChild<QPushButton *>(QString("pB_IC_M%1").arg(i + 1));
        connect(layerBoxes[i], &QCheckBox::clicked, this, [this, i]() { CmCheckBoxes(i); });
        connect(layerButtons[i], &QPushButton::clicked, this, [this, i]() { CmMaterial(i); });
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TIsolCatcherDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TIsolCatcherDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TIsolCatcherDlg::CmHelp);
    connect(form->pB_IC_CALCULATE, &QPushButton::clicked, this, &TIsolCatcherDlg::CmPlot);
    connect(form->pB_IC_PROJECTILE, &QPushButton::clicked, this, &TIsolCatcherDlg::MakeBeam);
    connect(form->pB_IC_FRAG, &QPushButton::clicked, this, &TIsolCatcherDlg::MakeFrag);
    connect(form->pB_IC_TARGET, &QPushButton::clicked, this, &TIsolCatcherDlg::MakeTarget);
    connect(form->pB_IC_CATCHER, &QPushButton::clicked, this, &TIsolCatcherDlg::MakeCatcher);
    for (QRadioButton *r : places) connect(r, &QRadioButton::clicked, this, &TIsolCatcherDlg::CmRBplace);
    for (QRadioButton *r : views) connect(r, &QRadioButton::clicked, this, &TIsolCatcherDlg::CmRBoption);
    for (QRadioButton *r : {form->rB_CATCHER_PF, form->rB_CATCHER_FR})
        connect(r, &QRadioButton::clicked, this, &TIsolCatcherDlg::CmReaction);
    for (QRadioButton *r : {form->rB_CATCHER_CS_WAVO, form->rB_CATCHER_EXCITATION})
        connect(r, &QRadioButton::clicked, this, &TIsolCatcherDlg::CmCS);
    connect(form->pB_CATCHER_EXCITATION, &QPushButton::clicked, this, &TIsolCatcherDlg::CmExcitation);
    connect(form->edit_IC_MINIMUM_SIZE, &QLineEdit::textChanged, this, &TIsolCatcherDlg::CmMinimumSize);
    // textChanged also fires for text set by the program, which is why the handler tests ready
    // first.
    for (QLineEdit *e : {form->edit_IC_CATCHER_R1, form->edit_IC_CATCHER_R2, form->edit_IC_ST_DISTANCE,
                         form->edit_IC_TC_DISTANCE, form->edit_IC_TARGET_R})
        connect(e, &QLineEdit::textChanged, this, &TIsolCatcherDlg::CmChangeGeometry);
    connect(form->pB_IC_FILE_LOAD, &QPushButton::clicked, this, &TIsolCatcherDlg::CmBrowse);
    connect(form->pB_IC_FILE_SAVEAS, &QPushButton::clicked, this, &TIsolCatcherDlg::CmSaveAs);
    // The connections are made by name, so this code needs no declaration of the main window's
    // slots, but a misspelt name only shows up at run time. Within one thread such a slot finishes
    // before emit returns; MakeBeam and MakeFrag rely on that when they look at CurrentFragment
    // right after the signal.
    if (QMainWindow *main = GetMainWindow()) {
        connect(this, SIGNAL(sendChooseIso()), main, SLOT(CM_ChooseFromIsoTable()));
        connect(this, SIGNAL(sendMainCNS()), main, SLOT(MainCNS()));
    }

    ready = false;
    ReadSettings(setup.get(), IsolCatcherFile);
    // Set after the read, which may have changed IsolCatcherFile in place to an absolute path.
    form->label_IC_FILENAME->setText(FileNameOfPath(IsolCatcherFile, 0));
    // A successful read has already filled the window. These two calls are what fills it, from the
    // set-up as constructed, when the file was not taken.
    FillWidgets();
    RunRefreshes();
}

// Defined here and not in the header, because the unique_ptr members need the complete types of
// the set-up and the form to delete them.
TIsolCatcherDlg::~TIsolCatcherDlg() = default;

// Covers the widgets that no Show method fills. The former value of ready is put back at the end,
// so the method can be called both while the window is being built and later.
void TIsolCatcherDlg::FillWidgets()
{
    const bool was = ready;
    // Without this, setting the minimum size would call CmMinimumSize, which would replace the
    // stored number by the one parsed back from its formatted text.
    ready = false;
    for (int i = 0; i < 6; ++i) layerBoxes[i]->setChecked(setup->LayerUse[i] != 0);
    form->edit_IC_MINIMUM_SIZE->setText(numberZero(setup->MinimumSize, 'f', 4, 0));
    form->rB_CATCHER_PF->setChecked(setup->Reaction == 0);
    form->rB_CATCHER_FR->setChecked(setup->Reaction != 0);
    form->rB_CATCHER_CS_WAVO->setChecked(setup->CrossSectionSwitch == 0);
    form->rB_CATCHER_EXCITATION->setChecked(setup->CrossSectionSwitch != 0);
    ready = was;
}

// Brings labels, button states and the remaining fields in line with the set-up. FillWidgets must
// have run before: CmCheckBoxes and UpdateCrossSectionChoice read the widgets and write the
// set-up, so stale boxes would overwrite the values just loaded.
void TIsolCatcherDlg::RunRefreshes()
{
    // CmCheckBoxes and ShowGeometry return at once while ready is false, so it has to be raised
    // before they are called.
    ready = true;
    for (int i = 0; i < 6; ++i) CmCheckBoxes(i);
    UpdateCrossSectionChoice();
    ShowGeometry();
    ShowMaterials();
    ShowNuclei();
    ShowModeOptions();
}

// Works from the button to the set-up, unlike the Show methods: the radio button decides, and the
// file button can be pressed only when the file is the source.
void TIsolCatcherDlg::UpdateCrossSectionChoice()
{
    setup->CrossSectionSwitch = form->rB_CATCHER_EXCITATION->isChecked() ? 1 : 0;
    form->pB_CATCHER_EXCITATION->setEnabled(setup->CrossSectionSwitch == 1);
}

// Also sets the text of the excitation file button, which is why CmExcitation calls it after its
// dialog.
void TIsolCatcherDlg::ShowNuclei()
{
    // The label carries the projectile's own intensity, which the run's rates
    // are counted with: a fixed "1pnA" would misstate a beam read from a file.
    char intensity[64];
    form->label_IC_STAT_PROJ->setText(QString::asprintf("%s  (%.2f MeV/u; %s)", setup->Projectile.GetName(10),
                                                        setup->Projectile.energy,
                                                        setup->Projectile.IntensityText(intensity)));
    form->label_IC_STAT_FRAG->setText(setup->Nucleus.GetName(10));
    form->pB_CATCHER_EXCITATION->setText(setup->ExcitationFile.isEmpty() ? QString("--- absent ---")
                                                                         : FileNameOfPath(setup->ExcitationFile, 1));
}

void TIsolCatcherDlg::ShowGeometry()
{
    if (!ready) return;
    // Each setText would otherwise run CmChangeGeometry, which reads all five fields. Say a file
    // with target radius 5 is loaded while the field still shows 3: writing the first distance
    // would make the handler store the old 3 in Target_Radius, and the 5 would be lost before its
    // own line is reached.
    ready = false;
    form->edit_IC_ST_DISTANCE->setText(numberZero(setup->Length_Source_Target, 'f', 2, 0));
    form->edit_IC_TC_DISTANCE->setText(numberZero(setup->Length_Target_Capture, 'f', 2, 0));
    form->edit_IC_TARGET_R->setText(numberZero(setup->Target_Radius, 'f', 2, 0));
    form->edit_IC_CATCHER_R1->setText(numberZero(setup->Catcher_Radius1, 'f', 2, 0));
    form->edit_IC_CATCHER_R2->setText(numberZero(setup->Catcher_Radius2, 'f', 2, 0));
    ready = true;
}

void TIsolCatcherDlg::ShowMaterials()
{
    form->pB_IC_TARGET->setText(setup->Target.Label(2, false));
    form->pB_IC_CATCHER->setText(setup->Catcher.Label(2, false));
}

void TIsolCatcherDlg::ShowModeOptions()
{
    const bool was = ready;
    ready = false;
    for (int i = 0; i < 3; ++i) places[i]->setChecked(setup->Place == i);
    for (int i = 0; i < 5; ++i) views[i]->setChecked(setup->Plot == i);
    ready = was;
}

// On success with the window's own record the widgets are rebuilt from it; for another record only
// the data are filled in.
IsolCatcherSetup *TIsolCatcherDlg::ReadSettings(IsolCatcherSetup *record, QString &path)
{
    if (!record) record = new IsolCatcherSetup();
    int code = 0;
    lastReadOk = ReadIsolCatcherFile(*record, path, code);
    if (!lastReadOk) return record;
    // A negative code can come with a file that was read: the set-up is kept and only the trouble
    // with its excitation file is reported.
    if (code < 0) QMessageBox::warning(this, "excitation file error", ExcitationErrorText(code));
    if (record != setup.get()) return record;
    ready = false;
    FillWidgets();
    RunRefreshes();
    return record;
}

// Callers test for a value below 0, so both kinds of failure are handled alike.
int TIsolCatcherDlg::WriteSettings(IsolCatcherSetup *record, const QString &path)
{
    if (!record) return -1;
    // A file that could not be written gives -2, so that the save commands
    // can say it: taken as written, "Save && Exit" would close on a set-up
    // kept nowhere and "Save file as" would name a file that does not hold it.
    return WriteIsolCatcherFile(*record, path) ? 1 : -2;
}

QString TIsolCatcherDlg::StartLocation() const
{
    // A copy, since the path is made absolute in place and the remembered name should not change
    // merely because a file dialog is opened.
    QString path = IsolCatcherFile;
    MakeAbsolutePath(path, FilesFolder);
    return QFileInfo(path).isFile() ? path : FilesFolder;
}

// Writes to whatever file is current, which CmBrowse or CmSaveAs may have changed since the window
// was opened.
void TIsolCatcherDlg::CmOk()
{
    if (WriteSettings(setup.get(), IsolCatcherFile) < 0) {
        // The edited set-up lives only in this window: closing after a
        // failed write would lose it while "Save && Exit" looked done (a
        // failure passed for success). Said, and the window stays open with
        // its set-up, to be saved elsewhere.
        QMessageBox::warning(this, "Isol catcher",
                             tr("Save file error\n%1").arg(FileNameOfPath(IsolCatcherFile, 0)));
        return;
    }
    accept();
}

// The set-up goes with the dialog, so edits not yet saved are dropped.
void TIsolCatcherDlg::CmCancel() { reject(); }

void TIsolCatcherDlg::CmHelp() { OpenWebSitePage(HelpPage); }

void TIsolCatcherDlg::CmBrowse()
{
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Open", StartLocation(), "IsolCatcher files (*.isol);;All files (*.*)");
    if (chosen.isEmpty()) {
        form->label_IC_FILENAME->setText(" ");
        return;
    }
    // A file that is refused becomes neither the current nor the
    // remembered file: the set-up and its file stay as they were.
    QString path = chosen;
    ReadSettings(setup.get(), path);
    if (!lastReadOk) {
        if (!QFileInfo(path).isFile())
            Gui().ShowMessage(
                MessageKind::Warning, QString("%1 was not read").arg(QFileInfo(path).fileName()),
                QString("%1\nis no file that can be read. The set-up stays as it was.").arg(path));
        return;
    }
    IsolCatcherFile = path;
    form->label_IC_FILENAME->setText(FileNameOfPath(IsolCatcherFile, 0));
    WriteIniSettings();
}

// After a successful save the new file becomes the current one, so a later CmOk writes there too.
void TIsolCatcherDlg::CmSaveAs()
{
    const QString chosen =
        QFileDialog::getSaveFileName(this, "Save", StartLocation(), "IsolCatcher files (*.isol);;All files (*.*)");
    if (chosen.isEmpty()) return;
    if (WriteSettings(setup.get(), chosen) < 0) {
        // The current file stays the one that holds the set-up: made the
        // unwritten one, the window would open on the defaults next time.
        QMessageBox::warning(this, "Isol catcher", tr("Save file error\n%1").arg(FileNameOfPath(chosen, 0)));
        return;
    }
    IsolCatcherFile = chosen;
    form->label_IC_FILENAME->setText(FileNameOfPath(IsolCatcherFile, 0));
    WriteIniSettings();
}

// Edits copies of the projectile and the emittance, and puts them into the set-up only after the
// beam dialog was accepted. The loop reopens that dialog after each visit to the isotope table,
// with the edits made so far still in the copies.
void TIsolCatcherDlg::MakeBeam()
{
    Cproj copy(setup->Projectile);
    BEAM emittance;
    emittance.Assign(setup->Beam);
    for (;;) {
        // Starts at 0 in each round. Kept from the round before, a 2 would make a plain cancel
        // look like another request for the table.
        int result = 0;
        TBeamDlg dialog(nullptr, &copy, &emittance, nullptr, &result, true, 0);
        if (dialog.exec() == QDialog::Accepted) break;
        // A result of 2 asks for the isotope table; leaving in another way without accepting
        // returns with the set-up's projectile and beam as they were.
        if (result != 2) return;
        hide();
        emit sendChooseIso();
        // The table hands its choice over through CurrentFragment; only the nucleus is taken from
        // it here.
        if (CurrentFragment) copy.SetNucleus(*CurrentFragment);
        show();
    }
    setup->Projectile = copy;
    // The shared fragment follows the accepted projectile, so the rest of the program sees the
    // same nucleus.
    if (CurrentFragment) CurrentFragment->SetNucleus(setup->Projectile);
    setup->Beam.Assign(emittance);
    ShowNuclei();
}

// Lends the main window's nucleus selection to this dialog, with CurrentFragment as the exchange:
// it is loaded with the set-up's fragment, changed by the slot behind sendMainCNS, and read back.
void TIsolCatcherDlg::MakeFrag()
{
    hide();
    if (CurrentFragment) CurrentFragment->SetNucleus(setup->Nucleus);
    emit sendMainCNS();
    setFocus();
    if (CurrentFragment) {
        const Creglage &f = *CurrentFragment;
        setup->Nucleus.Set(f.Z, f.N, f.q);
        // Set receives only Z, N and q, so this flag has to be carried over separately.
        setup->Nucleus.natural = f.natural;
    }
    show();
    setFocus();
    ShowNuclei();
}

// The material dialog works on the set-up's own target through the pointer. Its result is not
// looked at; the labels are simply rebuilt afterwards.
void TIsolCatcherDlg::MakeTarget()
{
    // Set before the dialog opens and for the target only; MakeCatcher and CmMaterial leave the
    // flag as it is.
    setup->Target.multiAllowed = true;
    ThickMatDlg(nullptr, &setup->Target, "Choose material: target", 0).exec();
    ShowMaterials();
}

void TIsolCatcherDlg::MakeCatcher()
{
    ThickMatDlg(nullptr, &setup->Catcher, "Choose material: ISOL catcher", 0).exec();
    ShowMaterials();
}

void TIsolCatcherDlg::CmMaterial(int i)
{
    if (i < 0 || i > 5) return;
    // Kept in a named variable because constData() points into it, and the pointer has to stay
    // valid until exec() returns.
    const QByteArray title = QString("material #%1").arg(i + 1).toLatin1();
    ThickMatDlg(nullptr, &setup->Layers[i], title.constData(), 0).exec();
    // Rebuilds the button text, which contains the label of the material just edited.
    CmCheckBoxes(i);
}

// The index of the first checked button of a group; value when none is.
static void FirstChecked(QRadioButton *const *buttons, int n, int &value)
{
    for (int i = 0; i < n; ++i)
        if (buttons[i]->isChecked()) {
            value = i;
            return;
        }
}

// One slot serves the three buttons: it searches the group for the checked one instead of asking
// which was clicked. If the third is checked, Place becomes 2.
void TIsolCatcherDlg::CmRBplace()
{
    if (ready) FirstChecked(places, 3, setup->Place);
}

void TIsolCatcherDlg::CmRBoption()
{
    if (ready) FirstChecked(views, 5, setup->Plot);
}

void TIsolCatcherDlg::CmReaction()
{
    if (!ready) return;
    // 0 is shown by CmPlot as projectile fragmentation, 1 as fusion residue.
    setup->Reaction = form->rB_CATCHER_FR->isChecked() ? 1 : 0;
}

void TIsolCatcherDlg::CmCS()
{
    if (!ready) return;
    UpdateCrossSectionChoice();
}

void TIsolCatcherDlg::CmExcitation()
{
    TExcitationFileDlg dialog(nullptr, setup.get());
    if (dialog.exec() == QDialog::Accepted) ShowNuclei();
}

void TIsolCatcherDlg::CmMinimumSize()
{
    if (!ready) return;
    // Runs on each keystroke. Text that is no number, such as an empty field, gives 0.
    setup->MinimumSize = form->edit_IC_MINIMUM_SIZE->text().toDouble();
}

// Takes the state of one box into the set-up and redraws its button. With i = 2 a ticked box gives
// "#3: " and the material label, an unticked one "#3" with a blank filler and a disabled button.
// The layer's material itself is kept, so ticking the box again brings it back.
void TIsolCatcherDlg::CmCheckBoxes(int i)
{
    if (!ready || i < 0 || i > 5) return;
    setup->LayerUse[i] = layerBoxes[i]->isChecked() ? 1 : 0;
    QString text = QString("#%1").arg(i + 1);
    if (setup->LayerUse[i]) {
        Compound &m = setup->Layers[i];
        text += ": " + m.Label(m.Thickness(3) > 0 ? 2 : -1, false);
    } else {
        text += "                                 .";
    }
    layerButtons[i]->setText(text);
    layerButtons[i]->setEnabled(setup->LayerUse[i] != 0);
}

// Shared by the five geometry fields and rereads them all, whichever changed. That is correct only
// while all five show the set-up's values, which ShowGeometry ensures.
void TIsolCatcherDlg::CmChangeGeometry()
{
    if (!ready) return;
    setup->Length_Source_Target = form->edit_IC_ST_DISTANCE->text().toDouble();
    setup->Length_Target_Capture = form->edit_IC_TC_DISTANCE->text().toDouble();
    setup->Target_Radius = form->edit_IC_TARGET_R->text().toDouble();
    setup->Catcher_Radius1 = form->edit_IC_CATCHER_R1->text().toDouble();
    setup->Catcher_Radius2 = form->edit_IC_CATCHER_R2->text().toDouble();
}

void TIsolCatcherDlg::CmPlot()
{
    if (!ready) return;
    // Cleared first, so that LastPlot() is null after a refused start and does not return an
    // earlier window.
    lastPlot = nullptr;
    const IsolCatcherSetup &s = *setup;
    // The production rate of modes 0 and 1 comes from the excitation
    // function when the cross sections are taken from a file: without one
    // loaded the run would have no rate to draw from, so it is not started
    // and the user is told what to choose.
    if (s.CrossSectionSwitch == 1 && s.Place != 2 && !s.ExcitationFunction) {
        QMessageBox::warning(this, "CATCHER utility",
                             "The cross sections are to come from an excitation function file, and none is "
                             "loaded.\nChoose the file, or the built-in cross sections.");
        return;
    }
    auto *graph = new TGraph(nullptr, 27, 1);
    graph->show();
    graph->SetTitle(PlaceTitles[s.Place]);
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    plot->Init2DMap(27);
    // The plot owns the tracker; the reference below is only a short name for it.
    plot->catcher = std::make_unique<IsolCatcherTracker>(s);
    IsolCatcherTracker &tracker = *plot->catcher;
    const int view = s.Plot;
    plot->SetAxisTitles(AxisTitles[view][0], AxisTitles[view][1]);

    const CatcherDrawing drawing = DrawCatcherSetup(s);
    ApplyCatcherDrawing(tracker, drawing);
    // Bands and the target marker are placed along the depth, so they are drawn only in views that
    // have it on the horizontal axis.
    if (DepthAlongHorizontal(view)) {
        // Given its full size at once, because pointers to the elements are collected below; a
        // vector growing by push_back could move them and leave those pointers dangling.
        std::vector<PlotBand> bands(drawing.bands.size());
        std::vector<const PlotBand *> pointers;
        for (size_t i = 0; i < bands.size(); ++i) {
            const CatcherBand &b = drawing.bands[i];
            bands[i].Set(b.colour, b.label, b.x1, b.x2, b.y1, b.y2);
            pointers.push_back(&bands[i]);
        }
        plot->SetBands(int(pointers.size()), pointers.data());
        plot->SetXMarker(drawing.targetHalfLength, drawing.targetCentre);
    }
    plot->SetYMarker(1e-5, 0);

    // The info lines are made from local copies, so nothing done to build their text reaches the
    // set-up.
    Cproj beam(s.Projectile);
    Celement fragment(s.Nucleus);
    Compound target(s.Target), catcher(s.Catcher);
    // The intensity is printed with one decimal: 6240000000 appears as 6.2e+09.
    graph->SetInfoLineText(QString::asprintf("Projectile: %s", beam.Title(0)) +
                               QString::asprintf("; I=%.1e pps; &nbsp;  Fragment: %s", beam.intensity[2],
                                                 fragment.GetName(10)) +
                               QString::asprintf(";  &nbsp;  Reaction: %s", s.Reaction == 0
                                                                               ? "Projectile Fragmentation"
                                                                               : "Fusion -> Residual"),
                           0);
    // The three-argument form of arg() replaces all markers in one pass, so a percent sign inside
    // a material label is not taken for a marker.
    graph->SetInfoLineText(QString("Target : %1,  Radius : %2 mm;  &nbsp; Source-Target distance: %3 mm")
                               .arg(target.Label(3, true), QString::asprintf("%.1f", s.Target_Radius),
                                    QString::asprintf("%.1f", s.Length_Source_Target)),
                           1);
    graph->SetInfoLineText(
        QString("Catcher : %1,  Radius : %2 mm;   &nbsp; Target-Catcher distance: %3 mm")
            .arg(catcher.Label(3, true), QString::asprintf("%.1f-%.1f", s.Catcher_Radius1, s.Catcher_Radius2),
                 QString::asprintf("%.1f", s.Length_Target_Capture)),
        2);
    // The axis limits come from the tracker and are read after the drawing has been applied to it.
    plot->SetupFrame(0, 0, 900, 1000, 2, tracker.XRange[0], tracker.XRange[1], tracker.YRange[0],
                     tracker.YRange[1], false, true, false);
    graph->ShowGraph(2);
    lastPlot = graph;
    // The run goes on in the window's own loop once this command returned.
    QTimer::singleShot(0, graph, &TGraph::CmButtonMonteCarlo);
}
