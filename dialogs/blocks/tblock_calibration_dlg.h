// The calibration file of an optical block: chosen, its header checked,
// looked at, or removed. OK stores the name in the block, relative to
// CalibrationFolder when the file lies there and with its full path
// otherwise, or clears it; Cancel leaves the block as it was. Only the
// header is checked here; the block editor reads the table after OK.
#pragma once

#include <QDialog>
#include <QString>

class BLOCK_Optic;
class QLabel;
namespace Ui {
class TBlockCalibrationDlg;
}

class TBlockCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    TBlockCalibrationDlg(QWidget *parent, BLOCK_Optic *block);
    ~TBlockCalibrationDlg() override;

    bool HasFile() const { return hasFile; }
    bool FormatError() const { return formatError; }
    const QString &FilePath() const { return filePath; }

public slots:
    void CmOk();
    void CmCancel();
    void CmOpen();
    void CmView();
    void CmNofile();

private:
    void CheckFile();
    void ShowFileInfo();

    bool formatError = false;
    bool hasFile = false;
    BLOCK_Optic *block;
    int headerRows = 0;
    int headerColumns = 0;
    QString fileName;
    QString filePath;
    QLabel *label_NAME_S;
    QLabel *label_Row;
    QLabel *label_Column;

    Ui::TBlockCalibrationDlg *ui;
};
