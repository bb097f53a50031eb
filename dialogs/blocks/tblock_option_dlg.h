// The general settings of any block: its name (typed, or the automatic name
// of its kind and ordinal), its length, the quadrupoles the set-up scheme
// draws before and after it, and the active fraction of a Wien filter or RF
// separator; with its kind and its distances from the start of the chain.
//
// Only the name is written while the dialog is open; OK writes the rest and
// emits sendRefresh (queued to the main window's CmRefresh). Cancel, Esc and
// the window's close button give the old name back.
#pragma once

#include <QDialog>
#include <QString>

class BLOCK;
class QCheckBox;
class QLabel;
class QLineEdit;
namespace Ui {
class TBlockOptionDlg;
}

class TBlockOptionDlg : public QDialog
{
    Q_OBJECT
public:
    TBlockOptionDlg(QWidget *parent, BLOCK *block);
    ~TBlockOptionDlg() override;

    BLOCK *Block() const { return block; }
    bool ShowsQuadrupoles() const { return showQuadrupoles; }
    bool ShowsActiveFraction() const { return showActiveFraction; }

signals:
    void sendRefresh();

public slots:
    void CmOk();
    void CmCancel();
    void CmCB();
    void make_static();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool ready = false;
    bool showQuadrupoles = false;
    bool showActiveFraction = false;
    bool elementMode = false;
    BLOCK *block;
    double length = 0;
    double distanceToEntrance = 0;
    int quadsBefore = 0;
    int quadsAfter = 0;
    bool savedUserNamed = false;
    QString savedName;

    QLineEdit *editBlockSetName;
    QLineEdit *editBlockSetLength;
    QLineEdit *editBlockOptionsWien;
    QLineEdit *editBlockSetStart;
    QLineEdit *editBlockSetEnd;
    QLabel *labelBlockSet_DistBegin;
    QLabel *labelBlockSet_DistEnd;
    QLabel *labelBlockSetType;
    QCheckBox *cbBlockSet;
    QCheckBox *cbBlockOptionsNodraw1;
    QCheckBox *cbBlockOptionsNodraw2;

    Ui::TBlockOptionDlg *ui;
};
