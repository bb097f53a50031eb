/*
 * Reads a printout of separator settings, shows its values beside fifteen check boxes and applies
 * the ticked ones to the loaded configuration. The flags fileSelected, loaded and calculated
 * record how far the user has come, and Refresh works out from them which widgets show. The
 * constructor or CmBrowse settles the file, CmLoad fills printout from it and CmCalculate applies
 * it. The ticks and the manual factor live in globals that StoreCheckStates writes, so a later
 * dialog starts with them. Recalculating, renewing and saving are left to the main window, whose
 * slots finish before each emit returns.
 */
#include "design/q5800printout_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "files/ini_settings.h"
#include "views/main_window_link.h"
#include "widgets/list_windows.h"

#include "ui_q5800printout_dlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QSignalBlocker>

#include <cmath>

namespace {

// ProjectTitle holds this many characters.
constexpr int ProjectTitleLength = 199;

} // namespace

Q5800printoutDlg::Q5800printoutDlg(QWidget *parent) : QDialog(parent), ui(new Ui::Q5800printoutDlg)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    // The form numbers its widgets from 1 and the arrays count from 0, so cB_Q5800PT_1 is
    // useBoxes[0]. findChild gives null for a name it cannot find and the pointers are used
    // unchecked, so the form must hold every name built here.
    for (int n = 1; n <= 15; ++n) {
        useBoxes[n - 1] = findChild<QCheckBox *>(QString("cB_Q5800PT_%1").arg(n));
        valueLabels[n - 1] = findChild<QLabel *>(QString("label_Q5800PT_S%1").arg(n));
    }
    for (int n = 1; n <= 3; ++n) titleLabels[n - 1] = findChild<QLabel *>(QString("label_Q5800PT_Title%1").arg(n));

    connect(ui->pbOk, &QPushButton::clicked, this, &Q5800printoutDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &Q5800printoutDlg::CmCancel);
    connect(ui->pbHelp, &QPushButton::clicked, this, &Q5800printoutDlg::CmHelp);
    connect(ui->pB_Q5800PT_Calculate, &QPushButton::clicked, this, &Q5800printoutDlg::CmCalculate);
    connect(ui->pB_Q5800PT_View, &QPushButton::clicked, this, &Q5800printoutDlg::CmView);
    connect(ui->pB_Q5800PT_Load, &QPushButton::clicked, this, &Q5800printoutDlg::CmLoad);
    connect(ui->pB_Q5800PT_Q5800Load, &QPushButton::clicked, this, &Q5800printoutDlg::CmLoad_Q5800);
    connect(ui->pB_Q5800PT_Browse, &QPushButton::clicked, this, &Q5800printoutDlg::CmBrowse);
    connect(ui->pB_Q5800PT_MAPPLOT, &QPushButton::clicked, this, &Q5800printoutDlg::CmMapPlot);
    connect(ui->pB_Q5800PT_Scratch, &QPushButton::clicked, this, &Q5800printoutDlg::CmMakeQuadScratch);
    connect(ui->edit_Q5800PT_Path, &QLineEdit::textChanged, this, &Q5800printoutDlg::EnPathChanged);

    // Each request returns after the main window has answered it.
    const Qt::ConnectionType direct = Qt::DirectConnection;
    ConnectToMainWindow(this, SIGNAL(sendCmFileOpenQ5800()), SLOT(CmFileOpenQ5800()), direct);
    ConnectToMainWindow(this, SIGNAL(sendCmMatrixEnvelope()), SLOT(CmMatrixEnvelope()), direct);
    ConnectToMainWindow(this, SIGNAL(sendCmRenewBlocks()), SLOT(CmRenewBlocks()), direct);
    ConnectToMainWindow(this, SIGNAL(sendCmFileSaveAs()), SLOT(CmFileSaveAs()), direct);
    ConnectToMainWindow(this, SIGNAL(sendCmEBlockRecalculate1()), SLOT(CmEBlockRecalculate1()), direct);
    ConnectToMainWindow(this, SIGNAL(sendCmRefresh()), SLOT(CmRefresh()), direct);
    ConnectToMainWindow(this, SIGNAL(sendCmSaveQuadFields()), SLOT(CmSaveQuadFields()), direct);

    // A path kept from before counts as selected only if it opens for reading. The file closes
    // again at the end of the block, and loaded stays 0, so the printout still has to be read.
    if (!PrintoutFilePath.isEmpty()) {
        MakeAbsolutePath(PrintoutFilePath, PrintoutDataFolder);
        QFile file(PrintoutFilePath);
        fileSelected = file.open(QIODevice::ReadOnly) ? 1 : 0;
    }
    ui->edit_Q5800PT_Path->setText(PrintoutDataFolder);
    for (int n = 1; n <= 15; ++n) useBoxes[n - 1]->setChecked(PrintoutItemOn(PrintoutApplyMask, n));
    ui->cB_Q5800PT_Factors_Use->setChecked(UseQuadFudgeFactors != 0);
    ui->cB_Q5800PT_Special_Factor_Use->setChecked(UseManualQuadFactor != 0);
    ui->edit_Q5800PT_Special_Factor_Value->setText(numberZero(ManualQuadFactor, 'f', 5));
    // Refresh returns at once while ready is 0, so the flag goes up just before the first call.
    ready = 1;
    Refresh();
}

