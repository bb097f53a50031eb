/*
 * Drives two dialogs for fusion plots from one shared base class, which finds its widgets by
 * object name because the two forms are different generated types. A derived constructor sets up
 * its form, calls TakeSharedForm, does its own work and ends with FinishOpening, which fills the
 * cells and raises the updating flag. After that, clicks pass down a chain from the plot kind to
 * the residue controls to the file button. The remembered settings live in globals that are read
 * at opening and written back in CmOk, while the energy axis and the file switch go into the
 * limits as soon as they change.
 */
#include "plots/tfusion_plot_dlgs.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "plots/plot_dialog_support.h"
#include "reactions/fission_barrier.h"
#include "reactions/fission_drivers.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"
#include "widgets/number_edits.h"
#include "widgets/tmygauge.h"

#include "ui_tfusfission_plot_dlg.h"
#include "ui_tfusion_plot_dlg.h"

#include <QResizeEvent>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

std::function<int(Celement *residue)> FusionPlotResidueChooser;
std::function<void()> FusionPlotCalculator;

namespace {

// Endings of the radio button names. The position in this list is the value stored in
// limits->energyAxis and also the index into the axis captions, so the three must keep the same
// order.
const char *const AxisButtonNames[ExcitationEnergyAxisCount] = {"BEAM_AMEV", "BEAM_MEV", "CM", "EE", "CRE"};

} // namespace

TFusionPlotsBaseDlg::TFusionPlotsBaseDlg(QWidget *parent, Celement *residue, ChartAxisRange *choice,
                                         PlotLimits *limits, PlotEnergyRange *range, const char *tag)
    : TPlotCS2baseDlg(parent, choice, limits), residue(residue), range(range), tag(tag)
{
    // Holds the guarded slots back until FinishOpening has filled the widgets; they would
    // otherwise use pointers that are still null.
    updating = false;
}

void TFusionPlotsBaseDlg::TakeSharedForm()
{
    PlotDialogFrame(this);
    // The base's rows are placed over this placeholder, so the derived form must be set up before
    // this call.
    StackBasePanel(findChild<QWidget *>("widget_accept2"));

    limits->oneBarn = FusionPlotOneBarn ? 1 : 0;
    // A value of 1 from the caller switches the remembered setting on; any other value leaves the
    // setting as it was last time.
    if (limits->energyDependence == 1) FusionPlotEnergyDependence = true;
    if (limits->fragment == 1) FusionPlotResidualFunction = true;

    // The energy axis is not remembered between openings.
    limits->energyAxis = CentreOfMassEnergyAxis;
    for (int i = 0; i < ExcitationEnergyAxisCount; ++i) {
        // Both forms must contain a radio button for each ending, since the pointer is used
        // without a test.
        axisButtons[i] = findChild<QRadioButton *>(QString("rB_FCP_RB_") + AxisButtonNames[i]);
        axisButtons[i]->setChecked(i == limits->energyAxis);
        connect(axisButtons[i], &QRadioButton::clicked, this, &TFusionPlotsBaseDlg::ValidEnergyMode);
    }
    energyYes = findChild<QRadioButton *>("rB_CS2_RBENERGY_YES");
    energyNo = findChild<QRadioButton *>("rB_CS2_RBENERGY_NO");
    fragmentYes = findChild<QRadioButton *>("rB_FUSION_RB_ON_F");
    fragmentNo = findChild<QRadioButton *>("rB_FUSION_RB_OFF_F");
    oneBarnBox = findChild<QCheckBox *>("cB_CIDC_PLOT_CS2F_CB");
    fileBox = findChild<QCheckBox *>("cB_CIDC_PLOT_CS2F_FILE_EXCITE_F");
    channelsBox = findChild<QCheckBox *>("cB_CSPLOT_FISSION_CHANNEL");
    residueButton = findChild<QPushButton *>("pB_FUSION_CHOICE_RESIDUAL_BUTTON_F");
    fileButton = findChild<QPushButton *>("pB_CIDC_BUTTON_FILE");
    energyMin = findChild<QLineEdit *>("edit_PLOT_CS2F_EMIN");
    energyMax = findChild<QLineEdit *>("edit_PLOT_CS2F_EMAX");
    pointCombo = findChild<QComboBox *>("cmb_FUSION_CHOICE_COMBO_F");
    energyGroup = findChild<QGroupBox *>("gB_CS2_GB_ENERGY_DEPENENCE");
    fixedGroup = findChild<QGroupBox *>("groupBoxFixedEnergy");
    // The final and initial group may be absent from a form. These two pointers can therefore be
    // null and are tested before use, unlike the widgets found above.
    finalGroup = findChild<QGroupBox *>("gB_AFPLOT_Option");
    finalButton = findChild<QRadioButton *>("rB_AFPLOT_Final");

    for (QLineEdit *cell : {energyMin, energyMax}) SetNumberValidator(cell, 0, 10000);
    // The clicked signal comes from the user and not from setChecked, so the presets in
    // FinishOpening do not start these slots. FinishOpening calls the update methods itself.
    connect(fragmentYes, &QRadioButton::clicked, this, &TFusionPlotsBaseDlg::ValidRBE);
    connect(fragmentNo, &QRadioButton::clicked, this, &TFusionPlotsBaseDlg::ValidRBE);
    connect(energyYes, &QRadioButton::clicked, this, &TFusionPlotsBaseDlg::ValidRBG);
    connect(energyNo, &QRadioButton::clicked, this, &TFusionPlotsBaseDlg::ValidRBG);
    connect(fileBox, &QCheckBox::clicked, this, &TFusionPlotsBaseDlg::CheckButtonFileName);
    connect(findChild<QPushButton *>("pB_FCSP_CALCULATOR"), &QPushButton::clicked, this,
            &TFusionPlotsBaseDlg::CmCalculator);
    connect(fileButton, &QPushButton::clicked, this, &TFusionPlotsBaseDlg::CmSave);
    connect(residueButton, &QPushButton::clicked, this, &TFusionPlotsBaseDlg::MakeResid);
    connect(findChild<QPushButton *>("pbOk"), &QPushButton::clicked, this, &TFusionPlotsBaseDlg::CmOk);
    connect(findChild<QPushButton *>("pbCancel"), &QPushButton::clicked, this,
            &TFusionPlotsBaseDlg::CmCancel);
}

