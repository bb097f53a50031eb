/*
 * Edits the decay mode and discovery mark of one nucleus, the chart's display switches and
 * colours, and runs the search for particle-bound nuclei. Switches and the threshold go straight
 * into the shared settings record, and signals tell the main window to redraw, so the user sees a
 * change before OK. The constructor keeps the old settings for CmCancel to put back. Changes to a
 * nucleus's codes, the search results and the colours are not among those saved values. Most
 * handlers do nothing until the constructor sets ready.
 */
#include "databases/tisotop_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "databases/d_isotop_branch.h"
#include "databases/radioactivity_common.h"
#include "databases/tisotop_ex_dlg.h"
#include "files/ini_settings.h"
#include "widgets/chart_colours.h"
#include "widgets/get_main_window.h"
#include "widgets/tmygauge.h"

#include "ui_tisotop_dlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

namespace {

const char *const UndoQuestion = "It's a rather lengthy operation, \nafter which it is necessary to start\n"
                                 "a search for unbound isotopes. \n\nDon't forget to choose the mass model.";

// Shows a stored colour as a sample: the label's background takes the colour and its text a
// contrasting one. The mask keeps the low 24 bits, the three colour components, for the contrast
// calculation.
void PaintColourLabel(QLabel *label, uint32_t stored)
{
    QPalette p = label->palette();
    p.setColor(QPalette::All, QPalette::Window, BgrColour(stored));
    p.setColor(QPalette::All, QPalette::WindowText, BgrColour(ContrastColor(stored & 0xffffffu)));
    label->setPalette(p);
    // A label does not paint its own palette background unless this is set, so the sample colour
    // would not show.
    label->setAutoFillBackground(true);
}

} // namespace

