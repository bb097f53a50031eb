// The editor dialogs of the spectrometer's blocks start as their least
// window: the block they edit, an optional mode, the Designer form with OK
// and Cancel (accepted result 1), titled with the block's name (the form's
// own title, the subject, when the block has none).
#pragma once

#include "optics/block.h"
#include "widgets/least_dialog.h"

#include <QString>

template <class Form> class BlockEditor : public LeastDialog<Form>
{
public:
    BlockEditor(QWidget *parent, BLOCK *block, int mode = 0)
        : LeastDialog<Form>(parent), block(block), mode(mode)
    {
        if (block && block->name && *block->name) this->setWindowTitle(QString::fromLocal8Bit(block->name));
    }

    BLOCK *Block() const { return block; }
    int Mode() const { return mode; }

private:
    BLOCK *block;
    int mode;
};