void TFusionPlotsBaseDlg::FinishOpening()
{
    if (finalButton)
        (limits->initial == 0 ? finalButton : findChild<QRadioButton *>("rB_AFPLOT_Init"))->setChecked(true);
    // The combo is filled in the order of PlotPointCounts, so its index can be used directly as an
    // index into that array in CmOk.
    for (int n : PlotPointCounts) pointCombo->addItem(QString::number(n));
    pointCombo->setCurrentIndex(PlotPointCountIndex(FusionPlotPointCount));
    energyYes->setChecked(FusionPlotEnergyDependence);
    energyNo->setChecked(!FusionPlotEnergyDependence);
    fragmentYes->setChecked(FusionPlotResidualFunction);
    fragmentNo->setChecked(!FusionPlotResidualFunction);
    oneBarnBox->setChecked(limits->oneBarn != 0);
    energyMin->setText(numberZero((*range)[0], 'f', 2));
    energyMax->setText(numberZero((*range)[1], 'f', 2));
    // With the fission channel switched off the remembered flag is cleared too, so the box cannot
    // open checked.
    if (ChannelSwitches[ChannelFission] < 1) FusionPlotFissionChannels = false;
    channelsBox->setChecked(FusionPlotFissionChannels);
    // "Create excitation function file" is not remembered between openings.
    fileBox->setChecked(false);

    // The name is built first because the next step turns that same string into a full path in the
    // excitation file folder.
    MakeFilename();
    MakeAbsolutePath(ExcitationFunctionFile, ExcitationFileFolder);
    // From here the slots are live. The four calls below bring the enabled states, the axis
    // caption, the file switch and the button texts in line with the values just loaded, and three
    // of them would do nothing before this line.
    updating = true;
    UpdatePlotTypeControls();
    ValidEnergyMode();
    CheckButtonFileName();
    UpdateLimitLabels();
}

void TFusionPlotsBaseDlg::ValidRBG()
{
    if (updating) UpdatePlotTypeControls();
}