TIsotopDlg::TIsotopDlg(QWidget *parent)
    : d_CN0_base_Dlg(parent, RadioactivityStartNucleus(), RadioactivityModeCell(0), "Isotopes"),
      form(new Ui::TIsotopDlg)
{
    result = &resultField;
    SetUpDerivedForm(form, "TIsotopDlg");

    const OptionsRecordType &o = RadioactivitySettings();
    // These copies must be taken before the user can reach a handler, since the handlers overwrite
    // the record itself.
    savedIsomers = o.ChartSwitch;
    savedUnbound = o.ShowUnbound;
    savedUnknown = o.ShowUnknown;
    savedDiscovery = o.DiscoveryHistory;
    savedInclude = o.IncludeUnbound;
    savedThresholdUnbound = o.HalflifeThresholdUnbound;
    savedThresholdStable = o.HalflifeThresholdStable;
    savedBranchRatio = o.DecayBranchRatio;
    // The 1000 is the number of decimals allowed, not a bound. The edit is the validator's parent
    // and frees it.
    auto *threshold = new QDoubleValidator(1e-20, 1e10, 1000, form->edit_CNI_EDIT_THRESHOLD);
    form->edit_CNI_EDIT_THRESHOLD->setValidator(threshold);

    connect(form->pbOk, &QPushButton::clicked, this, &TIsotopDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TIsotopDlg::CmCancel);
    connect(form->pB_CN_ISO_CHANGE, &QCommandLinkButton::clicked, this, &TIsotopDlg::CmChange);
    connect(form->pB_CN_BRANCHING, &QPushButton::clicked, this, &TIsotopDlg::CmDatabaseBranching);
    connect(form->pB_CN_ISO_TRANSFORM_UNKNOWN, &QPushButton::clicked, this, &TIsotopDlg::CmTransformUnknown);
    connect(form->pB_CN_ISO_SEARCH_UNKNOWN, &QPushButton::clicked, this, &TIsotopDlg::CmSearchUnknown);
    connect(form->pB_RenewScene, &QPushButton::clicked, this, &TIsotopDlg::ActionRenew);
    connect(form->pB_ISO_SEE_HISTORY, &QPushButton::clicked, this, &TIsotopDlg::CmButtonDiscovery);
    connect(form->cB_ISO_DISCOVERY_CB, &QCheckBox::clicked, this, &TIsotopDlg::CmCheckDiscovery);
    connect(form->cB_ISO_SHOW_HISTORY_IN_CHART, &QCheckBox::clicked, this, &TIsotopDlg::CmShowDiscoveryChart);
    connect(form->cB_CNI_CHECKBOX, &QCheckBox::clicked, this, &TIsotopDlg::CmCheckOptions);
    for (QCheckBox *box : {form->cB_CN_ISOMERS_CHECKBOX, form->cB_CN_ISOTOPES_CHECKBOX,
                           form->cB_CN_ISOTOPES_CHECKBOX_UNKNOWN})
        connect(box, &QCheckBox::clicked, this, &TIsotopDlg::CmCheck);
    // Unlike clicked, textChanged and currentIndexChanged also fire on changes made by code, so
    // the filling further down already calls ValidThreshold and CmCB_color_changed. Their test of
    // ready keeps those calls from acting on a half-filled form.
    connect(form->edit_CNI_EDIT_THRESHOLD, &QLineEdit::textChanged, this, &TIsotopDlg::ValidThreshold);
    connect(form->pB_ISO_BUTTON_EXTENDED, &QPushButton::clicked, this, &TIsotopDlg::CmExtended);
    connect(form->cmb_ISOEX_COMBO_COLOR, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TIsotopDlg::CmCB_color_changed);
    connect(form->pB_ISOEX_FONT, &QCommandLinkButton::clicked, this, &TIsotopDlg::ClickFromColorDlg_Font);
    connect(form->pB_ISOEX_LABEL, &QCommandLinkButton::clicked, this, &TIsotopDlg::ClickFromColorDlg_Label);
    connect(form->pB_ISOEX_BACKGROUND, &QCommandLinkButton::clicked, this,
            &TIsotopDlg::ClickFromColorDlg_Back);
    // The connections are made by slot name, so a renamed slot in the main window still compiles
    // and fails only at run time. Without a main window the signals reach nobody and the dialog
    // works on alone.
    if (QMainWindow *main = GetMainWindow()) {
        connect(this, SIGNAL(sendCmDiscovery()), main, SLOT(CmDiscovery()));
        connect(this, SIGNAL(sendActivateIsoTable()), main, SLOT(ActivateIsoTable()));
        connect(this, SIGNAL(sendReloadNavigation()), main, SLOT(cmUpdateNavigation()));
        connect(this, SIGNAL(sendMainLocateAff()), main, SLOT(slotMainLocateAff()));
        connect(this, SIGNAL(sendRenewIsoTable()), main, SLOT(RenewIsoTable()));
    }

    form->cB_CN_ISOMERS_CHECKBOX->setChecked(o.ChartSwitch != 0);
    form->cB_CN_ISOTOPES_CHECKBOX->setChecked(o.ShowUnbound != 0);
    form->cB_CN_ISOTOPES_CHECKBOX_UNKNOWN->setChecked(o.ShowUnknown != 0);
    form->cB_CNI_CHECKBOX->setChecked(o.IncludeUnbound != 0);
    form->cB_ISO_SHOW_HISTORY_IN_CHART->setChecked(o.DiscoveryHistory != 0);
    form->cbDefault->setChecked(false);
    form->edit_CNI_EDIT_THRESHOLD->setEnabled(o.IncludeUnbound != 0);
    form->edit_CNI_EDIT_THRESHOLD->setText(numberZero(o.HalflifeThresholdUnbound, 'e', 2, 10));

    form->label_SCN_ISO_MASS_FORMULA->setText(IsotopeMassSourceText(false));

    // The row number in both lists serves as the decay-mode code, so the names must be added in
    // code order with nothing before or between them.
    for (QComboBox *combo : {form->cmb_CN_ISO_CB, form->cmb_ISOEX_COMBO_COLOR})
        for (const char *name : DecayModeNames) combo->addItem(QString::fromLatin1(name));
    // The colour tables have one entry per code: the nucleus's own code, or
    // "Doesn't exist!" off the chart.
    form->cmb_ISOEX_COMBO_COLOR->setCurrentIndex(std::clamp(WorkingNucleus().DecayModeCode(), 0, 18));

    // From here the handlers act. The two calls that follow fill the nucleus fields and colour
    // samples, which were skipped while ready was unset.
    ready = true;
    ValidNucleus(false);
    CmCB_color_changed();
}

