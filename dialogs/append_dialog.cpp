#include "dialogs/append_dialog.h"

#include "optics/block.h"
#include "widgets/platform.h"

#include "ui_append_dialog.h"

namespace {
// The blocks offered: the stripper, then every enabled block after it.
template <class Visit> void ForEachOffered(Visit visit)
{
    visit(StripperBlock);
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b)) visit(b);
}
} // namespace

TAppendDlg::TAppendDlg(QWidget *parent, BLOCK **chosen)
    : QDialog(parent), output(chosen), ui(new Ui::TAppendDlg)
{
    InitAppResources();
    ui->setupUi(this);
    combo = ui->cmb_APPEND_COMBO;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(ui->pbOk, &QPushButton::clicked, this, &TAppendDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TAppendDlg::CmCancel);
    ForEachOffered([this](BLOCK *b) { combo->addItem(QString::fromLocal8Bit(b->name ? b->name : "")); });
    combo->setCurrentIndex(combo->count() - 1);
}

TAppendDlg::~TAppendDlg()
{
    delete ui;
}

void TAppendDlg::CmOk()
{
    int index = 0;
    BLOCK *found = nullptr;
    const int wanted = combo->currentIndex();
    ForEachOffered([&](BLOCK *b) {
        if (index++ == wanted) found = b;
    });
    *output = found;
    done(1);
}

BLOCK *ChooseBlockToAppendAfter()
{
    BLOCK *chosen = nullptr;
    TAppendDlg dialog(nullptr, &chosen);
    return dialog.exec() == 1 ? chosen : nullptr;
}
