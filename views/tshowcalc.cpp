#include "views/tshowcalc.h"

#include "core/nuclei/element.h"

#include <QTextEdit>

namespace {

QString PageTitle(const Celement &nucleus)
{
    return QString::fromUtf8(nucleus.Celement::GetName(0));
}

QString PageText(const Celement &nucleus, int mode)
{
    return QString(mode == 0 ? "Transmission statistics:  " : "Database information:  ") + PageTitle(nucleus);
}

} // namespace

TShowCalc::TShowCalc(QWidget *parent, const Celement &nucleus, int mode)
    : TListWinString(parent, PageTitle(nucleus), nullptr, 1), pageMode(mode)
{
    view->setPlainText(PageText(nucleus, mode));
}
