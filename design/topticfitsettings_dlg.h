// "Levmar minimization settings": the iteration limit, the bounds switch, the
// example problem and the five options of the minimiser (LevmarSettings),
// with a run of the chosen example problem in its four variants, each into
// its own log shown in a window. Run modally without parent by the optics fit
// and the cross-section fit dialogs.
#pragma once

#include "core/state/globals.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class TListWinFile;
class Ui_TOpticFitSettingsDlg;

class TOpticFitSettingsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TOpticFitSettingsDlg(QWidget *parent);
    ~TOpticFitSettingsDlg() override;

    // The log windows of the last example run that are still open.
    QList<TListWinFile *> ExampleLogWindows() const;

public slots:
    void CmOk();
    void CmLink();
    void CmCancel();
    void CmMinimizeExample();

private:
    // Takes the controls into LevmarSettings. A field that holds no usable
    // number is not read as 0 (a zero threshold or step would silently
    // change the fit): it is named in a message and its setting stays, as
    // every value typed into a dialog is checked where it enters. False then.
    bool ReadControls();

    Ui_TOpticFitSettingsDlg *form;
    LevmarRecord saved; // the settings when the dialog opened
    QList<QPointer<TListWinFile>> logWindows;
};
