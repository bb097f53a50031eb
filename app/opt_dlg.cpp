#include "app/opt_dlg.h"

#include "app/cs_file_dlg.h"
#include "app/mainwindow.h"
#include "core/distributions/distribution.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/topttarget_dlg.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "files/option_file.h"
#include "optics/result_columns.h"
#include "plots/toplot_dlg.h"
#include "ui_opt_dlg.h"
#include "views/option_dialogs.h"
#include "views/tscheme_opt_dlg.h"
#include "widgets/get_main_window.h"
#include "widgets/platform.h"

#include <QDir>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>

const int TOptDlg::PointChoices[PointChoiceCount] = {16, 32, 64, 128, 256, 512, 1024};

namespace {

const char *const RestartText = "It is necessary to restart WAVO<sup>++</sup><br> to make effective some of "
                                "your changes!";

// Stores value into the variable; true when that changed it.
bool Store(int32_t &variable, int32_t value)
{
    const bool changed = variable != value;
    variable = value;
    return changed;
}

bool Checked(const QCheckBox *box)
{
    return box->isChecked();
}

} // namespace

int TOptDlg::PointChoiceIndex(int count, int fallback)
{
    for (int i = 0; i < PointChoiceCount; ++i)
        if (PointChoices[i] >= count) return i;
    return fallback;
}

TOptDlg::TOptDlg(QWidget *parent) : QDialog(parent), form(new Ui::TOptDlg)
{
    InitAppResources();
    const OptionsRecordType &o = OptionsOrDefaults();
    chargeStateMode = o.ChargeStateMode;
    workInRoot = WorkInROOT;
    fourWayRigidity = o.Reaction >= 2 && o.Reaction <= 7;
    startConfigurationFile = DefaultConfigurationFile;
    startOptionsFile = DefaultOptionFile;

    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    threshold = form->edit_OPT_THRESHOLD;
    points[0] = form->cmb_OPT_NPsimple;
    points[1] = form->cmb_OPT_NPcharge;
    points[2] = form->cmb_OPT_NPwedge;
    displays[0] = form->cmb_OPT_CALC1;
    displays[1] = form->cmb_OPT_CALC2;
    rigidity[0] = form->rB_OPT_BRHO_MAX;
    rigidity[1] = form->rB_OPT_BRHO_MEAN;
    rigidity[2] = form->rB_OPT_BRHO_LEFT;
    rigidity[3] = form->rB_OPT_BRHO_RIGHT;
    configurationLabel = form->label_OPTIONS_START;
    optionsLabel = form->label_OPTIONS_START_OPT;
    fileCSButton = form->pB_PREF_FILE_CS;

    Fill();

    connect(form->pbOk, &QPushButton::clicked, this, &TOptDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TOptDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TOptDlg::CmHelp);
    for (QRadioButton *r : {form->rB_OPT_CHARGE_NO, form->rB_OPT_CHARGE_YES})
        connect(r, &QRadioButton::clicked, this, &TOptDlg::RB_charge);
    for (QRadioButton *r : {form->rB_OPT_CS_FIT, form->rB_OPT_CS_FILE})
        connect(r, &QRadioButton::clicked, this, &TOptDlg::RB_FILE_CS);
    for (QRadioButton *r : {form->rB_OPT_MYDOC, form->rB_OPT_ROOT})
        connect(r, &QRadioButton::clicked, this, &TOptDlg::RB_directory);
    connect(form->pB_OPTION_BROWSE, &QPushButton::clicked, this, &TOptDlg::CmBrowse);
    connect(form->pB_OPTION_BROWSE_OPT, &QPushButton::clicked, this, &TOptDlg::CmBrowseOpt);
    connect(form->pB_OPT_PLOT_OPTIONS, &QPushButton::clicked, this, &TOptDlg::CmPlotOptions);
    connect(form->pB_OPT_SCHEME, &QPushButton::clicked, this, &TOptDlg::CmSchemeOptions);
    connect(form->pB_PREF_FILE_CS, &QPushButton::clicked, this, &TOptDlg::CmFileCS);
    connect(form->pB_OPT_OPTTARGET, &QPushButton::clicked, this, &TOptDlg::CmTargetOptimization);
    connect(form->pB_OPT_LOCATIONS, &QPushButton::clicked, this, &TOptDlg::CmLocation);
    connect(form->pB_OPT_FONT_SIZE, &QPushButton::clicked, this, &TOptDlg::CmFontSize);

    if (QMainWindow *window = GetMainWindow()) {
        connect(this, SIGNAL(sendNewSettings()), window, SLOT(CmNewSettings()));
        connect(this, SIGNAL(sendRefresh()), window, SLOT(CmRefresh()));
        connect(this, SIGNAL(sendClearCalculation()), window, SLOT(ClearCalculation()));
        connect(this, SIGNAL(sendActivateIsoTable()), window, SLOT(ActivateIsoTable()));
    }
}

