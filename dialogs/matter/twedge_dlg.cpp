/*
 * Edits a wedge block inside the material editor: ThickDlg handles the material, and this class
 * adds the slit edges, the thickness profile and the check that the setting fragment gets through.
 * Changes of thickness, profile or angle meet in ThicknessChanged, which refreshes the controls,
 * the active profile, the numbers and the warning together. Since edits go straight into the
 * block, the constructor keeps the old values and CmCancel writes them back. The flags ready and
 * wedgeReady hold the handlers off while the code fills the fields.
 */
#include "dialogs/matter/twedge_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "dialogs/matter/tprofile_base_dlg.h"
#include "dialogs/matter/tprofile_curved_dlg.h"
#include "dialogs/matter/tprofile_custom_dlg.h"
#include "dialogs/matter/tprofile_wedge_dlg.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/matrix.h"
#include "views/main_window_link.h"

#include "ui_thick_dlg.h"
#include "ui_twedge_dlg.h"

#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalMapper>

#include <cmath>
#include <memory>

namespace {

// The cast is unchecked, so the block handed to the editor must really be a BLOCK_Wedge.
BLOCK_Wedge *AsWedge(BLOCK *block)
{
    return static_cast<BLOCK_Wedge *>(block);
}

// A null block or a null name gives an empty string, so the result can be dereferenced, as the
// window title code does.
const char *NameOf(const BLOCK *block)
{
    return block && block->name ? block->name : "";
}

// The (6,6) element of the wedge's own first-order map; 1 without one.
double Element66(const BLOCK_Wedge *w)
{
    return w->Maps.Own.Elements ? w->Maps.Own.Elements[5][5] : 1.0;
}

// Does nothing when the wedge has no matrix of its own, the same case in which Element66 answers
// 1.
void SetElement66(BLOCK_Wedge *w, double value)
{
    if (w->Maps.Own.Elements) w->Maps.Own.Elements[5][5] = value;
}

} // namespace

TWedgeDlg::TWedgeDlg(QWidget *, BLOCK *edited)
    : ThickDlg(nullptr, edited->material, NameOf(edited), WedgeBlock, 0), BLOCK_Wedge_Dlg(AsWedge(edited)),
      wedge(AsWedge(edited)), wedgeForm(new Ui::TWedgeDlg), mapper(new QSignalMapper(this))
{
    titleWindow = this;
    block = calibrationBlock = edited;
    ready = false;
    wedgeReady = false;
    wedgeForm->setupUi(this);
    // This form's by-name connection reached the material editor's two
    // by-name slots as well, which the material editor connects itself: the
    // by-name connections go, the material editor's own stay.
    disconnect(form->lineEdit_DENSITY, SIGNAL(textChanged(QString)), this,
               SLOT(on_lineEdit_DENSITY_textChanged(QString)));
    disconnect(form->lineEdit_ANGLE, SIGNAL(textChanged(QString)), this, SLOT(on_lineEdit_ANGLE_textChanged(QString)));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    KeepFormOver(wedgeForm->widget_target);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // An unnamed wedge still gets a title: with an empty one the window's
    // title bar would not say which block it edits.
    setWindowTitle(*NameOf(edited) ? QString::fromLocal8Bit(NameOf(edited)) : QString("Wedge"));
    // The queued connection delays the clearing until control is back in an event loop, so it does
    // not run in the middle of CmOk.
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()), Qt::QueuedConnection);

    // Clearing this bit switches from the thickness along the tilted path to the plain one: unit 3
    // becomes 1, unit 6 becomes 4.
    material->SetUnit(material->Unit() & ~2);
    ShowMaterial();
    // Set once more after ShowMaterial, so the fields below are filled with the handlers off
    // whatever that call did to the flag.
    ready = false;

    profileUndefined = true;
    thicknessSignOk = true;
    angleTyped = stopsInWedge = slitWiderThanProfile = false;

    wedgeForm->ledit_PROFILE_ST_U->setValidator(new QDoubleValidator(-1000, 1000, 4, wedgeForm->ledit_PROFILE_ST_U));
    wedgeForm->ledit_AWEDGE_EL66->setValidator(new QDoubleValidator(-50, 50, 4, wedgeForm->ledit_AWEDGE_EL66));

    // These must be read before a handler can write to the wedge, because CmCancel restores the
    // block from them.
    savedWedgeAngle = wedge->WedgeAngleValue;
    savedProfileMode = wedge->ProfileMode;
    QRadioButton *buttons[4] = {wedgeForm->rB_Profile_Wedge, wedgeForm->rB_Profile_H, wedgeForm->rB_Profile_Curved,
                                wedgeForm->rB_Profile_Custom};
    // The index k given to the mapper is also the ProfileMode value: 0 constant slope, 1
    // homogeneous, 2 curved, 3 custom. Reordering the array would change the mode that a click
    // stores.
    for (int k = 0; k < 4; ++k) {
        profileButtons[k] = buttons[k];
        connect(buttons[k], &QRadioButton::clicked, mapper, QOverload<>::of(&QSignalMapper::map));
        mapper->setMapping(buttons[k], k);
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &TWedgeDlg::cmRBprofile);
    // A stored mode outside 0 to 3 leaves the four buttons unchecked instead of reading past the
    // array.
    if (savedProfileMode >= 0 && savedProfileMode < 4) profileButtons[savedProfileMode]->setChecked(true);

    if (wedge->ProfileFileName) savedCurvedFile = QString::fromLocal8Bit(wedge->ProfileFileName);
    if (wedge->CustomFileName) savedCustomFile = QString::fromLocal8Bit(wedge->CustomFileName);
    wedgeForm->pB_WedgeCalculateFromBrho->setEnabled(prevSelecting && nextSelecting);

    // The text is set before the signal is connected, so this first filling does not pass through
    // CmWedgeAngle.
    wedgeForm->ledit_PROFILE_ST_U->setText(numberZero(wedge->WedgeAngle(), 'f', 4));
    connect(wedgeForm->ledit_PROFILE_ST_U, &QLineEdit::textChanged, this, &TWedgeDlg::CmWedgeAngle);
    savedElement66 = Element66(wedge);
    wedgeForm->ledit_AWEDGE_EL66->setText(numberZero(savedElement66, 'f', 3));

    ShowSlits();
    // ThicknessChanged returns while wedgeReady is false, so the flags go up first and the
    // explicit call then does the first full refresh. The mode is copied before it because the
    // refresh writes profileMode into the wedge.
    ready = wedgeReady = true;
    profileMode = savedProfileMode;
    ThicknessChanged();
}

