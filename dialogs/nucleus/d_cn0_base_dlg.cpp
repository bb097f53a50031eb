#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include "ui_d_cn0_base_dlg.h"
#include "ui_d_cn0_baset_dlg.h"
#include "ui_d_cn1_base_dlg.h"

#include <QIcon>

d_CN0_base_Dlg::d_CN0_base_Dlg(QWidget *parent, Celement *nucleus, int *result, const char *title)
    : NucleusCellsDialog(parent, nucleus, result, Variant::Side), baseForm(new Ui::d_CN0_base_Dlg)
{
    baseForm->setupUi(this);
    Attach(NucleusCellWidgets::Of(baseForm, baseForm->groupBox_cn_base), title);
}

d_CN0_base_Dlg::~d_CN0_base_Dlg()
{
    delete baseForm;
}

void d_CN0_base_Dlg::FrameDerivedForm(QWidget *placeholder)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceBaseFrameOver(placeholder);
}

d_CN0_baseT_Dlg::d_CN0_baseT_Dlg(QWidget *parent, Celement *nucleus, int *result, const char *title)
    : NucleusCellsDialog(parent, nucleus, result, Variant::Stacked), baseForm(new Ui::d_CN0_baseT_Dlg)
{
    baseForm->setupUi(this);
    Attach(NucleusCellWidgets::Of(baseForm, baseForm->groupBox_cn_base), title);
}

d_CN0_baseT_Dlg::~d_CN0_baseT_Dlg()
{
    delete baseForm;
}

d_CN1_base_Dlg::d_CN1_base_Dlg(QWidget *parent, Celement *ion, int *result, const char *title)
    : NucleusCellsDialog(parent, ion, result, Variant::Ion), baseForm(new Ui::d_CN1_base_Dlg)
{
    baseForm->setupUi(this);
    Attach(NucleusCellWidgets::Of(baseForm, baseForm->groupBox_cn1_base, baseForm->lineEdit_Q), title);
}

d_CN1_base_Dlg::~d_CN1_base_Dlg()
{
    delete baseForm;
}
