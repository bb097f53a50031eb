#include "dialogs/mechanisms/tfusion_inf_dlg.h"

#include "reactions/fusion.h"
#include "views/main_window_link.h"

#include "ui_tfusion_inf_dlg.h"

TFusionInfDlg::TFusionInfDlg(QWidget *parent) : QDialog(parent), form(new Ui::TFusionInfDlg)
{
    form->setupUi(this);
    form->labelInfo->setText(InformationText());
    ConnectToMainWindow(this, SIGNAL(sendInformExcitationPlot()), SLOT(CmCompoundInformPlot()));
}

TFusionInfDlg::~TFusionInfDlg()
{
    delete form;
}

QString TFusionInfDlg::InformationText()
{
    const C_fusion_compound *c = FusionCompound;
    if (!c) return "No compound nucleus";
    QString text = "<b>" + QString::fromLatin1(c->GetName(10)) + "</b><br>";
    text += QString("E<sub>cm</sub> = %1 MeV<br>").arg(c->Ecm, 0, 'f', 3);
    text += QString("E<sup>*</sup> = %1 MeV<br>").arg(c->excitation, 0, 'f', 3);
    text += QString("Q = %1 MeV<br>").arg(c->Q, 0, 'f', 3);
    text += QString("Bass barrier = %1 MeV<br>").arg(c->barrier, 0, 'f', 3);
    text += QString("Fusion cross section = %1 mb").arg(c->fusionCS, 0, 'g', 4);
    return text;
}
