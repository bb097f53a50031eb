/*
 * Lets the user manage the list of user cross sections that the whole program shares through
 * UserCrossSections: name a file, load, save, view or plot it, and copy the current calculation's
 * results into the list. The buttons work on that shared list directly, so what they do takes
 * effect before OK is pressed. Handlers that alter the list set the changed flag, and both OK and
 * Cancel then tell the main window to clear its calculations. RefreshControls reads the list again
 * after such a step and decides which buttons can be used. The reaction mechanism in the options
 * picks the calculation to copy and the rows that are counted for it.
 */
#include "app/cs_file_dlg.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/paths.h"
#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/comments_dlg.h"
#include "dialogs/nucleus/tcs_dlg.h"
#include "evaporation/csev_dialogs.h"
#include "files/option_file.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/cascade_conditions.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_cs.h"
#include "reactions/production_cs.h"
#include "ui_cs_file_dlg.h"
#include "widgets/get_main_window.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include <QFileDialog>
#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QUrl>

namespace {

// The option-file group "CSfile" that keeps the list's four settings.
constexpr unsigned CSfileGroup = 18;

// The number returned here selects the stored calculation and also tags the rows copied from it,
// so both uses must read the same value. OptionsRecord has to exist.
int CurrentMechanism()
{
    return OptionsRecord->Reaction;
}

// The text cut to at most limit bytes of UTF-8 without splitting a character.
QByteArray CutUtf8(const QString &text, int limit)
{
    QString cut = text;
    // The size is measured again after each cut because a character takes one to four bytes. With
    // limit 5, "ab" plus an emoji is 6 bytes: the low surrogate goes first, then the high one left
    // at the end, and 2 bytes remain.
    while (cut.toUtf8().size() > limit) {
        cut.chop(1);
        if (!cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate()) cut.chop(1);
    }
    return cut.toUtf8();
}

// The stored fission calculation of mechanism m (2..6) and the record of the
// settings it was made with; null when there is none.
FissionCS *FissionTable(int m)
{
    switch (m) {
    case 2: return FusionFissionTable;
    case 3: return CoulombFissionTable;
    case 4:
    case 5:
    // Mechanisms 4, 5 and 6 use entries 0, 1 and 2.
    case 6: return AbrasionFissionTables[m - 4];
    default: return nullptr;
    }
}

// Must map m exactly as FissionTable does, since CalculationToCopy pairs a table with its record
// by the same number.
FissionCompare *FissionConditions(int m)
{
    switch (m) {
    case 2: return FusionFissionConditions;
    case 3: return CoulombFissionConditions;
    case 4:
    case 5:
    case 6: return AbrasionFissionConditions[m - 4];
    default: return nullptr;
    }
}

// A fission table that holds fragments with a positive cross section.
bool FissionTableFilled(const FissionCS *table)
{
    return table && table->calculated && table->primaryCount > 0;
}

} // namespace

