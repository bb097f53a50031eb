/*
 * Lets the user pick a DOKA mass table and converts it to a wme mass excess file. A chosen path
 * goes into filePath, ReadMassTable scans it into counts, and RefreshControls shows those counts
 * and sets the buttons by fileLoaded. OK converts the file at filePath and saves the path in the
 * static rememberedPath, so the next dialog in the same run starts with that table. Code that
 * changes fileLoaded, filePath or counts has to call RefreshControls afterwards, or the labels and
 * buttons go stale.
 */
#include "app/mass_conv_wme.h"

#include "core/distributions/paths.h"
#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "ui_mass_conv_wme.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

QString mass_conv_wme::rememberedPath;

mass_conv_wme::mass_conv_wme(QWidget *parent) : QDialog(parent), form(new Ui::mass_conv_wme)
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // A remembered path counts as loaded before it is read, and the result of the read below does
    // not change that. Convert is the place that reports a table it could not use.
    fileLoaded = !rememberedPath.isEmpty();
    filePath = rememberedPath;
    nameLabel = form->label_BLOCK_CALIBRATION_NAME_S;
    dataLabel = form->label_BLOCK_CALIBRATION_ROW;
    commentLabel = form->label_INPUTRAYS_COMMENT_CELL;
    totalLabel = form->label_INPUTRAYS_TOTAL_CELL;
    viewButton = form->pB_BLOCK_CALIBRATION_VIEW_BUT;
    openButton = form->pB_BLOCK_CALIBRATION_OPEN_BUT;
    clearButton = form->pB_BLOCK_CALIBRATION_CLEAR_BUT;
    convertButton = form->pbOk;
    connect(form->pbOk, &QPushButton::clicked, this, &mass_conv_wme::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &mass_conv_wme::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &mass_conv_wme::CmHelp);
    connect(openButton, &QPushButton::clicked, this, &mass_conv_wme::CmOpen);
    connect(viewButton, &QPushButton::clicked, this, &mass_conv_wme::CmView);
    connect(clearButton, &QPushButton::clicked, this, &mass_conv_wme::CmNofile);
    if (fileLoaded) {
        // Resolved against ProjectFolder before the read, since ReadMassTable uses filePath as it
        // stands.
        MakeAbsolutePath(filePath, ProjectFolder);
        ReadMassTable();
    }
    RefreshControls();
}

mass_conv_wme::~mass_conv_wme()
{
    // The Ui object is no QObject, so Qt's parent ownership does not free it. The widgets it
    // points to are children of the dialog and go with it.
    delete form;
}

int mass_conv_wme::ReadMassTable()
{
    return ReadFacilityMassTable(filePath, counts);
}

void mass_conv_wme::RefreshControls()
{
    convertButton->setEnabled(fileLoaded);
    viewButton->setEnabled(fileLoaded);
    clearButton->setEnabled(fileLoaded);
    openButton->setEnabled(true);
    if (fileLoaded) {
        nameLabel->setText(FileNameOfPath(filePath, 1));
        dataLabel->setText(QString::number(counts.data));
        commentLabel->setText(QString::number(counts.comments));
        totalLabel->setText(QString::number(counts.total));
    } else {
        nameLabel->setText("--- absent ---");
        dataLabel->setText(" ");
        commentLabel->setText(" ");
        totalLabel->setText(" ");
    }
}

void mass_conv_wme::CmOpen()
{
    // An empty or one-character path has no usable folder, so browsing starts in ProjectFolder. If
    // the resulting folder no longer exists, the "files" folder under WorkDir is used.
    QString folder = filePath.size() < 2 ? ProjectFolder : DirectoryOfPath(filePath);
    if (!QDir(folder).exists()) folder = WorkDir + "files";
    const QString name = QFileDialog::getOpenFileName(
        this, "Open", folder,
        "DOKA mass table (*.dmass);;DOKA mass table (*.dat);;DOKA mass table (*.txt);;All files (*.*)");
    // Cancel gives an empty name and leaves the path, counts and flag as they were.
    if (!name.isEmpty()) {
        filePath = name;
        const int data = ReadMassTable();
        // One data line is enough to accept the table. With 0 or a negative result the new path is
        // kept, but Convert, View and Clear become disabled.
        fileLoaded = data > 0;
        // A file that is no mass table, or only partly one, is told.
        const QString file = FileNameOfPath(filePath, 1);
        if (data == 0)
            Gui().ShowMessage(MessageKind::Warning, "DOKA mass table",
                              QString("%1 holds no data line (Z, N, binding energy, proton and neutron pairing "
                                      "gaps): it is not a DOKA mass table.")
                                  .arg(file));
        else if (data > 0 && counts.damaged > 0)
            Gui().ShowMessage(MessageKind::Warning, "DOKA mass table",
                              QString("%1: %2 of its %3 lines are neither data (Z, N, binding energy, proton and "
                                      "neutron pairing gaps) nor comments, the first line %4; they are not used.")
                                  .arg(file)
                                  .arg(counts.damaged)
                                  .arg(counts.total)
                                  .arg(counts.firstDamaged));
    }
    RefreshControls();
}

void mass_conv_wme::CmView()
{
    MakeAbsolutePath(filePath, ProjectFolder);
    auto *window = new TListWinFile(nullptr, filePath);
    // The window has no parent to delete it, so this attribute is what frees it on closing.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void mass_conv_wme::CmNofile()
{
    // Only the flag is cleared. filePath stays, so the next Open still starts in that table's
    // folder.
    fileLoaded = false;
    RefreshControls();
}

void mass_conv_wme::CmHelp()
{
    Gui().OpenUrl(QUrl(WebAddress("MassTableService")));
}

void mass_conv_wme::CmOk()
{
    Convert();
    // Remembered whatever Convert reported, and the dialog is accepted in both cases.
    rememberedPath = filePath;
    accept();
}

void mass_conv_wme::CmCancel()
{
    reject();
}

// A remembered table that can no longer be read (or lost its data lines)
// writes nothing: an older ".wme" of that name is kept.
void mass_conv_wme::Convert()
{
    const QString output = MassExcessFileOf(filePath);
    const QString title = FileNameOfPath(output, 1);
    // Any result other than Written leads to the warning.
    if (ConvertFacilityMassTable(filePath, output) == MassConversion::Written)
        QMessageBox::information(
            this, title,
            "WAVO++ mass excess file (wme)\nhas been succussefully created\nfrom the DOKA mass table!");
    else
        QMessageBox::warning(
            this, title, "WAVO++ mass excess file (wme)\nhas NOT been created\nfrom the DOKA mass table!");
}
