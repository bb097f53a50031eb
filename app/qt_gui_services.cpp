/*
 * Shows messages, questions, progress and statistics with Qt widgets. The message, question and
 * gauge calls first test for a QApplication and otherwise hand over to the GuiServices base class,
 * so they also work in a program without widgets.
 */
#include "app/qt_gui_services.h"

#include "design/tshowchstoptim_dlg.h"
#include "widgets/tmygauge.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

void QtGuiServices::ShowMessage(MessageKind kind, const QString &text, const QString &informative)
{
    // The cast gives null both when no application exists and when it is a plain QCoreApplication;
    // creating a widget in either case would abort the program.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        GuiServices::ShowMessage(kind, text, informative);
        return;
    }
    QMessageBox box;
    box.setIcon(kind == MessageKind::Critical  ? QMessageBox::Critical
                : kind == MessageKind::Warning ? QMessageBox::Warning
                                               : QMessageBox::Information);
    box.setText(text);
    if (!informative.isEmpty()) box.setInformativeText(informative);
    box.exec();
}

void QtGuiServices::ShowTitledMessage(MessageKind kind, const QString &title, const QString &text,
                                      QObject *parent)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        GuiServices::ShowTitledMessage(kind, title, text, parent);
        return;
    }
    // A parent that is not a widget casts to null, and the box then opens without one.
    QMessageBox box(kind == MessageKind::Critical  ? QMessageBox::Critical
                    : kind == MessageKind::Warning ? QMessageBox::Warning
                                                   : QMessageBox::Information,
                    title, text, QMessageBox::Ok, qobject_cast<QWidget *>(parent));
    box.exec();
}

bool QtGuiServices::AskYesNo(const QString &text, bool defaultYes)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return GuiServices::AskYesNo(text, defaultYes);
    // Anything but Yes counts as false.
    return QMessageBox::question(nullptr, QCoreApplication::applicationName(), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

QuestionAnswer QtGuiServices::AskQuestion(const QString &title, const QString &text, bool withCancel,
                                          QuestionAnswer defaultAnswer)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return GuiServices::AskQuestion(title, text, withCancel, defaultAnswer);
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    // Indexed by the numeric value of defaultAnswer, so the order here must match that of
    // QuestionAnswer.
    const QMessageBox::StandardButton standard[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    const QMessageBox::StandardButton answer =
        QMessageBox::question(nullptr, title, text, buttons, standard[int(defaultAnswer)]);
    if (answer == QMessageBox::Yes) return QuestionAnswer::Yes;
    if (answer == QMessageBox::No) return QuestionAnswer::No;
    // Callers that did not offer Cancel never receive it; any other outcome becomes No.
    return withCancel ? QuestionAnswer::Cancel : QuestionAnswer::No;
}

void QtGuiServices::OpenUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

ProgressGauge *QtGuiServices::NewProgressGauge()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return GuiServices::NewProgressGauge();
    return new TMyGauge(nullptr, QString(), nullptr, 0, 100);
}

void QtGuiServices::ShowChargeStateStatistics(const ChargeStateSetRecord &stats)
{
    // open() returns at once and the window has no parent, so WA_DeleteOnClose is what frees it.
    auto *window = new TShowChStOptimDlg(nullptr, stats);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}