void TFusionPlotsBaseDlg::UpdatePlotTypeControls()
{
    // The two plot kinds exclude each other: "No" opens the base's panel and the fixed-energy
    // group, "Yes" opens the energy group instead.
    const bool fixed = energyNo->isChecked();
    energyGroup->setEnabled(!fixed);
    panel->setEnabled(fixed);
    fixedGroup->setEnabled(fixed);
    if (finalGroup) finalGroup->setEnabled(fixed);
    // The residue controls depend on the same radio buttons, so they are refreshed whenever the
    // plot kind changes.
    if (updating) UpdateResidualControls();
}

void TFusionPlotsBaseDlg::ValidRBE()
{
    if (updating) UpdateResidualControls();
}

void TFusionPlotsBaseDlg::UpdateResidualControls()
{
    // Needs both answers. With the residue function on "Yes" but energy dependence on "No", the
    // residue button, the one-barn box and the file box are disabled, yet they keep their checked
    // states.
    const bool on = fragmentYes->isChecked() && energyYes->isChecked();
    residueButton->setEnabled(on);
    oneBarnBox->setEnabled(on);
    fileBox->setEnabled(on);
    CheckButtonFileName();
}

void TFusionPlotsBaseDlg::CheckButtonFileName()
{
    if (!updating) return;
    // The box alone is not enough: a checked file box under a fixed-energy plot gives writeFile 0.
    // The flag is recomputed from all three widgets, so it cannot keep a 1 from an earlier state.
    const bool write = fragmentYes->isChecked() && energyYes->isChecked() && fileBox->isChecked();
    fileButton->setEnabled(write);
    limits->writeFile = write ? 1 : 0;
}

void TFusionPlotsBaseDlg::ValidEnergyMode()
{
    if (!updating) return;
    for (int i = 0; i < ExcitationEnergyAxisCount; ++i)
        if (axisButtons[i]->isChecked()) {
            // If no button is checked the loop leaves the earlier axis in place, and the caption
            // is still taken from it.
            limits->energyAxis = i;
            break;
        }
    findChild<QLabel *>("label_FCSP_ENERGY_STAT")->setText(ExcitationEnergyAxisCaptions[limits->energyAxis]);
}

void TFusionPlotsBaseDlg::MakeFilename()
{
    // Reads the projectile, the target block and the residue through their pointers, so all three
    // must exist before a dialog is opened. The tag keeps the default names of the two dialogs
    // apart.
    ExcitationFunctionFile = ExcitationFunctionFileName(*Projectile, TargetBlock->material,
                                                        BlockThickness(TargetBlock), *residue, tag);
}

void TFusionPlotsBaseDlg::UpdateLimitLabels()
{
    if (!updating) return;
    residueButton->setText(QString::fromLatin1(residue->GetName(0)));
    fileButton->setText(FileNameOfPath(ExcitationFunctionFile, 1));
    TPlotCS2baseDlg::UpdateLimitLabels();
}

void TFusionPlotsBaseDlg::CmSave()
{
    const QString name = QFileDialog::getSaveFileName(this, "Save", ExcitationFunctionFile,
                                                      "Excitation function files (*.wexf);;All files");
    // An empty name means the file dialog was cancelled, and the earlier name stays.
    if (name.isEmpty()) return;
    ExcitationFunctionFile = name;
    UpdateLimitLabels();
}

void TFusionPlotsBaseDlg::MakeResid()
{
    // The nucleus chooser belongs to the windows above this layer and is
    // installed at start-up; without it (no application window) calling the
    // empty hook would throw, so the click then does nothing.
    if (!FusionPlotResidueChooser) return;
    // Only a result of 1 means a changed nucleus. The default name contains the residue, so it is
    // built again, which also replaces a name chosen through CmSave.
    if (FusionPlotResidueChooser(residue) != 1) return;
    MakeFilename();
    UpdateLimitLabels();
}

void TFusionPlotsBaseDlg::CmCalculator()
{
    // Installed at start-up like the nucleus chooser: an empty hook would throw.
    if (FusionPlotCalculator) FusionPlotCalculator();
}

