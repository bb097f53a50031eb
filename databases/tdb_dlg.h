// "Databases": the browser and editor of one nucleus's mass and half-life
// data, in one of two views.
//
// The data-base view shows the nucleus's record of the nuclide data base
// (nuclide_database.h): mass excess, binding energy, separation energies,
// Q(alpha), the measured half-life with its unit and uncertainty, and their
// errors, with Q(beta-) and Q(EC) worked from the data-base masses. The record
// can be saved, a record added for a nucleus that has none, the table browsed
// in key order and its structure listed. A "*" in a cell marks a value as
// unknown.
//
// The user-file view shows the mass excess of the nucleus in the user's
// mass-excess table and the quantities derived from it. A typed mass excess
// takes effect at once in memory; Save writes it into the user's file, Add
// puts the nucleus into the file and Delete takes it out.
//
// Both views show the half-life from the data base and the beta-, alpha- and
// proton-emission estimates. Modeless, without a parent; the window deletes
// itself once closed.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include <QPointer>
#include <QString>

#include <cstdint>

class QDoubleValidator;
class QLineEdit;
class TListWinFile;
namespace Ui {
class TDBDlg;
}

class TDBDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    // Opens on CurrentFragment.
    explicit TDBDlg(QWidget *parent);
    ~TDBDlg() override;

    Ui::TDBDlg *Form() const { return form; }
    // 0 the data-base view, 1 the user-file view.
    int View() const { return view; }
    bool FoundFlag() const { return found; }
    bool InFileFlag() const { return inFile; }
    bool ModifiedFlag() const { return modified; }
    // The last structure listing shown (none before, or once closed).
    TListWinFile *StructureWindow() const { return structureWindow.data(); }
    // The listing's file: "wavodbf.lst" in the configuration folder.
    static QString StructureFilePath();

    void ValidNucleus(bool mismatch) override;
    // Asks whether to save an edited user mass excess; QMessageBox::Yes
    // when nothing was asked.
    int AskSaveChangedMassExcess();

signals:
    void sendDiscovery();

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmCalcul();
    void CmAbout();
    void CmHelp();
    void EvCbnSelChange();
    void EvCbnSelChange_DB();
    void CmFind();
    void CmSave();
    void CmStruct();
    void CmAddRecord();
    void CmDeleteRecord();
    void CmLeft();
    void CmRight();
    void ValidMe();
    void CmDiscovery();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void RefreshView(bool positioned);
    void ShowRecord(bool positioned);
    void ShowDataBaseRecord(bool positioned);
    void ShowUserFileValues();
    void ShowHalfLives();
    void ShowCurrentRecord();
    void LoadUserMassExcess();
    void SaveUserMassExcess();
    void SaveDataBaseRecord();
    void AddDataBaseRecord();
    // The record texts of the cells, checked against the half-life rules and
    // the field widths; false (after a message) when nothing may be saved.
    bool CollectRecordTexts(QString fields[23]);
    // The loaded nucleus lies in the user table (Z 0..200, A 1..700).
    bool InUserTable() const;
    bool UserTableOnBase() const;
    void ShowAbsent();

    Ui::TDBDlg *form;
    int view = 0;
    bool ready = false; // the handlers act only while set
    bool found = false;
    bool inFile = false;
    bool modified = false;
    bool browsing = false; // the table stands on the shown nucleus's record
    uint32_t shownRecord = 0;
    // The nucleus whose user mass excess the cells hold.
    int loadedA = -1, loadedZ = -1;
    double loadedMassExcess = -777;
    double loadedError = -777;
    QString halfLifeText, uncertaintyText;
    QDoubleValidator *halfLifeValidators[2] = {};
    QLineEdit *values[9] = {};
    QLineEdit *errors[9] = {};
    QPointer<TListWinFile> structureWindow;
};