TOptDlg::~TOptDlg()
{
    delete form;
}

void TOptDlg::Fill()
{
    const OptionsRecordType &o = OptionsOrDefaults();

    auto *validator = new QDoubleValidator(0, 1e10, 4, threshold);
    validator->setNotation(QDoubleValidator::ScientificNotation);
    // The field shows and reads numbers with a decimal point, whatever the
    // user's locale.
    validator->setLocale(QLocale::c());
    threshold->setValidator(validator);

    form->label_OPTIONS_PRIVILEGIES->setText(RootIniWritable ? "Yes" : "No");
    form->rB_OPT_MYDOC->setEnabled(RootIniWritable);
    form->rB_OPT_ROOT->setEnabled(RootIniWritable);
    if (workInRoot == 0) form->rB_OPT_MYDOC->setChecked(true);
    if (workInRoot == 1) form->rB_OPT_ROOT->setChecked(true);

    if (ResultColumnsLayout) {
        for (const ColumnDescriptor &column : ResultColumnsLayout->descriptors) {
            const QString title = QString::fromUtf8(column.Title);
            const QString text =
                column.BlockName ? QString::fromUtf8(column.BlockName) + " - " + title : title;
            for (QComboBox *display : displays) display->addItem(text);
        }
    }
    displays[0]->setCurrentIndex(o.display1 < displays[0]->count() ? o.display1 : -1);
    displays[1]->setCurrentIndex(o.display2 < displays[1]->count() ? o.display2 : -1);

    for (QComboBox *combo : points)
        for (int value : PointChoices) combo->addItem(QString::asprintf("%i", value));
    points[0]->setCurrentIndex(PointChoiceIndex(NPsimple, 3));
    points[1]->setCurrentIndex(PointChoiceIndex(NPcharge_states, 2));
    points[2]->setCurrentIndex(PointChoiceIndex(NPwedge, 2));

    (chargeStateMode == 0 ? form->rB_OPT_CHARGE_NO : form->rB_OPT_CHARGE_YES)->setChecked(true);
    if (o.CutEdgeEffect == 0) form->rB_OPTION_EDGE_NO->setChecked(true);
    if (o.CutEdgeEffect == 1) form->rB_OPTION_EDGE_YES->setChecked(true);
    if (o.CrossSection_FitFile == 0) form->rB_OPT_CS_FIT->setChecked(true);
    if (o.CrossSection_FitFile == 1) form->rB_OPT_CS_FILE->setChecked(true);
    const int reference = fourWayRigidity ? o.BrhoMaxMeanLeftRight : o.BrhoMaxMean;
    if (reference >= 0 && reference < 4) rigidity[reference]->setChecked(true);
    rigidity[2]->setEnabled(fourWayRigidity);
    rigidity[3]->setEnabled(fourWayRigidity);

    threshold->setText(numberZero(o.threshold, 'e', 1));

    form->cB_OPT_NAVIGATION->setChecked(o.navigation != 0);
    form->cB_OPT_SPECTROMETER_SCHEME->setChecked(SchemeSettings ? SchemeSettings->SchemeWork != 0 : true);
    form->cB_OPT_ANIMATION->setChecked(o.Animation3d != 0);
    form->cB_OPT_LAB->setChecked(o.ShowLab != 0);
    form->cB_OPT_SOUND->setChecked(o.sound != 0);
    form->cB_OPT_SHOW_FIT->setChecked(o.ShowFit != 0);
    form->cB_OPT_SCATTERING->setChecked(o.Scattering != 0);
    form->cB_OPT_SHOW_TIME->setChecked(o.ShowTime != 0);
    form->cB_OPT_DEBUG_CSO->setChecked(o.ShowChargeStateOptimum != 0);
    form->cB_OPT_DEBUG->setChecked(DebugDumpOn != 0);
    form->cB_OPT_SHOW_AA->setChecked(o.AA_show != 0);
    form->cB_OPT_ANGLE_TARGET_STRIPPER->setChecked(o.AngleTargetStripper != 0);
    form->cbDefault->setChecked(false);

    configurationLabel->setText(FileNameOfPath(startConfigurationFile, 1));
    optionsLabel->setText(FileNameOfPath(startOptionsFile, 1));

    ready = true;
    fileCSButton->setEnabled(form->rB_OPT_CS_FILE->isChecked());
}