void TFusionPlotsBaseDlg::CmOk()
{
    FusionPlotEnergyDependence = energyYes->isChecked();
    FusionPlotResidualFunction = fragmentYes->isChecked();
    FusionPlotFissionChannels = channelsBox->isChecked();
    limits->energyDependence = FusionPlotEnergyDependence ? 1 : 0;
    // The caller sees the residue function only together with energy dependence. With "No" for
    // energy and "Yes" for the residue, fragment is 0 while the global still remembers "Yes" for
    // the next opening.
    limits->fragment = FusionPlotEnergyDependence && FusionPlotResidualFunction ? 1 : 0;
    FusionPlotOneBarn = oneBarnBox->isChecked();
    limits->oneBarn = FusionPlotOneBarn ? 1 : 0;
    if (finalButton) limits->initial = finalButton->isChecked() ? 0 : 1;
    FusionPlotPointCount = PlotPointCounts[pointCombo->currentIndex()];
    (*range)[0] = EditNumber(energyMin);
    (*range)[1] = EditNumber(energyMax);
    // The base comes last, after the shared settings, limits and range have been stored.
    TPlotCS2baseDlg::CmOk();
}

void TFusionPlotsBaseDlg::CmCancel()
{
    TPlotCS2baseDlg::CmCancel();
}

TFusFissionPlotDlg::TFusFissionPlotDlg(QWidget *parent, Celement *residue, ChartAxisRange *choice,
                                       PlotLimits *limits, PlotEnergyRange *range)
    : TFusionPlotsBaseDlg(parent, residue, choice, limits, range, "_FF_"), form(new Ui::TFusFissionPlotDlg),
      places(std::make_unique<distribution2>(1, 100, 2))
{
    form->setupUi(this);
    limits->subChoice = 0;
    // Has to precede the long calculation below, and FinishOpening has to follow it, because the
    // slots stay held back in between.
    TakeSharedForm();

    TMyGauge gauge(this, "Fusion-Fission", " ", 0, 100);
    gauge.Start();
    gauge.SetValue(20);
    QApplication::processEvents();
    // Fills places with one value for each reaction place; the mean energy and the average cross
    // section below are taken from it.
    FusionFissionAtTargetPoints(this, 0, ReactionPlaceCount, places.get());
    const double fusion = ReactionPlacesAverage(0);
    gauge.SetValue(70);
    const double mean = places->Mean();
    const double fission = places->AverageValue();
    // The barrier is asked for with mass number Z + N and charge Z of the compound. Without a
    // compound nucleus it is shown as 0.
    const double barrier = FusionCompound ? FissionBarrier(FusionCompound->Z + FusionCompound->N,
                                                           FusionCompound->Z, 0, -1, -1, false)
                                          : 0;
    (*range)[2] = std::min(fission, fusion);
    (*range)[3] = mean;
    (*range)[4] = barrier;
    // Shows the limited value: a cascade average of 130 against a fusion cross section of 120
    // appears as 120.
    form->label_FISS_PLOT_EM_FISSION_CS->setText(numberZero((*range)[2], 'f', 2));
    form->label_FISS_PLOT_AVERAGE_EX->setText(numberZero(mean, 'f', 2));
    form->label_FISS_PLOT_BARRIER->setText(numberZero(barrier, 'f', 2));
    form->label_FISS_PLOT_FUSION->setText(numberZero(fusion, 'f', 2));
    gauge.SetValue(100);
    QApplication::processEvents();
    gauge.Stop(true);

    FinishOpening();
}

TFusFissionPlotDlg::~TFusFissionPlotDlg()
{
    delete form;
}

void TFusFissionPlotDlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TFusionPlotsBaseDlg::resizeEvent(event);
}

TFusionPlotDlg::TFusionPlotDlg(QWidget *parent, Celement *residue, ChartAxisRange *choice, PlotLimits *limits,
                               PlotEnergyRange *range)
    : TFusionPlotsBaseDlg(parent, residue, choice, limits, range, "_FR_"), form(new Ui::TFusionPlotDlg)
{
    form->setupUi(this);
    TakeSharedForm();
    // The list offers a single entry, the name of the fusion code, and CmOk does not read it back.
    form->comboCSmethods->addItem(FusionCodeName);
    form->comboCSmethods->setCurrentIndex(0);
    // With no summary to compute, the opening finishes straight away and elements 2 to 4 of the
    // range are left untouched.
    FinishOpening();
}

TFusionPlotDlg::~TFusionPlotDlg()
{
    delete form;
}

void TFusionPlotDlg::resizeEvent(QResizeEvent *event)
{
    // The base's panel lies outside the form's layouts: it follows the
    // placeholder, then the ordinary resize.
    FitBasePanel();
    TFusionPlotsBaseDlg::resizeEvent(event);
}
