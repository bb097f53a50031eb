// The optical matrix dialog of a block, as its least window: run modally on
// the block and the beam at the start of the chain, titled with the block's
// name, with OK and Cancel. It shows the outside map file the block's
// matrix is linked to, and can link or unlink one.
#pragma once

#include "widgets/least_dialog.h"

#include <QString>

class BEAM;
class BLOCK;
namespace Ui {
class TMatrixGlobal2Dlg;
}

class TMatrixGlobal2Dlg : public LeastDialog<Ui::TMatrixGlobal2Dlg>
{
    Q_OBJECT
public:
    TMatrixGlobal2Dlg(QWidget *parent, BLOCK *block, BEAM *beam);
    ~TMatrixGlobal2Dlg() override;

    BLOCK *Block() const { return block; }
    BEAM *Beam() const { return beam; }
    // Links the block's matrix to the map file name (as the block stores
    // it); an empty name drops the link. Nothing for a block without maps.
    void LinkMatrixFile(const QString &name);

private:
    void ShowLink();

    BLOCK *block;
    BEAM *beam;
};