// ---------------------------------------------------------------------------
// Radio buttons
// ---------------------------------------------------------------------------

void TOptDlg::RB_charge()
{
    if (ready) chargeStateMode = form->rB_OPT_CHARGE_YES->isChecked() ? 1 : 0;
}

void TOptDlg::RB_directory()
{
    if (ready) workInRoot = form->rB_OPT_ROOT->isChecked() ? 1 : 0;
}

void TOptDlg::RB_FILE_CS()
{
    if (ready) fileCSButton->setEnabled(form->rB_OPT_CS_FILE->isChecked());
}

// ---------------------------------------------------------------------------
// Start-up files
// ---------------------------------------------------------------------------

QString TOptDlg::AskFile(const QString &folder, const QString &filter)
{
    const QString start = QDir(folder).exists() ? folder : QDir::currentPath();
    return QFileDialog::getOpenFileName(this, "Open", start, filter);
}

void TOptDlg::CmBrowse()
{
    const QString name = AskFile(ConfigFolder, "WAVO++ configuraion (*.wcn)");
    if (name.isEmpty()) return;
    startConfigurationFile = name;
    configurationLabel->setText(FileNameOfPath(name, 1));
}

void TOptDlg::CmBrowseOpt()
{
    const QString name = AskFile(OptionsFolder, "WAVO++ options (*.wopt)");
    if (name.isEmpty()) return;
    startOptionsFile = name;
    optionsLabel->setText(FileNameOfPath(name, 1));
}

// ---------------------------------------------------------------------------
// The other option dialogs
// ---------------------------------------------------------------------------

void TOptDlg::CmPlotOptions()
{
    TOplotDlg dialog(nullptr);
    dialog.exec();
}

void TOptDlg::CmSchemeOptions()
{
    TSchemeOptDlg dialog(nullptr);
    dialog.exec();
}

void TOptDlg::CmFileCS()
{
    TCSfileDlg dialog(nullptr);
    dialog.exec();
}

void TOptDlg::CmTargetOptimization()
{
    TOptTargetDlg dialog(nullptr);
    dialog.exec();
}

void TOptDlg::CmLocation()
{
    d_Option_location dialog(nullptr);
    if (dialog.exec() == 1) emit sendRefresh();
}

void TOptDlg::CmFontSize()
{
    d_Option_size dialog(nullptr);
    if (dialog.exec() != 1) return;
    WriteIniSettings();
    QMessageBox::information(this, "Font size changed!", RestartText, QMessageBox::Ok);
}

void TOptDlg::CmHelp() {}

void TOptDlg::CmCancel()
{
    reject();
}

// ---------------------------------------------------------------------------
// OK
// ---------------------------------------------------------------------------