Q5800printoutDlg::~Q5800printoutDlg()
{
    delete ui;
}

QString Q5800printoutDlg::MaterialText(Compound &material) const
{
    const double t = material.Thickness(3);
    // Written as !(t > 0) so that a NaN thickness also reads as "out".
    if (!(t > 0)) return "out";
    return QString::asprintf("%s  %.1f", material.Label(0, false).toUtf8().constData(), t);
}

// A first edge of -777 stands for no slit values and gives "---"; the second edge is not tested.
// Edges -5 and 12.5 give "-5.0 : +12.5".
QString Q5800printoutDlg::SlitText(const double edges[2])
{
    if (edges[0] == -777) return "---";
    return QString::asprintf("%+.1f : %+.1f", edges[0], edges[1]);
}

void Q5800printoutDlg::Refresh()
{
    if (!ready) return;
    // CmBrowse clears loaded for a new file, and the mark of a finished calculation has to fall
    // with it.
    if (!loaded) calculated = 0;
    if (fileSelected) ui->label_Q5800Printout_Load_Static->setText(FileNameOfPath(PrintoutFilePath, 1));
    // The casts give the list a single element type, which a braced list in a range-based for
    // needs.
    for (QWidget *w : {static_cast<QWidget *>(ui->pB_Q5800PT_Load), static_cast<QWidget *>(ui->pB_Q5800PT_View),
                       static_cast<QWidget *>(ui->frame3)})
        w->setVisible(fileSelected != 0);
    for (QWidget *w : {static_cast<QWidget *>(ui->gBox_Q5800PT_Title),
                       static_cast<QWidget *>(ui->pB_Q5800PT_Calculate), static_cast<QWidget *>(ui->frame4),
                       static_cast<QWidget *>(ui->pB_Q5800PT_Scratch),
                       static_cast<QWidget *>(ui->pB_Q5800PT_MAPPLOT), static_cast<QWidget *>(titleLabels[0]),
                       static_cast<QWidget *>(titleLabels[1]), static_cast<QWidget *>(titleLabels[2])})
        w->setVisible(loaded != 0);
    ui->label_Q5800PT_INFO->setVisible(calculated != 0);
    if (!loaded) {
        for (QLabel *l : valueLabels) l->setText(" ");
        for (QLabel *l : titleLabels) l->setText(" ");
        return;
    }
    // Not const, because MaterialText takes its Compound by non-const reference.
    SeparatorPrintout &p = printout;
    for (int n = 0; n < 3; ++n) titleLabels[n]->setText(p.titles[n]);
    valueLabels[0]->setText(QString::fromLatin1(p.printoutBeam.GetName(2)));
    valueLabels[1]->setText(numberZero(p.printoutBeam.energy, 'f', 3));
    valueLabels[2]->setText(numberZero(p.seg0Energy, 'f', 3));
    valueLabels[3]->setText(numberZero(p.rfFrequency, 'f', 6));
    for (int k = 0; k < 4; ++k) valueLabels[4 + k]->setText(MaterialText(p.ladderMaterial[k]));
    valueLabels[8]->setText(MaterialText(p.wedgeMaterial));
    int dipoles = 0;
    // Each segment with a Brho above 0 adds 1, so values of 0, 1.2 and 1.3 give 2.
    for (double b : p.segmentBrho) dipoles += b > 0;
    valueLabels[9]->setText(QString("N = %1").arg(dipoles));
    valueLabels[10]->setText(QString("N = %1(%2)").arg(p.quadFound).arg(p.quadCount));
    valueLabels[11]->setText(QString("N = %1").arg(p.sextFound));
    valueLabels[12]->setText(SlitText(p.i1Slit));
    valueLabels[13]->setText(SlitText(p.i2Slit));
    valueLabels[14]->setText(SlitText(p.fpSlit));
}

