// The isotopes options of the chart of nuclides and the proton and cluster
// radioactivity calculators as their least
// form: titled with their subject, modeless with a Close button, freeing
// themselves when closed. Their working contents come with the radioactivity
// code.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TIsotopDlg;
class TProtonRADlg;
class TClusterRADlg;
} // namespace Ui

// "Isotopes": options of the chart of nuclides.
class TIsotopDlg : public LeastModelessDialog<Ui::TIsotopDlg>
{
    Q_OBJECT
public:
    explicit TIsotopDlg(QWidget *parent);
    ~TIsotopDlg() override;
};

class TProtonRADlg : public LeastModelessDialog<Ui::TProtonRADlg>
{
    Q_OBJECT
public:
    explicit TProtonRADlg(QWidget *parent);
    ~TProtonRADlg() override;
};

class TClusterRADlg : public LeastModelessDialog<Ui::TClusterRADlg>
{
    Q_OBJECT
public:
    explicit TClusterRADlg(QWidget *parent);
    ~TClusterRADlg() override;
};