TWedgeDlg::~TWedgeDlg()
{
    delete wedgeForm;
}

void TWedgeDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The material editor's panel is not laid out by this form, so it has to follow the
    // placeholder on each resize.
    container->setGeometry(wedgeForm->widget_target->geometry());
}

void TWedgeDlg::ShowSlits()
{
    CalcLimits();
    // A limit of exactly -1000 or 1000 marks a side without a slit; ShowEdgeThicknesses tests the
    // same two values.
    wedgeForm->label_Wedge_XMIN->setText(slitLow == -1000 ? QString("infinity")
                                                          : ShortNumber(slitLow, "%+.2f"));
    wedgeForm->label_Wedge_XMAX->setText(slitHigh == 1000 ? QString("infinity")
                                                          : ShortNumber(slitHigh, "%+.2f"));
}

// Brings the whole panel in line with the material thickness and the chosen profile. It is called
// after a change of profile, angle or thickness, and does nothing until the constructor has
// finished filling the form.
void TWedgeDlg::ThicknessChanged()
{
    if (!wedgeReady) return;
    const double T = material->Thickness(3);
    const bool thick = T > 0;
    // Without a positive thickness the profile controls are locked, but the chosen mode is kept
    // and still written to the wedge.
    for (QRadioButton *b : profileButtons) b->setEnabled(thick);
    wedgeForm->ledit_PROFILE_ST_U->setReadOnly(!(thick && profileMode == 0));
    wedgeForm->pB_wedgeCalc->setEnabled(thick && profileMode == 0);
    wedgeForm->pB_curvedCalc->setEnabled(thick && profileMode == 2);
    wedgeForm->pB_customCalc->setEnabled(thick && profileMode == 3);
    wedge->ProfileMode = profileMode;

    DegraderProfile *profile = nullptr;
    if (profileMode == 2 || profileMode == 3) {
        const bool has = profileMode == 2 ? wedge->HasCurvedProfile() : wedge->HasCustomProfile();
        // Modes 2 and 3 need a profile object. When it is missing the angle edit is hidden and
        // ShowMessage tells the user, while modes 0 and 1 always count as defined.
        profileUndefined = !has;
        if (has) profile = profileMode == 2 ? wedge->CurvedProfile.get() : wedge->CustomProfile.get();
    } else {
        profileUndefined = false;
    }
    wedgeForm->ledit_PROFILE_ST_U->setVisible(!profileUndefined);
    // The profile is scaled here, before ShowEdgeThicknesses asks the wedge for its thickness at
    // the slits; the other way round the labels could show the old scale.
    if (profile) profile->ScaleToThickness(material->Thickness(2));

    // CmWedgeAngle raises this flag before it calls here, so the text being typed is not rewritten
    // under the cursor.
    if (angleTyped) {
        angleTyped = false;
    } else {
        if (profileMode == 0) angleTyped = true;
        // With ready down, setText cannot come back through CmWedgeAngle and enter this method
        // again. The former value is put back rather than true, since the caller may have had it
        // down already.
        const bool wasReady = ready;
        ready = false;
        wedgeForm->ledit_PROFILE_ST_U->setText(numberZero(wedge->WedgeAngle(), 'f', 4));
        ready = wasReady;
    }

    // The order matters: ShowSlits refreshes the limits, the next two calls derive the warning
    // flags from them and from the range, and ShowMessage reads those flags.
    ShowSlits();
    ShowEdgeThicknesses();
    ShowRangeRatio();

    // The tests run by priority: a missing profile first, then the internal mark, and only then
    // the file name, cut from its path.
    auto where = [](bool has, int internal, const char *file) {
        if (!has) return QString("no current profile!");
        if (internal == 1) return QString("= internal profile =");
        if (!file || !*file) return QString("no attached file!");
        char name[1024];
        FileNameOfPathChars(file, name, 1);
        return QString::fromUtf8(name);
    };
    wedgeForm->label_Curved_FileName->setText(
        where(wedge->HasCurvedProfile(), wedge->CurvedInternal, wedge->ProfileFileName));
    wedgeForm->label_Custom_FileName->setText(
        where(wedge->HasCustomProfile(), wedge->CustomInternal, wedge->CustomFileName));
    ShowMessage();
}

