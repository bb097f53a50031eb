// "Isomer Database": the browser and editor of the isomer data base (one
// record per isomeric gamma ray, nuclide_database.h). For the nucleus chosen
// in the cells it shows that nucleus's records one at a time with the value
// and error of each of the eleven quantities of IsomerFieldTable; the arrows
// step through the whole table. The shown record can be saved, deleted, or a
// new one added; the table's structure can be listed. Every write goes to
// the file at once. A table open read-only, or closed, offers nothing that
// writes. Modeless; Quit and Esc close it, the close button also rebuilds
// the isomer list of the calculated nuclei.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include <QPointer>

class QLineEdit;
class TListWinFile;
namespace Ui {
class TDIDlg;
}

class TDIDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    explicit TDIDlg(QWidget *parent);
    ~TDIDlg() override;

    Ui::TDIDlg *Form() const { return form; }
    // Records of the shown nucleus (-1 none) and the place of the shown one
    // among them.
    int RecordCount() const { return count; }
    int Position() const { return position; }
    // The value and error editors of entry k of IsomerFieldTable.
    QLineEdit *ValueEditor(int k) const { return values[k]; }
    QLineEdit *ErrorEditor(int k) const { return errors[k]; }
    // The last structure listing shown (none before, or once closed).
    TListWinFile *StructureWindow() const { return structureWindow.data(); }
    // The listing's file: "wavocfg/wavo_isomer.lst" under the program's root
    // folder.
    static QString StructureFilePath();

    void ValidNucleus(bool mismatch) override;
    // The base's OK (reached by its keypad-Enter handling), then accept; an
    // override of the base's slot, not a slot of its own.
    void CmOk() override;

public slots:
    void CmCancel() override;
    void CmHelp();
    void CmStruct();
    void CmSave();
    void CmLeft();
    void CmRight();
    void CmAddRecord();
    void CmDeleteRecord();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Finds the working nucleus's records and shows one: the current record
    // when keepCurrent (it belongs to the nucleus), else the first.
    void ShowRecord(bool keepCurrent);
    // Makes the current record's nucleus the working one and shows the record.
    void LoadRecord();
    void ShowAbsent();
    void EnableCommands();
    // The gamma energy of the EG editor for the key: a whole number 0..9999,
    // 0 for any other text; -1 (after a message) for a whole number the key
    // cannot hold.
    long KeyEnergy();

    Ui::TDIDlg *form;
    int resultField = -1;
    bool ready = false;
    QLineEdit *values[11] = {};
    QLineEdit *errors[11] = {};
    int count = -1;
    int position = 1;
    QPointer<TListWinFile> structureWindow;
};