void TOptDlg::CmOk()
{
    if (!OptionsRecord) {
        reject();
        return;
    }
    OptionsRecordType &o = *OptionsRecord;

    if (workInRoot != WorkInROOT) {
        WorkInROOT = workInRoot;
        QMessageBox::information(this, "WAVO++ work directory has been changed", RestartText, QMessageBox::Ok);
    }

    if (displays[0]->currentIndex() >= 0) o.display1 = displays[0]->currentIndex();
    if (displays[1]->currentIndex() >= 0) o.display2 = displays[1]->currentIndex();
    DefaultConfigurationFile = startConfigurationFile;
    DefaultOptionFile = startOptionsFile;

    bool ok = false;
    const double value = threshold->text().trimmed().toDouble(&ok);
    o.threshold = ok && value >= 1e-30 ? value : 1e-30;

    bool refresh = false;
    refresh |= Store(o.Animation3d, Checked(form->cB_OPT_ANIMATION));
    refresh |= Store(o.navigation, Checked(form->cB_OPT_NAVIGATION));
    if (SchemeSettings) refresh |= Store(SchemeSettings->SchemeWork, Checked(form->cB_OPT_SPECTROMETER_SCHEME));
    refresh |= Store(o.ShowLab, Checked(form->cB_OPT_LAB));

    bool clearing = false;
    if (form->rB_OPT_CS_FIT->isChecked()) clearing |= Store(o.CrossSection_FitFile, 0);
    if (form->rB_OPT_CS_FILE->isChecked()) clearing |= Store(o.CrossSection_FitFile, 1);
    clearing |= Store(o.ShowTime, Checked(form->cB_OPT_SHOW_TIME));
    if (form->rB_OPTION_EDGE_YES->isChecked()) clearing |= Store(o.CutEdgeEffect, 1);
    if (form->rB_OPTION_EDGE_NO->isChecked()) clearing |= Store(o.CutEdgeEffect, 0);
    for (int i = 0; i < 4; ++i) {
        if (!rigidity[i]->isChecked()) continue;
        clearing |= Store(fourWayRigidity ? o.BrhoMaxMeanLeftRight : o.BrhoMaxMean, i);
        break;
    }
    clearing |= Store(o.Scattering, Checked(form->cB_OPT_SCATTERING));

    o.sound = Checked(form->cB_OPT_SOUND);
    o.AA_show = Checked(form->cB_OPT_SHOW_AA);
    o.ShowFit = Checked(form->cB_OPT_SHOW_FIT);
    o.AngleTargetStripper = Checked(form->cB_OPT_ANGLE_TARGET_STRIPPER);
    // The debugging mode is the one-shot request the charge-state run reads:
    // its next run of one nucleus opens the statistics window.
    o.ShowChargeStateOptimum = Checked(form->cB_OPT_DEBUG_CSO);
    DebugDumpOn = Checked(form->cB_OPT_DEBUG);

    const bool newSettings = Store(o.ChargeStateMode, chargeStateMode);

    NPsimple = PointChoices[qBound(0, points[0]->currentIndex(), PointChoiceCount - 1)];
    NPcharge_states = PointChoices[qBound(0, points[1]->currentIndex(), PointChoiceCount - 1)];
    NPwedge = PointChoices[qBound(0, points[2]->currentIndex(), PointChoiceCount - 1)];

    const int32_t count = o.ChargeStateMode ? NPcharge_states : NPsimple;
    if (count != DistributionPointCount) {
        SetDistributionPointCount(count);
        if (newSettings) emit sendNewSettings();
        emit sendRefresh();
        emit sendClearCalculation();
    } else {
        if (newSettings) emit sendNewSettings();
        if (refresh) emit sendRefresh();
        if (clearing)
            emit sendClearCalculation();
        else
            emit sendActivateIsoTable();
    }

    // "Make default" marks the whole option file as changed; the main window's
    // periodic check writes it into the current option file. Every group is
    // marked, not bit 0 alone: that bit answers only "Distribution" and
    // "Display", and the primary-beam scattering switch set here lives in
    // "Mechanism", so it would never reach the file.
    if (form->cbDefault->isChecked()) {
        for (unsigned group = 0; group < 31; ++group) MarkOptionsChanged(group);
        MarkExtraOptionsChanged(0);
        MarkExtraOptionsChanged(1);
    }
    WriteIniSettings();
    accept();
}
