// The characteristics of the primary beam's fusion with the first element of
// the target: the energy-independent table (T_Reaction_Characteristics_Dlg),
// the table at one beam energy (T_RCE_Dlg) and the radii of one participant
// (TParticipant_Dlg). Every number comes from one FusionReaction calculator
// that the characteristics dialog makes; the windows compute nothing.
//
// The calculator is shared: every energy window and participant window keeps
// it alive, so each may outlive the dialog that opened it (the fusion
// settings dialog deletes the characteristics dialog after exec while those
// windows stay open). All three free themselves when they close.
#pragma once

#include <QDialog>

#include <memory>

class FusionReaction;
class Participant;
class QLabel;
class QPushButton;
namespace Ui {
class T_Reaction_Characteristics_Dlg;
class T_RCE_Dlg;
class TParticipant_Dlg;
} // namespace Ui

// The calculator of a characteristics dialog, shared with the energy and
// participant windows opened from it: the dialog is freed when it closes, and
// a window left open would otherwise read a freed calculator. None of the
// windows changes it; the last one to close releases it.
using SharedFusionReaction = std::shared_ptr<FusionReaction>;

// The mass excess and six radii of one participant of the calculator.
class TParticipant_Dlg : public QDialog
{
    Q_OBJECT
public:
    // participant: one of the calculator's three.
    TParticipant_Dlg(QWidget *parent, SharedFusionReaction calculator, const Participant *participant);
    ~TParticipant_Dlg() override;

    Ui::TParticipant_Dlg *Form() const { return form.get(); }
    const Participant &Shown() const { return *participant; }

public slots:
    // The current fragment becomes the participant's nucleus and the nuclide
    // data base opens on it (modally); nothing is read back.
    void CmDatabase();
    void CmCancel();

private:
    std::unique_ptr<Ui::TParticipant_Dlg> form;
    SharedFusionReaction calculator;
    const Participant *participant;
};

// The calculator's energy-dependent quantities at the energy it was set to,
// copied once when the window is built. The three participant buttons each
// open a participant window without waiting (every press a further one).
// The window keeps a share of the caller's calculator: the participant
// windows opened from it read the calculator after the caller has closed.
class T_RCE_Dlg : public QDialog
{
    Q_OBJECT
public:
    T_RCE_Dlg(QWidget *parent, SharedFusionReaction calculator);
    ~T_RCE_Dlg() override;

    Ui::T_RCE_Dlg *Form() const { return form.get(); }
    const FusionReaction &Calculator() const { return *calculator; }

public slots:
    void CmCompound();
    void CmTarget();
    void CmProjectile();
    void CmCancel();

private:
    SharedFusionReaction calculator;
    std::unique_ptr<Ui::T_RCE_Dlg> form;
};

// The energy-independent characteristics of the fusion of the primary beam
// with the target. The calculator is shared with every window opened from
// here, so that it lives as long as the last of them.
class T_Reaction_Characteristics_Dlg : public QDialog
{
    Q_OBJECT
public:
    // Builds the calculator from the primary beam and the target block's
    // material (its first element) at the beam's energy per nucleon.
    explicit T_Reaction_Characteristics_Dlg(QWidget *parent);
    ~T_Reaction_Characteristics_Dlg() override;

    Ui::T_Reaction_Characteristics_Dlg *Form() const { return form.get(); }
    const FusionReaction &Calculator() const { return *calculator; }

public slots:
    void CmCompound();
    void CmTarget();
    void CmProjectile();
    // The energy line's value (letters, zero or negative: "0.001" written and
    // taken) goes to the calculator and a new energy window opens on it.
    void CmButtonEnergy();
    void CmCancel();

private:
    SharedFusionReaction calculator;
    std::unique_ptr<Ui::T_Reaction_Characteristics_Dlg> form;
};