void TWedgeDlg::ShowEdgeThicknesses()
{
    // Always the mass-per-area unit of the current dimension (mg/cm2 or
    // g/cm2, along the path), the unit the label names.
    const int unit = (material->Unit() & 4) + 3;
    const double scale = unit == 7 ? 1e-3 : 1;
    wedgeForm->label_Athick_Wedge_MICRON3->setText(QString::fromLatin1(material->UnitName(1, unit)));
    const DegraderProfile *curved = wedge->HasCurvedProfile() ? wedge->CurvedProfile.get() : nullptr;
    // A curved profile reaches from -LowerBound to Width - LowerBound. With LowerBound 20 and
    // Width 50 it covers -20 to 30, so a low slit at -25 or a high slit at 35 raises the flag.
    slitWiderThanProfile =
        profileMode == 2 && curved &&
        (curved->LowerBound < std::fabs(slitLow) || slitHigh > curved->Width - curved->LowerBound);
    const double central = material->Thickness(3);
    // A side that is open or beyond the profile shows a blank and answers the central thickness,
    // so the sign test below still has a value for it.
    auto edge = [&](QLabel *label, double x, bool noSlit, bool beyond) {
        if (noSlit || beyond) {
            label->setText(" ");
            return central;
        }
        const double t = wedge->GetThickness(x, -777);
        label->setText(ShortNumber(t * scale));
        return t;
    };
    const bool lowBeyond = profileMode == 2 && curved && curved->LowerBound < std::fabs(slitLow);
    const bool highBeyond = profileMode == 2 && curved && slitHigh > curved->Width - curved->LowerBound;
    const double low = edge(wedgeForm->label_Wedge_TMIN, slitLow, slitLow == -1000, lowBeyond);
    const double high = edge(wedgeForm->label_Wedge_TMAX, slitHigh, slitHigh == 1000, highBeyond);
    // Both edges must have the sign that belongs to the direction: 12 and -3 fail with
    // DirectionMode 0, while -12 and -3 pass with a positive one. Zero passes in both cases.
    thicknessSignOk = (low >= 0 && high >= 0 && wedge->DirectionMode == 0) ||
                      (low <= 0 && high <= 0 && wedge->DirectionMode > 0);
}

