/*
 * Keeps two tabulated degrader profiles for a dialog: a working one whose numbers are displayed
 * and a current one that can be loaded, saved, erased, commented and finally handed to the wedge.
 * Choosing the fourth mode copies the current profile into the working one, while
 * KeepWorkingProfile copies the other way. The handlers for the mode, X0 and L do nothing until
 * the inherited ready flag is set, then record the change and redraw through ShowProfileMode.
 * Whether the profile stays inside the project or in an attached file is decided by keepInside,
 * which also steers the buttons, the erasing and what the wedge receives.
 */
#include "dialogs/matter/tprofile_file_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/numerics/rich_text.h"
#include "core/state/globals.h"
#include "dialogs/comments_dlg.h"
#include "optics/block.h"
#include "plot/tgraph.h"
#include "widgets/list_windows.h"

#include "ui_tprofile_base_dlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

// Doubles as the text shown for the file and as the marker CmComments looks for before it writes
// to disk.
const char *const TProfileFileDlg::NoAttachedFile = "no attached file!";

namespace {

// The degrader folder, or the current folder when it does not exist.
QString StartFolder()
{
    return !DegraderFolder.isEmpty() && QDir(DegraderFolder).exists() ? DegraderFolder : QDir::currentPath();
}

} // namespace

// Both profiles are allocated here, so the methods dereference them without a null check; whether
// one holds any data is a separate question, answered by Defined.
TProfileFileDlg::TProfileFileDlg(QWidget *parent, BLOCK_Wedge_Dlg *record, int variantIn, int customIn)
    : TProfileBaseDlg(parent, record, variantIn), currentProfile(std::make_unique<DegraderProfile>(customIn)),
      workProfile(std::make_unique<DegraderProfile>(customIn)), profileFile(NoAttachedFile), custom(customIn)
{
}

TProfileFileDlg::~TProfileFileDlg() = default;

void TProfileFileDlg::ValidMode(int)
{
    ValidMode();
}

void TProfileFileDlg::ValidMode()
{
    if (!ready) return;
    // An empty selection gives index -1, which is taken as mode 0.
    profileMode = std::max(0, ModeBox()->currentIndex());
    // Copying means that later work on the working profile goes through its own object; the
    // current one is replaced only by an explicit step such as KeepWorkingProfile.
    if (profileMode == 3) workProfile->Assign(*currentProfile);
    changed = true;
    ShowProfileMode();
}

void TProfileFileDlg::ValidX0()
{
    if (!ready) return;
    EditNumber(edit_X0, -1000, 1000, profileX0);
    changed = true;
    ShowProfileMode();
}

void TProfileFileDlg::ValidL()
{
    if (!ready) return;
    // With X0 = 150 and L = 300 the profile runs from -150 to 150 mm; raising L to 400 moves only
    // the far end, to 250 mm.
    EditNumber(edit_L, 0, 1000, profileL);
    changed = true;
    ShowProfileMode();
}

bool TProfileFileDlg::Defined(const DegraderProfile *profile) const
{
    return profile && profile->Height && profile->Thickness && profile->Tangent;
}

// Rescales the working profile before reading its numbers, with thickness 0 when the wedge has no
// material. Without a defined profile it returns false and leaves the earlier numbers standing.
bool TProfileFileDlg::TakeProfileNumbers()
{
    if (!Defined(workProfile.get())) return false;
    workProfile->ScaleToThickness(wedge->material ? wedge->material->Thickness(2) : 0);
    profileL = workProfile->Width;
    profileX0 = workProfile->LowerBound;
    profileAngle = workProfile->SlopeAngle;
    return true;
}

