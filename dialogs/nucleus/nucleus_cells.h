// The steps the three nucleus-choosing bases share, written once for all of
// them: each base is a QDialog of its own whose form has the same object
// names (lineEdit_A, lineEdit_El, lineEdit_Z, label_DecayLine, the arrows and
// pushButton_Nuclides) and whose fields have the same names. Included only by
// d_cn0_base_dlg.cpp, after the forms.
#pragma once

#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "widgets/get_main_window.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

template <class Dialog> struct NucleusCells
{
    static constexpr int MaxZ = 200; // the element tables end here
    static constexpr int MaxN = 500; // the chart of nuclides ends here
    static constexpr int MaxA = 700;

    // Steps 1 and 2 of the constructor: the mode from *result, which becomes
    // -1; the working copy of the caller's nucleus.
    static void Start(Dialog &d, Celement *nucleus, int *result, QWidget *parent)
    {
        d.result = result;
        d.cellsOn = false;
        d.validationOn = false;
        d.mode = *result;
        *result = -1;
        d.accepted = true;
        d.working = new Celement(*nucleus);
        d.callerNucleus = nucleus;
        d.parentWidget = parent;
    }

    // After the form is built: window flags, icon and title, then (for the
    // twin and the ion) the parent's re-emission of the pick request.
    static void Decorate(Dialog &d, QGroupBox *frame, const char *title)
    {
        d.baseFrame = frame;
        d.statusLabel = d.baseForm->label_DecayLine;
        d.nuclidesButton = d.baseForm->pushButton_Nuclides;
        // The window type Qt::Dialog stays with the two hints: flags without a
        // type make a dialog that has a parent a child widget drawn inside it.
        d.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        d.setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
        if (title) d.setWindowTitle(QString::fromUtf8(title));
    }

    static void ReemitThroughParent(Dialog &d)
    {
        // By name: a parent without the signal has nothing to re-emit.
        if (d.parentWidget && d.parentWidget->metaObject()->indexOfSignal("Send_ChooseFromIsoTable()") >= 0)
            QObject::connect(&d, SIGNAL(Send_ChooseFromIsoTable()), d.parentWidget, SIGNAL(Send_ChooseFromIsoTable()));
    }

    // The main window's connections, then the buttons' and the cells'.
    static void Connect(Dialog &d)
    {
        // By name: a stand-in main window may lack them.
        if (QMainWindow *window = GetMainWindow()) {
            if (window->metaObject()->indexOfSlot("CM_ChooseFromIsoTable()") >= 0)
                QObject::connect(&d, SIGNAL(Send_ChooseFromIsoTable()), window, SLOT(CM_ChooseFromIsoTable()));
            if (window->metaObject()->indexOfSlot("slotMainLocateAff()") >= 0)
                QObject::connect(&d, SIGNAL(sendLocateAff()), window, SLOT(slotMainLocateAff()));
        }
        auto *f = d.baseForm;
        QObject::connect(f->pushButton_NM, &QPushButton::clicked, &d, &Dialog::NM_clicked);
        QObject::connect(f->pushButton_NP, &QPushButton::clicked, &d, &Dialog::NP_clicked);
        QObject::connect(f->pushButton_ZM, &QPushButton::clicked, &d, &Dialog::ZM_clicked);
        QObject::connect(f->pushButton_ZP, &QPushButton::clicked, &d, &Dialog::ZP_clicked);
        QObject::connect(f->pushButton_Nuclides, &QPushButton::clicked, &d, &Dialog::Nuclides_clicked);
        QObject::connect(f->lineEdit_A, &QLineEdit::textChanged, &d, &Dialog::lineEdit_A_textChanged);
        QObject::connect(f->lineEdit_El, &QLineEdit::textChanged, &d, &Dialog::lineEdit_El_textChanged);
        QObject::connect(f->lineEdit_Z, &QLineEdit::textChanged, &d, &Dialog::lineEdit_Z_textChanged);
    }

    static void FixNuclidesHeight(Dialog &d)
    {
        d.nuclidesButton->setFixedHeight(40);
        d.nuclidesButton->setMinimumHeight(38);
    }

    // The last step: the cells filled, not checked.
    static void Finish(Dialog &d)
    {
        d.cellsOn = true;
        d.validationOn = true;
        d.ShowNucleus(false);
    }

    // The A cell as a number (0 when it is none).
    static int CellA(const Dialog &d) { return d.baseForm->lineEdit_A->text().trimmed().toInt(); }

    static void ShowSymbol(Dialog &d)
    {
        // Beyond Z 200 no element has a symbol; the cell stays empty.
        const Celement &w = *d.working;
        d.baseForm->lineEdit_El->setText(w.Z >= 0 && w.Z <= MaxZ ? QString::fromLatin1(w.GetName(7)) : QString());
    }

    // A, Z and the symbol into the cells, with the cells switch off.
    static void WriteCells(Dialog &d)
    {
        d.baseForm->lineEdit_A->setText(QString::number(d.working->A));
        d.baseForm->lineEdit_Z->setText(QString::number(d.working->Z));
        ShowSymbol(d);
    }

    static void StepZ(Dialog &d, int dz)
    {
        Celement &w = *d.working;
        if (dz > 0 ? w.Z < MaxZ : w.Z > 1) w.Set(w.Z + dz, w.N, 0);
    }

    static void StepN(Dialog &d, int dn)
    {
        Celement &w = *d.working;
        if (dn > 0 ? w.N < MaxN : w.N > 0) w.Set(w.Z, w.N + dn, 0);
    }

    // The A cell rule; the check with whether A came out as typed.
    static void EditA(Dialog &d, const QString &text)
    {
        int a = text.trimmed().toInt();
        if (a < 1) {
            d.cellsOn = false;
            d.baseForm->lineEdit_A->setText("1");
            d.cellsOn = true;
            a = 1;
        }
        d.working->Set(d.working->Z, a - d.working->Z, d.working->q);
        d.ValidNucleus(a != d.working->A);
    }

    // The element cell rule up to the rewritten Z cell; gives the A cell.
    static int EditElement(Dialog &d, const QString &text)
    {
        // The symbol alone, padded to two characters: a name without a mass.
        QByteArray symbol = text.left(2).toLatin1();
        if (symbol.size() < 2) symbol.append(QByteArray(2 - symbol.size(), ' '));
        Celement parsed;
        parsed.SetFromText(symbol.data());
        const int a = CellA(d);
        d.working->Set(parsed.Z, a - parsed.Z, 0);
        d.cellsOn = false;
        d.baseForm->lineEdit_Z->setText(QString::number(d.working->Z));
        d.cellsOn = true;
        return a;
    }

    // The Z cell rule up to the rewritten element cell; gives the A cell.
    static int EditZ(Dialog &d, const QString &text)
    {
        const int z = text.trimmed().toInt();
        const int a = CellA(d);
        d.working->Set(z, a - z, 0);
        d.cellsOn = false;
        ShowSymbol(d);
        d.cellsOn = true;
        return a;
    }

    // The check itself, without the validation switch.
    static void Check(Dialog &d, bool mismatch)
    {
        d.statusCode = d.working->DecayModeCode();
        const int a = CellA(d);
        const Celement &w = *d.working;
        const bool refused =
            w.Z <= 0 || w.Z > MaxZ || w.q <= 0 || w.q > w.Z || w.Z > w.A || w.A > MaxA || mismatch || a != w.A;
        // A code outside the table of names would read past its end; the
        // chart's codes are 0..18, so this stays a safety net.
        if (refused || d.statusCode < 0 || d.statusCode >= DecayModeCount) {
            d.statusLabel->setText("error!");
            d.statusCode = -1;
            d.NucleusError();
        } else {
            d.statusLabel->setText(QString::fromLatin1(DecayModeNames[d.statusCode]));
            d.NucleusChanged();
        }
    }

    static void Apply(Dialog &d)
    {
        *d.callerNucleus = *d.working;
        if (CurrentFragment) CurrentFragment->SetNucleus(*d.callerNucleus);
    }

    // A message box without parent or title, with an OK button only.
    static void Message(QMessageBox::Icon icon, const char *text)
    {
        QMessageBox box(icon, QString(), QString::fromLatin1(text), QMessageBox::Ok);
        box.exec();
    }

    static void Ok(Dialog &d)
    {
        d.accepted = true;
        if (d.statusCode == -1) {
            Message(QMessageBox::Critical, "Check cells!");
            d.accepted = false;
            return;
        }
        if (d.statusCode == 0) Message(QMessageBox::Warning, "This isotope doesn't exist!");
        d.ApplyNucleus();
        *d.result = 1;
        emit d.sendLocateAff();
    }

    static void PickOnChart(Dialog &d)
    {
        if (CurrentFragment) CurrentFragment->SetNucleus(*d.working);
        QWidget *w = d.parentWidget ? d.parentWidget : static_cast<QWidget *>(&d);
        if (w->windowModality() != Qt::NonModal) {
            *d.result = 2;
            w->close();
            return;
        }
        w->hide();
        emit d.Send_ChooseFromIsoTable();
        if (CurrentFragment) *d.working = *CurrentFragment;
        d.ShowNucleus(true);
        w->show();
        w->activateWindow();
    }

    static void PlaceOver(QWidget *moving, QWidget *placeholder)
    {
        if (!moving || !placeholder) return;
        const QPoint origin = placeholder->parentWidget()->mapTo(moving->parentWidget(), QPoint(0, 0));
        moving->setGeometry(placeholder->geometry().translated(origin));
    }

    static void PlaceBaseFrameOver(Dialog &d, QWidget *placeholder)
    {
        d.baseFramePlaceholder = placeholder;
        placeholder->stackUnder(d.baseFrame);
        PlaceOver(d.baseFrame, placeholder);
    }
};