void Q5800printoutDlg::StoreCheckStates()
{
    // Without a printout the stored choices stay as they are, so OK changes no setting then.
    if (!loaded) return;
    // Box n sets bit n - 1: boxes 1 and 3 give 1 + 4 = 5. If PrintoutApplyMask held 0x8002 before,
    // it becomes 0x8005, since ~0x7FFF keeps bit 15 and clears the fifteen below it.
    uint32_t mask = 0;
    for (int n = 1; n <= 15; ++n)
        if (useBoxes[n - 1]->isChecked()) mask |= 1u << (n - 1);
    // Bits above the fifteen boxes stay as they were.
    PrintoutApplyMask = (PrintoutApplyMask & ~0x7FFFu) | mask;
    UseQuadFudgeFactors = ui->cB_Q5800PT_Factors_Use->isChecked() ? 1 : 0;
    UseManualQuadFactor = ui->cB_Q5800PT_Special_Factor_Use->isChecked() ? 1 : 0;
    // Text that is no number gives 0, outside the factors that are applied.
    const QByteArray factor = ui->edit_Q5800PT_Special_Factor_Value->text().toLatin1();
    const double value = LeadingDouble(factor.constData());
    ManualQuadFactor = std::isfinite(value) ? value : 0;
}

void Q5800printoutDlg::CmOk()
{
    // The choices are stored for later but not applied; only CmCalculate touches the
    // configuration.
    StoreCheckStates();
    accept();
}

void Q5800printoutDlg::CmCancel()
{
    // Ticks changed since the last CmCalculate are dropped, while those it stored remain in the
    // globals.
    reject();
}

void Q5800printoutDlg::CmHelp()
{
    OpenWebSitePage("10_1/10_1_126_Q5800_settings.pdf");
}

void Q5800printoutDlg::CmBrowse()
{
    QString start;
    // The file dialog starts at the previous file if there is one, otherwise in the printout
    // folder, and in "files" under WorkDir when that folder is unset or gone.
    if (PrintoutFilePath.size() >= 2) {
        start = PrintoutFilePath;
    } else {
        start = PrintoutDataFolder;
        if (start.isEmpty() || !QDir(start).exists()) start = QDir(WorkDir).filePath("files");
        start += "/";
    }
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Open", start, "Q5800 printout files (*.txt);;All files (*.*)");
    // An empty name means the user cancelled, and the earlier file and its values stay.
    if (chosen.isEmpty()) return;
    PrintoutFilePath = chosen;
    PrintoutDataFolder = DirectoryOfPath(chosen);
    // While ready is 0 no refresh can run between the new path and the cleared loaded flag, when
    // old values would stand beside the new file's name.
    ready = 0;
    ui->edit_Q5800PT_Path->setText(PrintoutDataFolder);
    loaded = 0;
    ready = 1;
    fileSelected = 1;
    Refresh();
}

void Q5800printoutDlg::CmView()
{
    if (!fileSelected) return;
    // The path is made absolute in a copy, so the global keeps its own form. The window gets no
    // parent and therefore does not close with this dialog.
    QString path = PrintoutFilePath;
    MakeAbsolutePath(path, PrintoutDataFolder);
    (new TListWinFile(nullptr, path))->show();
}

void Q5800printoutDlg::CmLoad()
{
    if (!fileSelected) return;
    QString message;
    switch (ReadSeparatorPrintout(PrintoutFilePath, printout, &message)) {
    case PrintoutReadResult::NotOpened:
        // The dialog forgets the file, and nothing else changes.
        loaded = 0;
        fileSelected = 0;
        return;
    case PrintoutReadResult::Refused:
        // The values read before stay, and so does the state of the dialog.
        Gui().ShowMessage(MessageKind::Warning, message, QString());
        return;
    case PrintoutReadResult::Read:
        loaded = 1;
        break;
    }
    // Only a successful read arrives here, as the other two results return inside the switch.
    Refresh();
}

void Q5800printoutDlg::CmLoad_Q5800()
{
    emit sendCmFileOpenQ5800();
}

void Q5800printoutDlg::CmMapPlot()
{
    emit sendCmMatrixEnvelope();
}

void Q5800printoutDlg::CmMakeQuadScratch()
{
    emit sendCmSaveQuadFields();
}

void Q5800printoutDlg::EnPathChanged()
{
    // The field shows the printout folder; typing in it changes neither the
    // folder nor the chosen file.
}

void Q5800printoutDlg::CmCalculate()
{
    if (!loaded) return;
    // The order matters: the choices must be in the globals before the two apply calls take them
    // from there, and the multipoles are set after the main window has finished its refresh but
    // before it recalculates and renews the blocks.
    StoreCheckStates();
    ApplyPrintoutItems(printout, PrintoutApplyMask);
    emit sendCmRefresh();
    ApplyPrintoutMultipoles(PrintoutApplyMask, UseQuadFudgeFactors != 0, UseManualQuadFactor != 0,
                            ManualQuadFactor);
    emit sendCmEBlockRecalculate1();
    emit sendCmRenewBlocks();
    calculated = 1;
    // The label holds the first title since the last Refresh. The project title is set before the
    // save request so that it is in place when the main window saves.
    ProjectTitle = titleLabels[0]->text().left(ProjectTitleLength);
    Refresh();
    emit sendCmFileSaveAs();
    setFocus();
    activateWindow();
}