TCSfileDlg::TCSfileDlg(QWidget *parent) : QDialog(parent), form(new Ui::TCSfileDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    // Short names for widgets that belong to the dialog; nothing here has to be freed separately.
    loadButton = form->pB_OPT_LOAD_CSFILE;
    viewButton = form->pB_OPT_VIEW_FILE;
    saveButton = form->pB_OPTION_SAVE;
    removeButton = form->pB_OPT_REMOVE_CS;
    plotButton = form->pB_OPT_PLOT_CS;
    copyButton = form->pB_OPT_COPY_CS_TO_MEMORY;
    fileLabel = form->label_OPTIONS_START;
    countLabel = form->label_OPTIONS_NUMBER_CS;
    totalLabel = form->label_OPTIONS_NUMBER_CS_TOTAL;
    appendRadio = form->rB_OPT_CS_APPEND;
    overwriteRadio = form->rB_OPT_CS_OVERWRITE;
    attachedRadio = form->rB_OPT_ATTACH;
    insideRadio = form->rB_OPT_CS_TO_WAVO;
    defaultBox = form->cbDefault;
    showBox = form->cB_OPT_SHOW_CS_IN_CSPLOT;
    chi2Box = form->cB_OPT_CHI2;

    connect(form->pbOk, &QPushButton::clicked, this, &TCSfileDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TCSfileDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TCSfileDlg::CmHelp);
    connect(form->pB_OPTION_BROWSE, &QPushButton::clicked, this, &TCSfileDlg::CmBrowse);
    connect(copyButton, &QPushButton::clicked, this, &TCSfileDlg::CmCopyToMemory);
    connect(loadButton, &QPushButton::clicked, this, &TCSfileDlg::CmLoad);
    connect(saveButton, &QPushButton::clicked, this, &TCSfileDlg::CmSave);
    connect(viewButton, &QPushButton::clicked, this, &TCSfileDlg::CmView);
    connect(removeButton, &QPushButton::clicked, this, &TCSfileDlg::CmRemove);
    connect(plotButton, &QPushButton::clicked, this, &TCSfileDlg::CmPlot);
    connect(form->pbClear, &QPushButton::clicked, this, &TCSfileDlg::CmClearFilename);
    connect(form->pB_OPT_CS_DIALOG, &QPushButton::clicked, this, &TCSfileDlg::CmCSdialog);
    // The clicked signal comes from the user and not from setChecked, so filling in the controls
    // below does not write back to the list. One slot serves all six because it reads the whole
    // group at once.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(appendRadio),
                               static_cast<QAbstractButton *>(overwriteRadio),
                               static_cast<QAbstractButton *>(attachedRadio),
                               static_cast<QAbstractButton *>(insideRadio),
                               static_cast<QAbstractButton *>(showBox), static_cast<QAbstractButton *>(chi2Box)})
        connect(b, &QAbstractButton::clicked, this, &TCSfileDlg::CmCheckAlls);
    // The slots are looked up by name at run time, so renaming one in the main window still
    // compiles but breaks the link. Without a main window the two signals reach nobody.
    if (QMainWindow *main = GetMainWindow()) {
        connect(this, SIGNAL(sendClearCalculation()), main, SLOT(ClearCalculation()));
        connect(this, SIGNAL(sendClearCalculationReaction()), main, SLOT(ClearCalculationReaction()));
    }

    comment = " ";
    CrossSectionList *list = UserCrossSections;
    if (list->fileName) {
        fileNamed = true;
        filePath = QString::fromLocal8Bit(list->FilePath(true));
    } else {
        // With no file named yet, the path is just the folder, so that Browse and Save start
        // there.
        filePath = CrossSectionsFolder + "/";
    }
    savePath = filePath;

    appendRadio->setChecked(list->AppendOverwrite == 0);
    overwriteRadio->setChecked(list->AppendOverwrite == 1);
    attachedRadio->setChecked(list->AttachedInside == 0);
    insideRadio->setChecked(list->AttachedInside == 1);
    showBox->setChecked(list->ShowCSinPlot == 1);
    chi2Box->setChecked(list->Chi2 == 1);
    // Kept for CmCancel, because CmCheckAlls writes each click straight into the list.
    savedAppendOverwrite = list->AppendOverwrite;
    savedAttachedInside = list->AttachedInside;
    savedShowCSinPlot = list->ShowCSinPlot;
    savedChi2 = list->Chi2;
    defaultBox->setChecked(false);

    // Has to come before the call below, which returns at once while the dialog is not ready.
    ready = true;
    RefreshControls();
}

TCSfileDlg::~TCSfileDlg()
{
    delete form;
}

// The list resolves its file name against the program's root folder: a file
// inside it is named relative to it, any other by its full path, so that the
// name the list keeps (and a project stores) finds the file again.
void TCSfileDlg::NameListFile(const QString &path)
{
    QString name = path;
    // Works on a copy, so the caller's path keeps its form.
    MakeRelativePath(name, RootFolder);
    UserCrossSections->SetFileName(name.toLocal8Bit().constData(), nullptr);
}

// Tells whether mechanism m has a result worth copying: it must exist, hold something, and have
// been made with settings that still apply. A mechanism outside 0 to 6 finds no table and gives
// false.
bool TCSfileDlg::CalculationToCopy(int m)
{
    if (m == 0 || m == 1) {
        const EvaporationCascade *cascade = m == 0 ? FragmentationCascade : FusionResidueCascade;
        CalcConditions *conditions = m == 0 ? FragmentationConditions : FusionResidueConditions;
        return cascade && conditions && conditions->IsUnchanged(false) && cascade->ProcessedCount >= 1;
    }
    FissionCS *table = FissionTable(m);
    FissionCompare *conditions = FissionConditions(m);
    if (!table || !conditions || !FissionTableFilled(table)) return false;
    // An abrasion-fission class is checked against its nucleus in the
    // current settings, the other mechanisms against the table's own.
    const AF_FissileNucleus *nucleus = &table->Fissile();
    // The index stays within 0 to 2, as FissionTable has already returned null for m above 6. For
    // m = 5 it is classNucleus[1]; if that is null, the table's own nucleus is kept.
    if (m >= 4 && AbrasionFission && AbrasionFission->classNucleus[m - 4])
        nucleus = AbrasionFission->classNucleus[m - 4];
    return conditions->IsUnchanged(nucleus, false);
}

