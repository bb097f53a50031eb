// The editor of a magnetic dipole block (kind 5): the dipole editor of
// tbrho_base_dlg.h in a window of its own, the dipole group on the left and
// the common panel on the right, both the window's full height.
#pragma once

#include "dialogs/blocks/tbrho_base_dlg.h"

class QGridLayout;

class TBrhoDlg : public TBrhoBaseDlg
{
    Q_OBJECT
public:
    TBrhoDlg(QWidget *parent, BLOCK_D *block);
    ~TBrhoDlg() override;

    // As the dipole editor's.
    void CmOk() override;
    void CmCancel() override;
    void CmHelp() override;

protected:
    void ShowMatrixMode() override;
    // The common panel first, then the dipole panel over its placeholder.
    void resizeEvent(QResizeEvent *event) override;

private:
    // The layout objects the constructor builds (the widgets belong to the
    // dialog as their parent).
    struct Layout
    {
        QGridLayout *gridLayout = nullptr;
        QWidget *widget_dipole_base = nullptr;
    };
    Layout *layoutForm;
};
