// The nucleus-choosing base dialogs: the base frame with the cells on the
// left and the buttons on the right (d_CN0_base_Dlg), its twin with the
// buttons under the cells (d_CN0_baseT_Dlg), and the ion's base with a
// fourth cell for the charge q, 1 <= q <= Z (d_CN1_base_Dlg). Derived
// dialogs build their own form on the dialog, lay the base frame over a
// placeholder of it (PlaceBaseFrameOver) and end their constructor with
// ValidNucleus(false).
#pragma once

#include "dialogs/nucleus/nucleus_cells_dialog.h"

namespace Ui {
class d_CN0_base_Dlg;
class d_CN0_baseT_Dlg;
class d_CN1_base_Dlg;
} // namespace Ui

// Esc and the close button call CmCancel, keypad Enter CmOk; a mode above 9
// hides the Nuclides button.
class d_CN0_base_Dlg : public NucleusCellsDialog
{
    Q_OBJECT
public:
    d_CN0_base_Dlg(QWidget *parent, Celement *nucleus, int *result, const char *title);
    ~d_CN0_base_Dlg() override;

protected:
    // Builds a derived dialog's form on the window under the window's own
    // object name (the base form named it after itself): a title bar with
    // the close button only, the program's icon, and the base frame laid
    // over the form's placeholder widget_cn.
    template <class Form> void SetUpDerivedForm(Form *form, const char *objectName)
    {
        setObjectName(objectName);
        form->setupUi(this);
        FrameDerivedForm(form->widget_cn);
    }
    void FrameDerivedForm(QWidget *placeholder);

private:
    Ui::d_CN0_base_Dlg *baseForm;
};

// QDialog's own keys and closing (Esc rejects); a mode above 9 disables the
// Nuclides button; a parent with a signal Send_ChooseFromIsoTable() re-emits
// the pick request.
class d_CN0_baseT_Dlg : public NucleusCellsDialog
{
    Q_OBJECT
public:
    d_CN0_baseT_Dlg(QWidget *parent, Celement *nucleus, int *result, const char *title);
    ~d_CN0_baseT_Dlg() override;

private:
    Ui::d_CN0_baseT_Dlg *baseForm;
};

// The ion: q follows Z on every change of Z or N (fully stripped), stays on
// a change of A, and a typed q is read within 1..Z. Keys as d_CN0_base_Dlg;
// a mode above 9 disables the Nuclides button.
class d_CN1_base_Dlg : public NucleusCellsDialog
{
    Q_OBJECT
public:
    d_CN1_base_Dlg(QWidget *parent, Celement *ion, int *result, const char *title);
    ~d_CN1_base_Dlg() override;

private:
    Ui::d_CN1_base_Dlg *baseForm;
};
