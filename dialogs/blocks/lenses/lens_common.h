// What the lens editors share: number cells with a validator of the range
// and decimals, read in the C locale (a point as the decimal sign whatever
// the system's), and the general block settings that may rename the block.
#pragma once

#include "dialogs/blocks/tblock_option_dlg.h"
#include "optics/block.h"

#include <QDialog>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <QString>

inline void SetNumberCell(QLineEdit *edit, double low, double high, int decimals,
                          QDoubleValidator::Notation notation = QDoubleValidator::StandardNotation)
{
    auto *v = new QDoubleValidator(low, high, decimals, edit);
    v->setNotation(notation);
    v->setLocale(QLocale::c());
    edit->setValidator(v);
}

// The block's name as a window title.
inline QString BlockTitle(const BLOCK *block)
{
    return QString::fromLocal8Bit(block && block->name ? block->name : "");
}

// The general block settings of the block, modal; an accepted dialog gives
// the editor the block's (possibly new) name as its title.
inline void EditGeneralSettings(QDialog *editor, BLOCK *block)
{
    TBlockOptionDlg dialog(nullptr, block);
    if (dialog.exec() == 1) editor->setWindowTitle(BlockTitle(block));
}
