// The degrader-profile dialogs that keep a tabulated profile of their own
// (the curved and the custom-shape dialogs): a working profile that the
// calculations fill and a current profile that OK hands to the wedge, kept
// inside the project or in an attached profile file, with loading, saving,
// viewing, erasing and commenting it, and the "Current profile" mode that
// exists while the mode box holds its fourth item.
#pragma once

#include "dialogs/matter/tprofile_base_dlg.h"
#include "optics/block_wedge.h"

#include <QString>

#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TProfileFileDlg : public TProfileBaseDlg
{
    Q_OBJECT

public:
    // custom: 0 curved profiles (".degra"), 1 custom shapes (".custom").
    TProfileFileDlg(QWidget *parent, BLOCK_Wedge_Dlg *wedgeDlg, int variant, int custom);
    ~TProfileFileDlg() override;

    static const char *const NoAttachedFile;

    // The chosen item of the mode box; 3 is "Current profile".
    int profileMode = 0;
    double profileX0 = 150; // mm from the start of the profile to the axis
    double profileL = 300;  // mm: the profile spans -X0 .. L - X0
    double profileAngle = -777; // mrad: the slope at the axis of the profile shown; -777 none
    int modeItemCount = 3;
    bool profileLoaded = false;
    std::unique_ptr<DegraderProfile> currentProfile;
    std::unique_ptr<DegraderProfile> workProfile;
    QString profileFile;

public slots:
    void ValidMode(int);
    void ValidMode();
    void ValidX0();
    void ValidL();
    void CmLoad();
    void CmSave();
    void CmSee();
    void CmErase();
    void CmComments();
    void CmRB_keep();
    void CmBrowseAttached();

protected:
    // The subclass's mode box, its "Inside WAVO++ file" button and its X0
    // and L edits ("edit_curved_X0", "edit_curved_L").
    virtual QComboBox *ModeBox() const = 0;
    virtual QRadioButton *InsideButton() const = 0;
    // The working profile normalized to the wedge's thickness, and its
    // length, lower bound and slope angle taken (false without a profile);
    // subclasses take the further numbers they show.
    virtual bool TakeProfileNumbers();
    // After the current profile was cleared.
    virtual void ProfileErased() {}

    bool Defined(const DegraderProfile *profile) const;
    // The part of ShowProfileMode the two dialogs share: the buttons of the
    // current profile and its files, the X0 and L edits (read-only, with the
    // current profile's numbers, in the mode "Current profile"), the angle of
    // the profile shown and, in place, where the current profile is kept.
    void ShowCurrentProfile(QLabel *place);
    void AddCurrentItem();
    // The mode "Current profile", added when missing, chosen.
    void ChooseCurrentProfile();
    QString ResolvedProfileFile() const;
    // Lines 0 and 1 of a profile plot: the wedge, the setting fragment and
    // its energy before the wedge by format ("%s", "%s", "%.2f"); the
    // degrader and the dispersion before it.
    void SetPlotInfoLines(TGraph *graph, const char *format) const;
    // Makes the working profile current: kept inside, or written to the
    // attached file after the save dialog (false when no file was chosen).
    bool KeepWorkingProfile();
    // OK's part: the current profile (none: the wedge's is removed) into
    // slot, the keep mode into internal and the attached file's name,
    // relative to the degrader folder, through setName.
    void HandToWedge(std::unique_ptr<DegraderProfile> &slot, int32_t &internal,
                     void (BLOCK_Wedge::*setName)(const char *));

    QLineEdit *edit_X0 = nullptr, *edit_L = nullptr;
    // The subclass form's buttons of the current profile and its files
    // ("pb_see", "pb_erase", "pb_comments", "pb_load", "pb_save", "pb_attached").
    QPushButton *pbSee = nullptr, *pbErase = nullptr, *pbComments = nullptr, *pbLoad = nullptr, *pbSave = nullptr,
                *pbAttached = nullptr;
    // Takes the edits and buttons above from a subclass's form, which names them alike.
    template <class Form> void TakeFileWidgets(const Form *f)
    {
        edit_X0 = f->edit_curved_X0;
        edit_L = f->edit_curved_L;
        pbSee = f->pb_see;
        pbErase = f->pb_erase;
        pbComments = f->pb_comments;
        pbLoad = f->pb_load;
        pbSave = f->pb_save;
        pbAttached = f->pb_attached;
    }

private:
    // The open (save: the save) file dialog in the degrader folder; a chosen
    // name becomes the profile file, none clears profileLoaded.
    QString AskProfileFile(bool save);
    int custom;
};