void TWedgeDlg::ShowRangeRatio()
{
    // A layer of no thickness stops nothing, whatever the range: with the
    // 777 of a fragment without range (no energy before the wedge) an empty
    // wedge would be reported as stopping the setting fragment, and OK would
    // warn about settings that are fine.
    const double T = material->Thickness(3);
    const double R =
        SettingFragment && energyBefore > 0 ? SettingFragment->Range(energyBefore, *material) : 0;
    // A thickness of 30 against a range of 40 gives 0.75; 50 against 40 gives 1.25, and from 1
    // upwards the fragment counts as stopped.
    rangeRatio = T == 0 ? 0 : R > 1e-10 ? std::fabs(T / R) : 777;
    form->label_Range->setText(numberZero(rangeRatio, 'f', 3));
    stopsInWedge = rangeRatio >= 1;
}

// One label serves four conditions, so the gravest is chosen: a stopped fragment, with the
// negative thickness added if both hold, then a negative thickness, then a slit that is too wide.
// The missing profile comes last and cannot coincide with the wide slit, which needs an existing
// curved profile.
void TWedgeDlg::ShowMessage()
{
    QLabel *label = wedgeForm->label_AthickWedge_Message;
    const bool shown = profileUndefined || slitWiderThanProfile || stopsInWedge || !thicknessSignOk;
    label->setVisible(shown);
    if (!shown) return;
    const char *const negative = " Negative thickness.. Check Angle!";
    QString text;
    if (stopsInWedge)
        text = thicknessSignOk ? QString("Setting fragment stops in wedge!")
                               : QString("Setting fragment stops in wedge!\n") + negative;
    else if (!thicknessSignOk)
        text = negative;
    else if (slitWiderThanProfile)
        text = "The Slit is wider than profile degrader!";
    else
        // One text for a missing curved or custom profile.
        text = "The current curved profile is not defined!\nThe code will use Homogeneous profile.";
    label->setText(text);
}

void TWedgeDlg::cmRBprofile(int index)
{
    profileMode = index;
    ThicknessChanged();
}

void TWedgeDlg::CmWedgeAngle()
{
    // The edit also shows an angle in the other modes, where its text must not overwrite the
    // constant slope.
    if (!ready || wedge->ProfileMode != BLOCK_Wedge::WedgeMode) return;
    bool ok = false;
    const double angle = wedgeForm->ledit_PROFILE_ST_U->text().toDouble(&ok);
    // A text that is no number in -1000 .. 1000 mrad leaves the angle as it is.
    if (!ok || !std::isfinite(angle) || std::fabs(angle) > 1000) return;
    wedge->WedgeAngleValue = angle;
    angleTyped = true;
    ThicknessChanged();
}

// Works back from the next selecting block: the fragment's energy there is carried upstream to the
// exit of the wedge. The thickness is then the range before the wedge less the range after it, so
// 120 before and 80 after ask for 40 mg/cm2.
void TWedgeDlg::on_pB_WedgeCalculateFromBrho_clicked()
{
    if (!SettingFragment || !nextSelecting || !prevSelecting) return;
    const Creglage &ion = *SettingFragment;
    double E = nextSelecting->GetEnergyAfter(ion, -1, false);
    // The negative thickness runs each layer backwards, giving the energy before a block from the
    // energy after it. The walk ends at the wedge, whose own thickness is the unknown.
    for (BLOCK *b = BLOCK::PrevEnabled(nextSelecting); b && b != wedge; b = BLOCK::PrevEnabled(b))
        if (b->IsMatter() && b->material) E = ion.EnergyAfter(E, *b->material, -BlockThickness(b));
    const double thickness =
        ion.Range(energyBefore, *material) - ion.Range(E, *material); // mg/cm2 along the path
    // Written as a negated comparison so that NaN is refused too, along with zero, negative and
    // infinite results.
    if (!std::isfinite(thickness) || !(thickness > 0)) {
        QMessageBox::warning(this, "Wedge thickness",
                             "The setting fragment cannot reach the energy of the next selecting block.");
        return;
    }
    // Into the current unit of the micrometre / mg/cm2 dimension.
    material->SetUnit(material->Unit() & 3);
    const int unit = material->Unit();
    // The conversion is done on a copy: it takes the value in unit 3 and reads it back in the unit
    // of the edit, leaving the edited material untouched.
    Compound copy(*material);
    copy.SetThickness(thickness, 3);
    const double shown = copy.Thickness(unit);
    ShowMaterial();
    lE_dim[CurrentEdit()]->setText(numberZero(shown, 'f', 3));
}

