#include "list_windows.h"

#include "core/state/globals.h"
#include "platform.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QTextEdit>
#include <QTextStream>
#include <QToolBar>
#include <QVBoxLayout>

TListWinString::TListWinString(QWidget *parent, const QString &title, const QString *shownText,
                               int displayMode)
    : QDialog(parent), mode(displayMode), text(shownText ? *shownText : title)
{
    InitAppResources();
    setWindowTitle(title);
    setWindowIcon(QIcon(":/wavopp_small.png"));
    // A window of its own whatever the parent: without a window type the
    // flags would make it a frameless child drawn over the parent's panels.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *save = new QAction(QIcon(":/save2.png"), tr(" &Save As"), this);
    save->setIconText(tr("Save As"));
    connect(save, &QAction::triggered, this, &TListWinString::pb_Save);
    auto *print = new QAction(QIcon(":/printer2.png"), tr(" &Print"), this);
    print->setIconText(tr(" Print"));
    connect(print, &QAction::triggered, this, &TListWinString::pb_Print);
    toolBar->addAction(save);
    toolBar->addAction(print);
    layout->addWidget(toolBar);

    view = new QTextEdit(this);
    view->setCurrentFont(QFont("Courier", 9));
    view->setLineWrapMode(QTextEdit::NoWrap);
    if (mode == 1) {
        view->setPlainText(text);
        view->setFontFamily("Courier");
    } else if (mode == 2) {
        view->setHtml(text);
    } else {
        view->setText(text);
    }
    view->setReadOnly(true);
    layout->addWidget(view);

    setMinimumSize(400, 200);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    resize(800, 600);
}

TListWinString::~TListWinString() = default;

void TListWinString::SetText(const QString &newText)
{
    view->clear();
    text = newText;
    view->setText(text);
}

void TListWinString::pb_Save()
{
    if (savePath.size() < 2) {
        const QString results = WorkDir + "results";
        savePath = QDir(results).exists() ? results : QDir::currentPath();
    }
    const QString name =
        QFileDialog::getSaveFileName(this, "Save File", savePath, "All files (*.*);;HTML (*.html)");
    if (name.isEmpty()) return;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug() << "Error, File could not be opened.";
        return;
    }
    // UTF-8, the encoding the file window reads, whatever the user's locale: written in a Latin-1
    // locale, the report's "µ" and other non-ASCII characters came back garbled when the file was
    // shown again (corrupted text).
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << text;
}

void TListWinString::pb_Print()
{
    QPrinter printer(QPrinter::ScreenResolution);
    if (!Printing().Setup(printer, this, "Print Results File")) return;
    qreal current = view->fontPointSize();
    // A text put in with its own formats leaves the cursor's format without
    // a size (0): printing at -1 points and then "restoring" 0 would leave
    // the view without a usable font size, so the view's font size is taken.
    if (current <= 0) current = view->currentFont().pointSizeF();
    const int size = int(current);
    view->setFontPointSize(size - 1);
    view->print(&printer);
    view->setFontPointSize(size);
}

TListWinFile::TListWinFile(QWidget *parent, const QString &fileName)
    : TListWinString(parent, fileName, nullptr, 0)
{
    setWindowTitle(fileName);
    savePath = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::warning(this, "Could not open!", QString("File: %1").arg(fileName), QMessageBox::Ok);
        return;
    }
    QString all;
    while (!file.atEnd()) all += QString::fromUtf8(file.readLine());
    SetText(all);
}
