// The settings dialogs of the fragmentation and fusion mechanisms as their
// least form: titled, run modally with OK and Cancel. Their working contents
// come with the fragmentation and fusion settings.
#pragma once

#include "widgets/least_dialog.h"

namespace Ui {
class TFragmentationDlg;
class FusionMechanism;
} // namespace Ui

// Velocity and momentum-width models of projectile fragmentation.
class TFragmentationDlg : public LeastDialog<Ui::TFragmentationDlg>
{
    Q_OBJECT
public:
    explicit TFragmentationDlg(QWidget *parent);
    ~TFragmentationDlg() override;
};

// The fusion model shared by the two fusion mechanisms; kind 0 opens it for
// the evaporation residues ("Fusion -> Residues"), 1 for fusion-fission
// ("Fusion -> Fission").
class FusionMechanism : public LeastDialog<Ui::FusionMechanism>
{
    Q_OBJECT
public:
    FusionMechanism(QWidget *parent, int kind);
    ~FusionMechanism() override;

    int Kind() const { return kind; }

private:
    int kind;
};
