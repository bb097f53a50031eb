/*
 * Shows two radiation lengths of one material and lets the user change that material. The
 * constructor makes a private Compound, MakeTarget hands it to the material chooser, and
 * ShowRadiationLength fills the labels from it after either step.
 */
#include "tools/detectors/tradlength_dlg.h"

#include "ui_tradlength_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "dialogs/matter/thick_dlg.h"
#include "optics/block.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

TRadLengthDlg::TRadLengthDlg(QWidget *parent) : QDialog(parent), form(new Ui::TRadLengthDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // TargetBlock is tested before its material, so the default compound is used when either is
    // null. The copy keeps edits made here away from the target block.
    material = TargetBlock && TargetBlock->material ? std::make_unique<Compound>(*TargetBlock->material)
                                                    : std::make_unique<Compound>(6, 0, 0);
    connect(form->pbOk, &QPushButton::clicked, this, &TRadLengthDlg::CmOk);
    connect(form->pB_RL_MATERIAL, &QPushButton::clicked, this, &TRadLengthDlg::MakeTarget);
    ShowRadiationLength();
}

// Both unique_ptr members point to classes that the header only declares, so the destructor has to
// be defined where they are complete.
TRadLengthDlg::~TRadLengthDlg() = default;

void TRadLengthDlg::CmOk()
{
    accept();
}

void TRadLengthDlg::MakeTarget()
{
    ThickMatDlg dialog(nullptr, material.get(), "Material", 1);
    dialog.exec(); // a cancelled chooser restores the copy itself
    ShowRadiationLength();
}

void TRadLengthDlg::ShowRadiationLength()
{
    form->label_RL_MATERIAL_STATIC->setText(material->Label(0, true));
    // The argument of RadiationLength selects the formula. Both results are divided by the same
    // 1000, so the two labels can be compared directly.
    form->label_RL_RL1->setText(numberZero(material->RadiationLength(0) / 1000, 'f', 2));
    form->label_RL_RL2->setText(numberZero(material->RadiationLength(1) / 1000, 'f', 2));
}
