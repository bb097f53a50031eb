// The differential cross section of a two-body reaction: a table of
// dCS/dOmega over the centre-of-mass angle read from a text file, the
// excitation energies of the two products, and three plots (the cross section
// in the centre-of-mass and laboratory frames, the reaction's kinematics, and
// a Monte-Carlo map of the ejectile's kinematics drawn with that angular
// distribution).
//
// Mode 0 edits a copy of the caller's record and writes it back on OK; mode 1
// is the viewer opened as a tool (no OK, Cancel reads "Quit"). The dialog
// works on its own copy of the reaction, so the caller may release its table
// at once.
#pragma once

#include "core/crosssections/differential_cs.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class T_DifCSFileDlg;
}
class TwoBodyReactionTable;

// Lines of the last differential cross-section file read by the dialogs:
// all lines, data lines and comment lines; -1 before any file was read.
struct DiffCSLineCountsRecord
{
    int total = -1, data = -1, comments = -1;
};
extern DiffCSLineCountsRecord DiffCSLineCounts;

class T_DifCSFileDlg : public QDialog
{
    Q_OBJECT
public:
    T_DifCSFileDlg(QWidget *parent, DiffCS *record, const TwoBodyReactionTable *reaction, int mode);
    ~T_DifCSFileDlg() override;

    // Takes the two excitation cells into the reaction (recomputing its Q
    // value and tables when either changed) and into the working record.
    void ApplyExcitationEnergies();

    const TwoBodyReactionTable &Reaction() const { return *reaction; }
    DiffCS &WorkingRecord() { return working; }
    bool HasData() const { return hasData; }
    const QString &FileName() const { return fileName; }

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmOpen();
    void CmView();
    void CmNofile();
    void CmPlot();
    void CmPlotKin();
    void CmPlotKin2();

private:
    void ShowFileInfo();
    // The file name without its folder (extension kept).
    QString ShortFileName() const;

    int mode;
    bool hasData = false;
    double savedExcitation[2] = {0, 0}; // ejectile, residue
    std::unique_ptr<TwoBodyReactionTable> reaction;
    DiffCS *callerRecord;
    DiffCS working;
    QString fileName;
    QLabel *fileNameLabel, *dataRows, *commentRows, *totalRows, *integralLabel, *reactionLabel;
    QLabel *excitationLabels[2];
    QLineEdit *excitationCells[2];
    QPushButton *viewButton, *clearButton, *plotButton, *kinematics2Button, *okButton, *cancelButton;
    Ui::T_DifCSFileDlg *form;
};
