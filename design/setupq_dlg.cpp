#include "design/setupq_dlg.h"

#include "core/nuclei/element.h"
#include "optics/block.h"
#include "widgets/get_main_window.h"

#include "ui_setupq_dlg.h"

#include <QLabel>
#include <QMainWindow>
#include <QSpinBox>
#include <algorithm>

SetupQ_dlg::SetupQ_dlg(QWidget *parent, Creglage *fragment, int mode)
    : QDialog(parent), form(new Ui::SetupQ_dlg), fragment(fragment), copy(new Creglage(*fragment)), mode(mode)
{
    form->setupUi(this);
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    copy->EnsureStages();
    form->label_Nucleus->setText(QString::fromLatin1(copy->GetName(0)));
    int row = 0;
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b;
         b = BLOCK::NextEnabled(b)) {
        if (!b->IsSelecting()) continue;
        const int stage = b->chargeStateIndex;
        if (stage < 0 || stage >= copy->stageCount) continue; // a stage the fragment does not carry
        auto *cell = new QSpinBox(form->groupBox_Charges);
        cell->setObjectName(QString("spinBox_Q%1").arg(row));
        cell->setRange(1, std::max(1, copy->Z));
        cell->setSuffix("+");
        cell->setValue(copy->stageCharges[stage]);
        form->gridLayout_Charges->addWidget(new QLabel(QString::fromLatin1(b->name ? b->name : ""), this),
                                            row, 0);
        form->gridLayout_Charges->addWidget(cell, row, 1);
        cells.emplace_back(cell, stage);
        ++row;
    }
    if (cells.empty()) form->gridLayout_Charges->addWidget(new QLabel("No charge states", this), 0, 0);
    connect(form->buttonBox, &QDialogButtonBox::accepted, this, &SetupQ_dlg::accept);
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &SetupQ_dlg::reject);
    if (QMainWindow *window = GetMainWindow())
        connect(this, SIGNAL(sendRenewBlocks()), window, SLOT(CmRenewBlocks()));
}

SetupQ_dlg::~SetupQ_dlg()
{
    delete copy;
    delete form;
}

QSpinBox *SetupQ_dlg::ChargeCell(int i) const
{
    return i >= 0 && i < int(cells.size()) ? cells[size_t(i)].first : nullptr;
}

void SetupQ_dlg::accept()
{
    for (const auto &[cell, stage] : cells) copy->stageCharges[stage] = std::clamp(cell->value(), 1, copy->Z);
    *fragment = *copy;
    QDialog::accept();
    if (mode != 0) emit sendRenewBlocks();
}
