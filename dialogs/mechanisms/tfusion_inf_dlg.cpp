/*
 * Shows one computed set of fusion numbers in a read-only window. The constructor collects the
 * value labels into arrays, connects the buttons and calls Fill once; Fill takes the whole result
 * from ComputeFusionInformation and writes it out. The table depends on one shared order: the Row
 * enum, the name prefixes and the list of texts in Fill have to agree position by position.
 */
#include "dialogs/mechanisms/tfusion_inf_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "reactions/fusion.h"
#include "tools/calculators/calculators.h"
#include "views/main_window_link.h"

#include "ui_tfusion_inf_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace {

// The name prefixes of the place table's value labels, in the order of Row.
const char *const RowPrefixes[TFusionInfDlg::RowCount] = {
    "label_FI_STAT_ELAB", "label_FI_STAT_ELABMEV",      "label_FI_STAT_ECM",
    "label_FI_STAT_EX",   "label_FI_STAT_BASS_SECTION", "label_FI_STAT_COMP",
    "label_FI_STAT_FF",   "label_FI_STAT_FB",           "label_FI_PCN",
    "label_FI_CAPT"};

QString Fixed(double x, int decimals)
{
    return numberZero(x, 'f', decimals);
}

} // namespace

TFusionInfDlg::TFusionInfDlg(QWidget *parent) : QDialog(parent), form(new Ui::TFusionInfDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    reactionLabel = form->label_FI_REACTION;
    qLabel = form->label_FI_STAT_QVALUE;
    barrierLabel = form->label_FI_STAT_BARRIER;
    radiusLabel = form->label_FI_STAT_RADIUS;
    // A label is found by its prefix and the place number, so row RowEcm at place 1 is
    // "label_FI_STAT_ECM1". A name the form does not have leaves a null pointer, which Fill tests
    // for.
    for (int row = 0; row < RowCount; ++row)
        for (int i = 0; i < ReactionPlaceCount; ++i)
            places[row][i] = findChild<QLabel *>(QString::fromLatin1(RowPrefixes[row]) + QString::number(i));
    residueEnergy[0] = form->label_FU_INF_EMIN;
    residueEnergy[1] = form->label_FU_INF_EMAX;
    residueCharge[0] = form->label_FU_INF_CMIN;
    residueCharge[1] = form->label_FU_INF_CMAX;

    connect(form->pbCancel, &QPushButton::clicked, this, &TFusionInfDlg::CmCancel);
    connect(form->pB_INFORM_EXCITATION_PLOT, &QPushButton::clicked, this,
            &TFusionInfDlg::CmExcitationFunction);
    connect(form->pB_INFORM_FUSION_CALCULATOR, &QPushButton::clicked, this,
            &TFusionInfDlg::CmFusResCalculator);
    ConnectToMainWindow(this, SIGNAL(sendInformExcitationPlot()), SLOT(CmCompoundInformPlot()));

    // Comes last, because Fill writes through the label pointers gathered above.
    Fill();
}

TFusionInfDlg::~TFusionInfDlg()
{
    delete form;
}

// Builds the line piece by piece from the globals and leaves out each piece whose object does not
// exist. It is static and needs no open window.
QString TFusionInfDlg::ReactionText()
{
    QString text;
    if (Projectile)
        text += QString::asprintf("%s (%.1f MeV/u) + ", Projectile->GetName(10), Projectile->energy);
    if (Compound *material = TargetBlock ? TargetBlock->material : nullptr) {
        // Written as "not greater than 0" so that a thickness that is not a number counts as empty
        // too. The blank keeps the arrow in place.
        const bool empty = !(material->Thickness(material->Unit()) > 0);
        text += QString::asprintf("%s &#8594; ", qPrintable(empty ? QString(" ") : material->Label(0, true)));
    }
    if (FusionCompound) text += QString::asprintf("%s<sup> *</sup>  &#8594; ", FusionCompound->GetName(10));
    if (SettingFragment) text += QString::fromLatin1(SettingFragment->GetName(10));
    return text;
}

QString TFusionInfDlg::FormatCrossSection(double sigma)
{
    return QString::number(sigma, 'g', 3);
}

void TFusionInfDlg::Fill()
{
    reactionLabel->setText(ReactionText());
    info = ComputeFusionInformation(nullptr);
    qLabel->setText(Fixed(info.Q, 3));
    barrierLabel->setText(Fixed(info.barrier, 2));
    radiusLabel->setText(Fixed(info.radius, 2));

    for (int i = 0; i < ReactionPlaceCount; ++i) {
        const FusionInformationPlace &p = info.place[i];
        // The position in this list is the row number. A new row needs an entry at the same
        // position here, in Row and in RowPrefixes, or values appear beside the wrong caption.
        const QString texts[RowCount] = {Fixed(p.energyPerNucleon, 2),
                                         Fixed(p.energy, 1),
                                         Fixed(p.cm, 2),
                                         Fixed(p.excitation, 2),
                                         FormatCrossSection(p.fusion),
                                         Fixed(p.recoil, 1),
                                         FormatCrossSection(p.fission),
                                         FormatCrossSection(p.breakup),
                                         QString::number(p.probability, 'e', 2),
                                         FormatCrossSection(p.capture)};
        for (int row = 0; row < RowCount; ++row)
            if (places[row][i]) places[row][i]->setText(texts[row]);
    }
    for (int end = 0; end < 2; ++end) {
        residueEnergy[end]->setText(Fixed(info.residueEnergy[end], 3));
        residueCharge[end]->setText(Fixed(info.residueCharge[end], 2));
    }

    // Without the formation probability its row and the capture row have no meaning and are hidden
    // with their captions. With it, the fusion, fission and break-up rows are renamed as cross
    // sections of compound formation and what follows it. Nothing shows hidden rows again, which
    // is enough because Fill runs once per window.
    if (!info.probabilityUsed) {
        form->label_FI_STAT_CAPT->hide();
        form->label_FI_STAT_PCN->hide();
        for (int i = 0; i < ReactionPlaceCount; ++i) {
            if (places[RowCapture][i]) places[RowCapture][i]->hide();
            if (places[RowPcn][i]) places[RowPcn][i]->hide();
        }
    } else {
        form->label_FI_FR_STAT->setText("Compound formation CS [mb]");
        form->label_FI_FF_STAT->setText("Compound- 1stFission CS [mb]");
        form->label_FI_FB_STAT->setText("Compound-Breakup CS [mb]");
    }
}

void TFusionInfDlg::CmCancel()
{
    reject();
}

void TFusionInfDlg::CmExcitationFunction()
{
    emit sendInformExcitationPlot();
}

void TFusionInfDlg::CmFusResCalculator()
{
    // It has no parent, so closing this window does not destroy it. show() returns at once, and
    // the application modality keeps the user in the calculator until it is closed.
    auto *calculator = new Fusion_Res_calculator(nullptr); // frees itself on closing
    calculator->setWindowModality(Qt::ApplicationModal);
    calculator->show();
}