// Brings buttons and counters in line with the list; call it after any change to the list or to
// fileNamed. Count takes -1 for all mechanisms. With 12 rows of which none belongs to the current
// mechanism, Save and Remove are enabled but Plot is not.
void TCSfileDlg::RefreshControls()
{
    if (!ready) return;
    const int m = CurrentMechanism();
    copyButton->setEnabled(CalculationToCopy(m));
    const int forMechanism = UserCrossSections->Count(m, 0);
    const int total = UserCrossSections->Count(-1, 0);
    countLabel->setText(QString::number(forMechanism));
    totalLabel->setText(QString::number(total));
    removeButton->setEnabled(total > 0);
    saveButton->setEnabled(total > 0);
    plotButton->setEnabled(forMechanism > 0);
    loadButton->setEnabled(fileNamed);
    viewButton->setEnabled(fileNamed);
    fileLabel->setText(fileNamed ? FileNameOfPath(filePath, 1) : QString("--no file --"));
}

void TCSfileDlg::CmBrowse()
{
    // filePath may have been shortened for display, so the full path is rebuilt before the file
    // dialog uses it.
    MakeAbsolutePath(filePath, CrossSectionsFolder);
    const QString name = QFileDialog::getOpenFileName(
        this, "Open", filePath,
        "CS files (*.cs*);;Reduced CS with SecondReact (*.cs2);;PACE4's CS files (*.cs4);;All files (*.*)");
    if (name.isEmpty()) return;
    // Browsing only names the file; its rows are read by CmLoad. filePath is then shortened
    // against the cross-section folder, while NameListFile needs the full name because it works
    // from the root folder.
    filePath = savePath = name;
    StripBaseDirectory(filePath, CrossSectionsFolder);
    NameListFile(name);
    fileNamed = true;
    RefreshControls();
}

void TCSfileDlg::CmLoad()
{
    CrossSectionList *list = UserCrossSections;
    int taken = 0;
    // A result of -2 means the file is absent and a positive one that it was opened; taken
    // receives the number of rows accepted.
    const int result = list->Load(1, &taken);
    QString shown = QString::fromLocal8Bit(list->FilePath(true));
    StripBaseDirectory(shown, CrossSectionsFolder);
    if (result == -2) {
        QMessageBox::warning(this, "File is absent!", shown, QMessageBox::Ok);
    } else {
        // The file's comment becomes the text offered at the next save.
        if (list->comment) comment = CutUtf8(QString::fromUtf8(list->comment), CommentCapacity);
        // A file that opens but holds no readable row still counts as loaded,
        // but it is said: without a word such a file (empty, or not a
        // cross-section file at all) would look like one loaded whole.
        if (result > 0 && taken == 0)
            QMessageBox::warning(this, "Nothing loaded",
                                 QString("%1\nholds no cross section that could be read.").arg(shown),
                                 QMessageBox::Ok);
    }
    changed = true;
    // After a failed load, Load and View stay disabled until Browse names a file again.
    fileNamed = result > 0;
    RefreshControls();
}

void TCSfileDlg::CmSave()
{
    CrossSectionList *list = UserCrossSections;
    MakeAbsolutePath(savePath, CrossSectionsFolder);
    const QString name = QFileDialog::getSaveFileName(this, "Save As", savePath, "CS files (*.cs);;All files (*.*)");
    if (name.isEmpty()) return;

    // Cancelling either the file dialog or the comment dialog leaves before anything is written,
    // and the earlier comment is kept.
    QString text = QString::fromUtf8(comment);
    auto *comments = new TCommentsDlg(nullptr, &text);
    const int accepted = comments->exec();
    delete comments;
    if (accepted != QDialog::Accepted) return;
    comment = CutUtf8(text, CommentCapacity);

    // Only the save path follows the new name; filePath does not, so View still shows the file
    // named before.
    savePath = name;
    StripBaseDirectory(savePath, CrossSectionsFolder);
    if (list->Save(name.toLocal8Bit().constData(), comment.constData()) == -2)
        QMessageBox::information(this, "error: open file", FileNameOfPath(name, 1), QMessageBox::Ok);
}

void TCSfileDlg::CmView()
{
    // A copy is made absolute, so filePath keeps its short form.
    QString path = filePath;
    MakeAbsolutePath(path, CrossSectionsFolder);
    auto *window = new TListWinFile(nullptr, path);
    window->exec();
    delete window;
}