TIsotopDlg::~TIsotopDlg()
{
    delete form;
}

// ---- the nucleus ----

void TIsotopDlg::ValidNucleus(bool mismatch)
{
    if (!ready) return;
    d_CN0_base_Dlg::ValidNucleus(mismatch);
    // A negative code disables the controls that would write to the nucleus. Passed on to the list
    // below, -1 leaves it with no row selected.
    currentCode = StatusCode();
    const bool valid = currentCode >= 0;
    form->cB_ISO_DISCOVERY_CB->setEnabled(valid);
    form->cmb_CN_ISO_CB->setEnabled(valid);
    form->pB_CN_ISO_CHANGE->setEnabled(valid);
    const Celement &n = WorkingNucleus();
    char text[DecayModeTextSize] = {};
    n.EnergeticDecayModes(text, nullptr);
    form->label_CN_ISO_RESULT_DATABASE->setText(QString::fromLatin1(text));
    ShowDiscovery();
    form->label_CN_ISO_MASS->setText(numberZero(n.AtomicMass(), 'f', 5, 10));
    form->cmb_CN_ISO_CB->setCurrentIndex(currentCode);
}

// A shorter refresh than ValidNucleus: it updates the code, decay text, mass and list row, but
// neither runs the base check nor touches the enabled states and the discovery box.
void TIsotopDlg::NucleusChanged()
{
    if (!ready) return;
    currentCode = StatusCode();
    const Celement &n = WorkingNucleus();
    char text[DecayModeTextSize] = {};
    n.EnergeticDecayModes(text, nullptr);
    form->label_CN_ISO_RESULT_DATABASE->setText(QString::fromLatin1(text));
    form->label_CN_ISO_MASS->setText(numberZero(n.AtomicMass(), 'f', 4, 10));
    form->cmb_CN_ISO_CB->setCurrentIndex(currentCode);
}

// The history button is visible only for a nucleus with a nonzero discovery code, in step with the
// box.
void TIsotopDlg::ShowDiscovery()
{
    const bool history = WorkingNucleus().DiscoveryCode() != 0;
    form->cB_ISO_DISCOVERY_CB->setChecked(history);
    form->pB_ISO_SEE_HISTORY->setVisible(history);
}

void TIsotopDlg::CmChange()
{
    if (!ready || currentCode < 0) return;
    // The row must be read before ValidNucleus runs, because that call sets the list again from
    // the nucleus's status code.
    currentCode = form->cmb_CN_ISO_CB->currentIndex();
    working->SetDecayModeCode(currentCode);
    SaveDecayModeMapReported();
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    emit sendActivateIsoTable();
    ValidNucleus(false);
}

// ---- display switches ----

void TIsotopDlg::CmCheck()
{
    // One handler serves three boxes: it stores all their states, whichever was clicked.
    if (!ready) return;
    OptionsRecordType &o = RadioactivitySettings();
    o.ChartSwitch = form->cB_CN_ISOMERS_CHECKBOX->isChecked() ? 1 : 0;
    o.ShowUnbound = form->cB_CN_ISOTOPES_CHECKBOX->isChecked() ? 1 : 0;
    o.ShowUnknown = form->cB_CN_ISOTOPES_CHECKBOX_UNKNOWN->isChecked() ? 1 : 0;
    emit sendActivateIsoTable();
    emit sendReloadNavigation();
}

// Nothing is redrawn here. In this window the switch and the threshold are used by
// CmSearchUnknown, which reads them when it starts.
void TIsotopDlg::CmCheckOptions()
{
    if (!ready) return;
    const bool on = form->cB_CNI_CHECKBOX->isChecked();
    RadioactivitySettings().IncludeUnbound = on ? 1 : 0;
    form->edit_CNI_EDIT_THRESHOLD->setEnabled(on);
}

