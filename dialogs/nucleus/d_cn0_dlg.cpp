/*
 * Turns the three nucleus-choosing bases into finished dialogs by building a second form with OK
 * and Cancel on the same window. Each constructor lets the base set itself up, lays the base's
 * widgets over a placeholder of the new form, connects the buttons and ends with a check. OK runs
 * the base's CmOk and closes the dialog only if accepted is still true; Cancel goes straight to
 * reject().
 */
#include "dialogs/nucleus/d_cn0_dlg.h"

#include "ui_d_cn0_dlg.h"
#include "ui_d_cn1_dlg.h"
#include "ui_d_cn2_dlg.h"

#include <QPushButton>

namespace {
const QIcon &WindowIcon()
{
    // Built on the first call, when the application object that QIcon needs already exists, and
    // shared by later calls.
    static const QIcon icon(":/soft_label/wavo_new_small.png");
    return icon;
}
} // namespace

d_CN0_Dlg::d_CN0_Dlg(QWidget *parent, Celement *nucleus, int *result, const char *title)
    : d_CN0_base_Dlg(parent, nucleus, result, title), form(new Ui::d_CN0_Dlg)
{
    form->setupUi(this);
    PlaceBaseFrameOver(form->widget_cn);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(WindowIcon());
    // Comes after setupUi, which may set the form's own title. A null title leaves the title as it
    // is.
    if (title) setWindowTitle(QString::fromUtf8(title));
    connect(form->pbOk, &QPushButton::clicked, this, &d_CN0_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &d_CN0_Dlg::CmCancel);
    ValidNucleus(false);
}

d_CN0_Dlg::~d_CN0_Dlg()
{
    delete form;
}

void d_CN0_Dlg::resizeEvent(QResizeEvent *event)
{
    // The base frame takes the rectangle of widget_cn.
    QDialog::resizeEvent(event);
    PlaceOver(baseFrame, form->widget_cn);
}

void d_CN0_Dlg::CmOk()
{
    d_CN0_base_Dlg::CmOk();
    // Tested after the base call, which updates the flag. When the cells are refused the dialog
    // stays open for correction.
    if (accepted) accept();
}

void d_CN0_Dlg::CmCancel()
{
    // Also reached from the base's key and close handlers. ApplyNucleus is not called on this
    // path.
    reject();
}

d_CN1_Dlg::d_CN1_Dlg(QWidget *parent, Celement *ion, int *result, const char *title)
    : d_CN1_base_Dlg(parent, ion, result, title), form(new Ui::d_CN1_Dlg)
{
    // setupUi may replace the window title, so the one set up by the base is saved and put back.
    const QString baseTitle = windowTitle();
    form->setupUi(this);
    setWindowTitle(baseTitle);
    PlaceBaseFrameOver(form->widget_cn);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(WindowIcon());
    connect(form->pbOk, &QPushButton::clicked, this, &d_CN1_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &d_CN1_Dlg::CmCancel);
    ValidNucleus(false);
}

d_CN1_Dlg::~d_CN1_Dlg()
{
    delete form;
}

void d_CN1_Dlg::resizeEvent(QResizeEvent *event)
{
    // The base frame takes the rectangle of widget_cn.
    QDialog::resizeEvent(event);
    PlaceOver(baseFrame, form->widget_cn);
}

void d_CN1_Dlg::CmOk()
{
    d_CN1_base_Dlg::CmOk();
    if (accepted) accept();
}

void d_CN1_Dlg::CmCancel()
{
    reject();
}

d_CN2_Dlg::d_CN2_Dlg(QWidget *parent, Creglage *fragment, int *result, const char *title)
    : d_CN2_base_Dlg(parent, fragment, result, title), form(new Ui::d_CN2_Dlg)
{
    // The base constructor left both flags on. They go down while the form is built so that no
    // signal from a half-built window is taken as an edit.
    cellsOn = false;
    validationOn = false;
    form->setupUi(this);
    PlaceContainerOver(form->frame_cn);
    // Qt::Dialog keeps the window type: flags without it turn a dialog with a
    // parent into a child widget drawn inside the parent's panels.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(WindowIcon());
    if (title) setWindowTitle(QString::fromUtf8(title));
    connect(form->pbOk, &QPushButton::clicked, this, &d_CN2_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &d_CN2_Dlg::CmCancel);
    // Both flags must be up again before the final check, since ValidNucleus returns at once while
    // validationOn is false.
    cellsOn = true;
    validationOn = true;
    ValidNucleus(false);
}

d_CN2_Dlg::~d_CN2_Dlg()
{
    delete form;
}

void d_CN2_Dlg::resizeEvent(QResizeEvent *event)
{
    // frame_base2 takes the rectangle of frame_cn, then the base frame
    // follows widget_cn2 inside it.
    PlaceOver(container, form->frame_cn);
    // Places the container once more over containerPlaceholder, which the constructor set to the
    // same frame_cn, so both placements agree.
    d_CN2_base_Dlg::resizeEvent(event);
}

void d_CN2_Dlg::CmOk()
{
    // d_CN2_base_Dlg declares no CmOk, so this resolves to d_CN0_base_Dlg::CmOk.
    d_CN2_base_Dlg::CmOk();
    if (accepted) accept();
}

void d_CN2_Dlg::CmCancel()
{
    reject();
}
