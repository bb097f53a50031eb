// The options of the Monte-Carlo transmission: optics order, cross-section
// weighting, straggling, input-rays options, acceptances and apertures,
// material effects, signs of radial and angular values, the envelope
// display, the X-Y orientation, the reaction-position assumptions, the dP/P
// definition, the widths of integer quantities and detector resolutions.
// OK writes every control into the options record.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
struct OptionsRecordType;
namespace Ui {
class TMCoptionDlg;
}

class TMCoptionDlg : public QDialog
{
    Q_OBJECT

public:
    // twoBodyKind: the Monte-Carlo dialog's mechanism is a fission or
    // two-body one (the reaction momentum then follows the reaction angle);
    // isoMode: its isotope source (0 one fragment, 1 group, 2 list file,
    // 3 input rays file). Opening caps HighOrder at the chain's highest
    // order, clears strag_lat and, with twoBodyKind, sets reaction_mom to
    // reaction_ang; these stay when the dialog is cancelled.
    TMCoptionDlg(QWidget *parent, bool twoBodyKind, int isoMode);
    ~TMCoptionDlg() override;

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmAng();

private:
    // The check boxes and the flags they show, one to one (the
    // cross-section box, which shows its flag inverted, aside).
    struct BoxField
    {
        QCheckBox *box;
        int32_t OptionsRecordType::*field;
    };
    std::vector<BoxField> Boxes() const;

    bool twoBodyKind;
    int isoMode;
    bool initialized = false;
    Ui::TMCoptionDlg *form;
};

// True for the mechanisms of the Monte-Carlo dialog whose fragments come
// from a break-up into two bodies (2..7: fusion-fission, Coulomb fission,
// the three abrasion-fission kinds, two-body reactions).
bool IsTwoBodyMechanism(int mechanism);
