#include "dialogs/nucleus/tcn_presure_dlg.h"

#include "core/distributions/text_tokens.h"
#include "dialogs/nucleus/scan_chooser_support.h"
#include "optics/block.h"

#include "ui_tcn_presure_dlg.h"

#include <QDoubleValidator>

TCNpresureDlg::TCNpresureDlg(QWidget *parent, Creglage *fragment, int *result, double *pressureMin,
                             double *pressureMax, int *separatorIndex)
    : d_CN2_base_Dlg(parent, fragment, result, "Gas pressure in gas-filled dipole"), pressureMin(pressureMin),
      pressureMax(pressureMax), separatorIndex(separatorIndex), form(new Ui::TCNpresureDlg)
{
    form->setupUi(this);
    blockList = form->cmb_GFS_CHOOSE_BLOCK;
    // Qt::Dialog keeps the window type: flags without it turn a dialog with a
    // parent into a child widget drawn inside the parent's panels.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceContainerOver(form->widget_cn);
    for (QLineEdit *e : {form->edit_SCAN_MIN, form->edit_SCAN_MAX}) e->setValidator(new QDoubleValidator(0, 1e10, 4, e));
    connect(form->pbOk, &QPushButton::clicked, this, &TCNpresureDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TCNpresureDlg::CmCancel);
    form->edit_SCAN_MIN->setText(numberZero(*pressureMin, 'f', 3));
    form->edit_SCAN_MAX->setText(numberZero(*pressureMax, 'f', 3));
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b; b = BLOCK::NextEnabled(b))
        if (b->kind == BLOCK::GasFilledSeparator) blockList->addItem(QString::fromLatin1(b->name));
    blockList->setCurrentIndex(0);
}

TCNpresureDlg::~TCNpresureDlg()
{
    delete form;
}

void TCNpresureDlg::resizeEvent(QResizeEvent *event)
{
    PlaceOver(container, form->widget_cn);
    d_CN2_base_Dlg::resizeEvent(event);
}

void TCNpresureDlg::CmCancel()
{
    reject();
}

void TCNpresureDlg::CmOk()
{
    // The cells are checked where they enter: an emptied or partly typed cell
    // would otherwise start the scan from a pressure nobody asked for.
    double range[2] = {0, 0};
    if (!ReadRangeCells(this, form->edit_SCAN_MIN, form->edit_SCAN_MAX, "P min", "P max", 1e10, "Torr", range))
        return;
    d_CN2_base_Dlg::CmOk();
    if (!accepted) return;
    *pressureMin = range[0];
    *pressureMax = range[1];
    *separatorIndex = blockList->currentIndex();
    accept();
}
