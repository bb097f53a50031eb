#include "views/tshowblock.h"

#include "optics/block.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

BLOCK *SelectedBlock = nullptr;

TShowBlock::TShowBlock(QWidget *parent, BLOCK *block, int mode) : QWidget(parent), block(block)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (mode == 1) {
        // Shows the block's switch; switching from here comes with the full widget.
        check = new QCheckBox(this);
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        check->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(check);
    }
    button = new QPushButton(this);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this] {
        SelectedBlock = this->block;
        emit sendBlockEditSignal();
    });
    Refresh();
}

void TShowBlock::Refresh()
{
    if (!block) return;
    button->setText(QString::fromLatin1(block->name ? block->name : ""));
    if (check) {
        const QSignalBlocker quiet(check);
        check->setChecked(block->enabled);
    }
}