void TCSfileDlg::CmClearFilename()
{
    // Drops the name without clearing the rows in memory. filePath is kept, so the next Browse
    // starts from the same place.
    UserCrossSections->SetFileName(nullptr, nullptr);
    fileNamed = false;
    RefreshControls();
}

void TCSfileDlg::CmCSdialog()
{
    const int before = UserCrossSections->Count(-1, 0);
    auto *dialog = new TCSDlg(nullptr, CurrentFragment);
    dialog->exec();
    delete dialog;
    const int after = UserCrossSections->Count(-1, 0);
    if (after != before) changed = true;
    RefreshControls();
}

void TCSfileDlg::CmRemove()
{
    CrossSectionList *list = UserCrossSections;
    // Tested before Clear empties the list; removing from an empty list does not by itself cause
    // calculations to be cleared.
    if (list->count > 0) changed = true;
    list->Clear();
    RefreshControls();
}

// Adds the results to the list under mechanism m, so that RefreshControls then counts them for it.
// The checks here cover only missing or empty results; whether the settings still match is decided
// earlier, when CalculationToCopy enables the button.
void TCSfileDlg::CmCopyToMemory()
{
    CrossSectionList *list = UserCrossSections;
    const int m = CurrentMechanism();
    if (m == 0 || m == 1) {
        const EvaporationCascade *cascade = m == 0 ? FragmentationCascade : FusionResidueCascade;
        if (!cascade) return;
        // Entries beyond the list's capacity are dropped (Set refuses them).
        for (const AbraAbla *node = cascade->Head; node; node = node->Next)
            list->Set(Celement(node->Z, node->N), node->CSrest, 0, m);
    } else if (m >= 2 && m <= 6) {
        FissionCS *table = FissionTable(m);
        if (!FissionTableFilled(table)) return;
        const int Zbeam = Projectile->Z;
        const int Nbeam = Projectile->N;
        // Both loops start at 2 and stop two short of the beam's numbers. For a beam with Z = 92
        // and N = 146 they cover Z from 2 to 90 and N from 2 to 144.
        for (int N = 2; N < Nbeam - 1; ++N)
            for (int Z = 2; Z < Zbeam - 1; ++Z) {
                const double cs = table->FragmentCS(Z, N, false);
                // Nuclei without a positive cross section are left out, so they take no room in
                // the list.
                if (cs > 0) list->Set(Celement(Z, N), cs, 0, m);
            }
    }
    changed = true;
    RefreshControls();
}

void TCSfileDlg::CmPlot()
{
    PlotCrossSectionFile(this, nullptr, 1, 0);
}

void TCSfileDlg::CmCheckAlls()
{
    if (!ready) return;
    CrossSectionList &list = *UserCrossSections;
    list.AppendOverwrite = appendRadio->isChecked() ? 0 : 1;
    list.AttachedInside = attachedRadio->isChecked() ? 0 : 1;
    list.ShowCSinPlot = showBox->isChecked() ? 1 : 0;
    // Chi2 is the one setting here that marks a change, and it must be compared before it is
    // overwritten. Switching it on and back off leaves the mark set.
    const int chi2 = chi2Box->isChecked() ? 1 : 0;
    if (chi2 != list.Chi2) changed = true;
    list.Chi2 = chi2;
}

void TCSfileDlg::CmOk()
{
    // The four settings are already in the list, so what remains is to announce the change and, if
    // the default box is ticked, to mark their option-file group.
    if (changed) {
        emit sendClearCalculation();
        emit sendClearCalculationReaction();
    }
    if (defaultBox->isChecked()) MarkOptionsChanged(CSfileGroup);
    accept();
}

// Puts back the four settings only. Rows loaded, copied or removed meanwhile stay as they are,
// which is why the calculations must be cleared here too when something changed.
void TCSfileDlg::CmCancel()
{
    CrossSectionList *list = UserCrossSections;
    list->AppendOverwrite = savedAppendOverwrite;
    list->AttachedInside = savedAttachedInside;
    list->ShowCSinPlot = savedShowCSinPlot;
    list->Chi2 = savedChi2;
    if (changed) {
        emit sendClearCalculation();
        emit sendClearCalculationReaction();
    }
    reject();
}

void TCSfileDlg::CmHelp()
{
    Gui().OpenUrl(QUrl(WebAddress("SiteBase") + "7_5/wavo++_7_5.pdf#page=116"));
}
