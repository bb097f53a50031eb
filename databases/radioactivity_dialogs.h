// The isotopes options of the chart of nuclides and the proton, alpha,
// cluster and spontaneous-fission radioactivity calculators as their least
// form: titled with their subject, modeless with a Close button, freeing
// themselves when closed. Their working contents come with the radioactivity
// code.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TIsotopDlg;
class TProtonRADlg;
class TAlphaDecayDlg;
class TClusterRADlg;
class TSpontaneousDlg;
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

class TAlphaDecayDlg : public LeastModelessDialog<Ui::TAlphaDecayDlg>
{
    Q_OBJECT
public:
    explicit TAlphaDecayDlg(QWidget *parent);
    ~TAlphaDecayDlg() override;
};

class TClusterRADlg : public LeastModelessDialog<Ui::TClusterRADlg>
{
    Q_OBJECT
public:
    explicit TClusterRADlg(QWidget *parent);
    ~TClusterRADlg() override;
};

class TSpontaneousDlg : public LeastModelessDialog<Ui::TSpontaneousDlg>
{
    Q_OBJECT
public:
    explicit TSpontaneousDlg(QWidget *parent);
    ~TSpontaneousDlg() override;
};