// Stores a usable threshold for whatever text stands in the edit, without changing the text:
// "1e-3" is stored as it is, "abc" as 1e-20 and "5e12" as 1e10.
void TIsotopDlg::ValidThreshold()
{
    if (!ready) return;
    bool ok = false;
    const double v = form->edit_CNI_EDIT_THRESHOLD->text().trimmed().toDouble(&ok);
    // An empty or unreadable text, and anything below, is the least threshold.
    // A number above 1e10 (the edit lets one stand while it is typed) is
    // held at 1e10: "Make default" would write it to the ini file, whose
    // reader refuses it at the next start and falls back to the default, so
    // the saved threshold would be lost.
    RadioactivitySettings().HalflifeThresholdUnbound = ok && v > 1e-20 ? std::min(v, 1e10) : 1e-20;
}

void TIsotopDlg::CmShowDiscoveryChart()
{
    if (!ready) return;
    RadioactivitySettings().DiscoveryHistory = form->cB_ISO_SHOW_HISTORY_IN_CHART->isChecked() ? 1 : 0;
    emit sendActivateIsoTable();
}

void TIsotopDlg::CmCheckDiscovery()
{
    if (!ready || currentCode < 0) return;
    working->SetDiscoveryCode(form->cB_ISO_DISCOVERY_CB->isChecked() ? 1 : 0);
    SaveDiscoveryMapReported();
    // The button follows the code read back from the nucleus, not the state of the box.
    form->pB_ISO_SEE_HISTORY->setVisible(working->DiscoveryCode() != 0);
}

void TIsotopDlg::CmButtonDiscovery()
{
    // CurrentFragment is set before the signal goes out, so that a slot reading it finds the
    // nucleus shown here.
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    emit sendCmDiscovery();
}

// The common last step of the search and its undo, also run by the renew button.
void TIsotopDlg::ActionRenew()
{
    emit sendRenewIsoTable();
    emit sendActivateIsoTable();
    emit sendReloadNavigation();
}

// ---- colours ----

void TIsotopDlg::CmCB_color_changed()
{
    if (!ready) return;
    // With no row selected the index is -1 and becomes 0. PickColour indexes the colour tables
    // with colourCode unchecked and relies on this clamp.
    colourCode = std::clamp(form->cmb_ISOEX_COMBO_COLOR->currentIndex(), 0, DecayModeCount - 1);
    PaintColourLabel(form->label_colorElement, DecayFontColours[colourCode]);
    PaintColourLabel(form->label_colorRates, DecayLabelColours[colourCode]);
    PaintColourLabel(form->label_colorBackground, DecayBackgroundColours[colourCode]);
}

// Changes the entry of the current decay mode in the table passed in. The tables are shared, so
// the new colour holds for the chart as well; a cancelled chooser leaves the entry alone.
void TIsotopDlg::PickColour(uint32_t *table)
{
    QColorDialog chooser(BgrColour(table[colourCode]), this);
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted) return;
    table[colourCode] = uint32_t(QColorToBgr(chooser.selectedColor()));
    // Called directly to repaint the samples, as the list row has not changed and sends no signal.
    CmCB_color_changed();
    emit sendActivateIsoTable();
    emit sendReloadNavigation();
}

void TIsotopDlg::ClickFromColorDlg_Back()
{
    PickColour(DecayBackgroundColours);
}

void TIsotopDlg::ClickFromColorDlg_Font()
{
    PickColour(DecayFontColours);
}

void TIsotopDlg::ClickFromColorDlg_Label()
{
    PickColour(DecayLabelColours);
}

// ---- the search of particle-bound nuclei and its undo ----

