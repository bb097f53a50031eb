// The plain choosers: OK and Cancel under a nucleus-choosing base. d_CN0_Dlg
// chooses a nucleus, d_CN1_Dlg an ion with its charge, d_CN2_Dlg a fragment
// with its charge states. Run with exec(): 1 only through an accepted OK;
// Esc, Cancel and the close button give 0 (the result variable -1, or 2
// after the Nuclides button); keypad Enter is OK.
#pragma once

#include "dialogs/nucleus/d_cn2_base_dlg.h"

namespace Ui {
class d_CN0_Dlg;
class d_CN1_Dlg;
class d_CN2_Dlg;
} // namespace Ui

class d_CN0_Dlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    d_CN0_Dlg(QWidget *parent, Celement *nucleus, int *result, const char *title);
    ~d_CN0_Dlg() override;

public slots:
    void CmOk() override;
    void CmCancel() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::d_CN0_Dlg *form;
};

class d_CN1_Dlg : public d_CN1_base_Dlg
{
    Q_OBJECT
public:
    // The title stays the base form's.
    d_CN1_Dlg(QWidget *parent, Celement *ion, int *result, const char *title);
    ~d_CN1_Dlg() override;

public slots:
    void CmOk() override;
    void CmCancel() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::d_CN1_Dlg *form;
};

class d_CN2_Dlg : public d_CN2_base_Dlg
{
    Q_OBJECT
public:
    d_CN2_Dlg(QWidget *parent, Creglage *fragment, int *result, const char *title);
    ~d_CN2_Dlg() override;

public slots:
    void CmOk() override;
    void CmCancel() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::d_CN2_Dlg *form;
};