void TProfileFileDlg::ShowCurrentProfile(QLabel *place)
{
    const bool current = Defined(currentProfile.get());
    for (QPushButton *b : {pbSee, pbErase, pbComments}) b->setEnabled(current);
    pbLoad->setEnabled(keepInside);
    pbSave->setEnabled(keepInside && current);
    pbAttached->setEnabled(!keepInside);
    edit_X0->setReadOnly(profileMode == 3);
    edit_L->setReadOnly(profileMode == 3);
    if (profileMode == 3) {
        const bool wasReady = ready;
        // With ready off, ValidX0 and ValidL return at once if setText triggers them. Otherwise
        // they would read back values rounded to four decimals, mark the dialog as changed and
        // call ShowProfileMode again from inside the display update.
        ready = false;
        TakeProfileNumbers();
        edit_X0->setText(numberZero(profileX0, 'f', 4));
        edit_L->setText(numberZero(profileL, 'f', 4));
        ready = wasReady;
    }
    // The value -777 stands for "no angle" and is shown as a blank.
    base->label_angle_Curr->setText(profileAngle == -777 ? QString(" ") : numberZero(profileAngle, 'f', 4));
    if (keepInside)
        place->setText(current ? "= internal profile =" : "no current profile!");
    else
        place->setText(FileNameOfPath(profileFile, 1));
}

void TProfileFileDlg::AddCurrentItem()
{
    // The item must land at index 3, the number the mode tests compare with, so it is added once
    // and only behind the three fixed items.
    if (modeItemCount == 4) return;
    const QSignalBlocker quiet(ModeBox());
    ModeBox()->addItem("Current profile");
    modeItemCount = 4;
}

void TProfileFileDlg::ChooseCurrentProfile()
{
    AddCurrentItem();
    {
        const QSignalBlocker quiet(ModeBox());
        ModeBox()->setCurrentIndex(3);
    }
    // The box was changed with its signals blocked, so the mode is applied here by one direct
    // call. This also covers the case where item 3 was already chosen and the box would have
    // signalled nothing, though the current profile is new.
    if (ready) ValidMode();
}

void TProfileFileDlg::SetPlotInfoLines(TGraph *graph, const char *format) const
{
    graph->SetInfoLineText(QString::asprintf(format, wedge->name,
                                             SettingFragment ? SettingFragment->GetName(1) : "",
                                             wedgeDlg->energyBefore),
                           0);
    graph->SetInfoLineText(
        QString("Degrader: %1;  &nbsp;    Dispersion: %2 mm/%")
            .arg(base->label_curved_thickness->text(),
                 QString::asprintf("%.2f", wedge->DispersionBefore(wedge->Plane == 1 ? 1 : 0))),
        1);
}

QString TProfileFileDlg::ResolvedProfileFile() const
{
    // Works on a copy, so profileFile keeps its relative form.
    QString path = profileFile;
    MakeAbsolutePath(path, DegraderFolder);
    return path;
}

QString TProfileFileDlg::AskProfileFile(bool save)
{
    const char *filter =
        custom ? "Custom profile (*.custom);;All files (*.*)" : "Curved profile (*.degra);;All files (*.*)";
    const QString name = save ? QFileDialog::getSaveFileName(this, "Save", StartFolder(), filter)
                              : QFileDialog::getOpenFileName(this, "Open", StartFolder(), filter);
    // A cancelled Save clears the flag as a cancelled Open does: "Make it as
    // Current" in the attached mode would otherwise go on and overwrite the
    // attached file the user just declined to write (test
    // MakeCurrentInTheAttachedModeWritesOnlyTheChosenFile).
    if (name.isEmpty())
        profileLoaded = false;
    else
        profileFile = name;
    return name;
}

void TProfileFileDlg::CmLoad()
{
    const QString name = AskProfileFile(false);
    if (name.isEmpty()) return;
    // Reads into a separate object that replaces the current profile only on code 1; a failed read
    // never leaves a half-filled current profile.
    auto read = std::make_unique<DegraderProfile>(custom);
    const int code = read->Read(name);
    if (code == 1) {
        profileLoaded = true;
        currentProfile = std::move(read);
        currentProfile->ScaleToThickness(wedge->material ? wedge->material->Thickness(2) : 0);
        // TakeProfileNumbers reads the working profile, so the copy has to come first.
        workProfile->Assign(*currentProfile);
        TakeProfileNumbers();
        ChooseCurrentProfile();
    } else if (code < -2) {
        Gui().ShowTitledMessage(
            MessageKind::Critical, QString("Error=%1").arg(code),
            "Please send this error value\nand attach the degrader file\nto WAVO developers.", this);
        CmErase();
    }
}