void TIsotopDlg::CmSearchUnknown()
{
    const OptionsRecordType &o = RadioactivitySettings();
    // The options are copied once before the loop, so every row is searched with the same switch
    // and threshold.
    BoundSearchOptions options;
    options.includeProtonEmitters = o.IncludeUnbound != 0;
    options.protonThreshold = o.HalflifeThresholdUnbound;
    TMyGauge gauge(nullptr, "Search particle bound isotopes", " ", 0, 200);
    gauge.Start();
    for (int Z = 0; Z <= 200; ++Z) {
        gauge.SetValue(Z + 1);
        // Cancel is tested before the row is searched: stopping at Z = 50 leaves rows 0 to 49 done
        // and row 50 untouched.
        if (gauge.CheckCancel()) break;
        SearchUnknownRow(Z, options, searchSources);
    }
    // Finished or stopped: the marks made are kept and written.
    SaveDecayModeMapReported();
    gauge.Stop(true);
    ActionRenew();
}

void TIsotopDlg::CmTransformUnknown()
{
    // Anything but Yes, closing the question included, leaves the map as it is.
    if (QMessageBox::question(this, "Are you sure?", UndoQuestion, QMessageBox::Yes | QMessageBox::Cancel) !=
        QMessageBox::Yes)
        return;
    TransformUnknownToNone();
    SaveDecayModeMapReported();
    ActionRenew();
}

DecayModeTableRead TIsotopDlg::ReadDecayModeTable()
{
    const QString path = WorkDir + "wavocfg" + "/nubtab03_mode.txt";
    const DecayModeTableRead read = ReadDecayModeTableFile(path);
    // A file that did not open changes nothing in the form; the caller learns of it from the
    // returned result. Skipped lines are reported once with their total, not one by one.
    if (!read.opened) return read;
    form->cB_CN_ISOTOPES_CHECKBOX->setChecked(true);
    if (read.outOfRange > 0)
        Gui().ShowMessage(MessageKind::Warning, "Decay-mode codes outside 0..18 were skipped.",
                          QString("%1: %2 line(s)").arg(path).arg(read.outOfRange));
    return read;
}

// ---- other windows ----

void TIsotopDlg::CmExtended()
{
    // The nucleus is handed over before RadioactivityStartNucleus is asked for the one to open on.
    // The new window gets no parent, so it does not go when this one closes.
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    (new TIsotopExDlg(nullptr, *RadioactivityStartNucleus()))->show();
    close();
}

void TIsotopDlg::CmDatabaseBranching()
{
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    (new d_IsotopBranch(nullptr, *RadioactivityStartNucleus()))->show();
    close();
}

// ---- closing ----

void TIsotopDlg::CmOk()
{
    // Said when it fails: silence would let the user take the defaults for
    // saved when nothing was written.
    if (form->cbDefault->isChecked() && !WriteIniSettings())
        Gui().ShowMessage(MessageKind::Warning, "The ini file could not be written.", IniFilePath);
    // The settings were stored as they were changed, so nothing is left to apply here. A failed
    // ini write has only been reported and does not keep the window open.
    d_CN0_base_Dlg::CmOk();
    accept();
}

void TIsotopDlg::CmCancel()
{
    // The old values go back before the signals are sent, so the chart is redrawn with them: if
    // ShowUnbound was 1 and the user cleared its box, it is 1 again by the time of the redraw.
    OptionsRecordType &o = RadioactivitySettings();
    o.ChartSwitch = savedIsomers;
    o.ShowUnbound = savedUnbound;
    o.ShowUnknown = savedUnknown;
    o.DiscoveryHistory = savedDiscovery;
    o.IncludeUnbound = savedInclude;
    o.HalflifeThresholdUnbound = savedThresholdUnbound;
    o.HalflifeThresholdStable = savedThresholdStable;
    o.DecayBranchRatio = savedBranchRatio;
    emit sendActivateIsoTable();
    emit sendReloadNavigation();
    d_CN0_base_Dlg::CmCancel();
    reject();
}

void TIsotopDlg::resizeEvent(QResizeEvent *event)
{
    // The base lays its nucleus cells over widget_cn.
    d_CN0_base_Dlg::resizeEvent(event);
}

// Also reached through close() from CmExtended and CmDatabaseBranching. It calls QDialog's handler
// directly, passing over the base dialog's own.
void TIsotopDlg::closeEvent(QCloseEvent *event)
{
    emit sendActivateIsoTable();
    emit sendReloadNavigation();
    QDialog::closeEvent(event);
}
