// The isotopes options of the chart of nuclides as its least form: titled
// with its subject, modeless with a Close button, freeing itself when closed.
// Its working contents come with the chart options.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TIsotopDlg;
} // namespace Ui

// "Isotopes": options of the chart of nuclides.
class TIsotopDlg : public LeastModelessDialog<Ui::TIsotopDlg>
{
    Q_OBJECT
public:
    explicit TIsotopDlg(QWidget *parent);
    ~TIsotopDlg() override;
};