// D must be constructible from a parent and this editor's BLOCK_Wedge_Dlg record. A dialog that is
// not accepted leaves the panel without a refresh.
template <class D> void TWedgeDlg::RunProfileDialog()
{
    auto dialog = std::make_unique<D>(nullptr, this);
    if (dialog->exec() != QDialog::Accepted) return;
    // Without this, a flag left over from an earlier refresh would keep the angle chosen in the
    // dialog from reaching the edit.
    angleTyped = false;
    ThicknessChanged();
}

void TWedgeDlg::on_pB_wedgeCalc_clicked()
{
    RunProfileDialog<TProfileWedgeDlg>();
}

void TWedgeDlg::on_pB_curvedCalc_clicked()
{
    RunProfileDialog<TProfileCurvedDlg>();
}

void TWedgeDlg::on_pB_customCalc_clicked()
{
    RunProfileDialog<TProfileCustomDlg>();
}

void TWedgeDlg::on_pB_Help_clicked()
{
    OpenWebSitePage("12_0/WAVO_MomComprWedge.pdf");
}

void TWedgeDlg::CmOk()
{
    // Doubtful settings may still be saved. Discard takes the full CmCancel path, and Cancel, the
    // default button, goes back to the editor.
    if (!thicknessSignOk || stopsInWedge || slitWiderThanProfile) {
        const auto answer = QMessageBox::warning(this, "Wrong wedge settings!",
                                                 "Do you still want to save \nthese wedge characteristics?",
                                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                                 QMessageBox::Cancel);
        if (answer == QMessageBox::Discard) {
            CmCancel();
            return;
        }
        if (answer != QMessageBox::Save) return;
    }
    bool ok = false;
    const double element = wedgeForm->ledit_AWEDGE_EL66->text().toDouble(&ok);
    // Checked ahead of ThickDlg::CmOk, so that a bad matrix element stops the dialog before the
    // material is taken over.
    if (!ok || !std::isfinite(element) || std::fabs(element) > 50) {
        QMessageBox::warning(this, "Check cells!",
                             QString("Not taken: Matrix element (6,6): \"%1\" is not a number from -50 to 50")
                                 .arg(wedgeForm->ledit_AWEDGE_EL66->text()));
        return;
    }
    // The material editor keeps the dialog open on a wrong number of atoms:
    // so does the wedge editor, with nothing written.
    ThickDlg::CmOk();
    if (result() != QDialog::Accepted) return;
    SetElement66(wedge, element);
    emit sendClearCalculation();
    if (element != savedElement66) RecalcBlockOptics();
    accept();
}

void TWedgeDlg::CmCancel()
{
    wedge->ProfileMode = savedProfileMode;
    wedge->WedgeAngleValue = savedWedgeAngle;
    wedge->CurvedInternal = curvedInternal;
    wedge->CustomInternal = customInternal;
    wedge->Polynom.Assign(savedPolynom);
    // An empty saved name is put back as null. The converted bytes live only until the end of the
    // statement, so the pointer is valid just for the call.
    wedge->SetProfileFileName(savedCurvedFile.isEmpty() ? nullptr : savedCurvedFile.toLocal8Bit().constData());
    if (savedCurved) {
        // Assign needs an object to write into, so a profile that has gone missing since the
        // opening is created first.
        if (!wedge->CurvedProfile) wedge->CurvedProfile = std::make_unique<DegraderProfile>(0);
        wedge->CurvedProfile->Assign(*savedCurved);
    }
    wedge->SetCustomFileName(savedCustomFile.isEmpty() ? nullptr : savedCustomFile.toLocal8Bit().constData());
    if (savedCustom) {
        if (!wedge->CustomProfile) wedge->CustomProfile = std::make_unique<DegraderProfile>(1);
        wedge->CustomProfile->Assign(*savedCustom);
    }
    ThickDlg::CmCancel();
}