void TProfileFileDlg::CmSave()
{
    const QString name = AskProfileFile(true);
    if (name.isEmpty()) return;
    // The file named here holds the profile from now on: without the flag
    // "Make it as Current" in the attached mode would drop the working
    // profile whenever no file had been loaded in this dialog, though the
    // user chose where to keep it (same test).
    profileLoaded = true;
    currentProfile->Write(name);
}

void TProfileFileDlg::CmSee()
{
    const QString text = StripHtmlTags(currentProfile->ToText());
    auto *window = new TListWinString(nullptr, "Current degrader profile", &text, 0);
    // A parentless window has no owner that would free it: each look would leak one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

// Removes the profile and the mode that depends on it. In the attached mode the file name is
// forgotten too, but the file on disk is not touched.
void TProfileFileDlg::CmErase()
{
    currentProfile->Clear();
    ProfileErased();
    if (!keepInside) profileFile = NoAttachedFile;
    if (modeItemCount == 4) {
        // Must be read before the item goes, because the box's index changes with the removal.
        const bool wasChosen = ModeBox()->currentIndex() == 3;
        {
            const QSignalBlocker quiet(ModeBox());
            if (wasChosen) ModeBox()->setCurrentIndex(0);
            ModeBox()->removeItem(3);
        }
        modeItemCount = 3;
        if (wasChosen && ready) {
            // ValidMode takes over mode 0 and redraws by itself, hence the return before the
            // second ShowProfileMode.
            ValidMode();
            return;
        }
    }
    ShowProfileMode();
}

void TProfileFileDlg::CmComments()
{
    const char *line = currentProfile->HeaderLine(6);
    if (!line) return;
    QString text = QString::fromUtf8(line);
    auto *dialog = new TCommentsDlg(nullptr, &text);
    const int result = dialog->exec();
    delete dialog; // a parentless dialog has no owner that would free it: deleting it here avoids a leak
    if (result != 1) return;
    currentProfile->StoreHeaderLine(6, text.toUtf8().constData());
    // In the attached mode an edited comment goes to the file at once, without waiting for OK; in
    // the inside mode it stays in memory.
    if (!keepInside && !profileFile.contains(NoAttachedFile, Qt::CaseInsensitive))
        currentProfile->Write(ResolvedProfileFile());
}

void TProfileFileDlg::CmRB_keep()
{
    if (!ready) return;
    keepInside = InsideButton()->isChecked();
    // Switching to inside starts with no profile; switching to attached asks for a file, and a
    // cancelled choice also ends in CmErase.
    if (keepInside)
        CmErase();
    else
        CmBrowseAttached();
}

void TProfileFileDlg::CmBrowseAttached()
{
    CmLoad();
    if (!profileLoaded) CmErase();
}

bool TProfileFileDlg::KeepWorkingProfile()
{
    if (keepInside) {
        currentProfile->Assign(*workProfile);
    } else {
        // CmSave asks for the name and writes the profile that is still current; the same file is
        // written again below, once the working profile has replaced it. A cancelled dialog leaves
        // the current profile as it was.
        CmSave();
        if (!profileLoaded) return false;
        currentProfile->Assign(*workProfile);
        currentProfile->Write(ResolvedProfileFile());
        StripBaseDirectory(profileFile, DegraderFolder);
    }
    ChooseCurrentProfile();
    return true;
}

// The setter comes in as a member pointer, so each dialog can direct the name to its own field of
// the wedge.
void TProfileFileDlg::HandToWedge(std::unique_ptr<DegraderProfile> &slot, int32_t &internal,
                                  void (BLOCK_Wedge::*setName)(const char *))
{
    if (Defined(currentProfile.get())) {
        if (!slot) slot = std::make_unique<DegraderProfile>(custom);
        slot->Assign(*currentProfile);
    } else {
        slot.reset();
    }
    internal = keepInside ? 1 : 0;
    if (keepInside) {
        (wedge->*setName)(nullptr);
    } else {
        QString relative = profileFile;
        StripBaseDirectory(relative, DegraderFolder);
        (wedge->*setName)(relative.toLocal8Bit().constData());
    }
}
