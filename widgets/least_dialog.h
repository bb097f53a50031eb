// Dialogs whose working contents come with their own subsystems start here as
// the least window: their Designer form (titled with the subject, OK and
// Cancel where they run modally) set up on the dialog, nothing more.
//
// Use:   class TWedgeDlg : public LeastDialog<Ui::TWedgeDlg>
//        {   Q_OBJECT
//        public:
//            TWedgeDlg(QWidget *parent, BLOCK *block);
//            ~TWedgeDlg() override;   // defined where ui_*.h is included
//        };
// The form type may stay incomplete in the header: the constructor and the
// destructor of the derived dialog, defined in its .cpp after the form's
// header, are where it has to be complete.
#pragma once

#include "platform.h"

#include <QDialog>

#include <memory>

template <class Form> class LeastDialog : public QDialog
{
public:
    explicit LeastDialog(QWidget *parent, Qt::WindowFlags flags = Qt::WindowFlags())
        : QDialog(parent, flags), form(new Form)
    {
        InitAppResources();
        form->setupUi(this);
    }
    ~LeastDialog() override = default;

    Form *Ui() const { return form.get(); }

protected:
    std::unique_ptr<Form> form;
};
