// The widget of one spectrometer block in the main window's left column: a
// button with the block's name, and in the set-up column (mode 1) a check
// box that switches the block on and off. Least form: the button, the check
// box and Refresh.
#pragma once

#include <QWidget>

class BLOCK;
class QCheckBox;
class QPushButton;

class TShowBlock : public QWidget
{
    Q_OBJECT
public:
    // mode 0: header (no check box), 1: set-up column.
    TShowBlock(QWidget *parent, BLOCK *block, int mode);

    // Refills the widget from its block.
    void Refresh();
    BLOCK *Block() const { return block; }
    QPushButton *Button() const { return button; }

signals:
    void sendBlockEditSignal();
    void sendRefreshScheme();
    void sendRefreshSignal();
    void sendCmRenewBlocks();
    void sendPlotAll();
    void sendMCblock();
    void sendClearCalcul();

private:
    BLOCK *block;
    QPushButton *button = nullptr;
    QCheckBox *check = nullptr;
};

// The block that a block widget or the scheme asks the main window to edit;
// set before the widget emits its signal, cleared by the slot that reads it.
extern BLOCK *SelectedBlock;
