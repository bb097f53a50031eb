#include "dialogs/blocks/lenses/lens_editing.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "optics/block_drift.h"
#include "optics/block_optic.h"

#include <QMessageBox>

#include <cmath>
#include <cstdio>

QString EffectiveLengthCaption(const BLOCK_Drift *block, const char *const names[4], const char *gap)
{
    const int mode = block->LeffMode;
    QString text = QString("L_eff (effective length) \n mode:%1<%2>")
                       .arg(gap)
                       .arg(mode >= 0 && mode < 4 ? names[mode] : "?");
    if (mode == 2) {
        char c[32];
        std::snprintf(c, sizeof c, " [c=%.2f]", block->LeffCoef);
        text += c;
    }
    return text;
}

QString SettingFragmentName(BLOCK_Drift *block)
{
    if (!SettingFragment) return QString();
    block->GetBrho(); // stores Z - q of the selecting block before it
    const Celement nucleus(SettingFragment->Z, SettingFragment->N, SettingFragment->Z - block->ZmQ, true);
    return QString::fromLocal8Bit(nucleus.GetName(10));
}

bool AskToRecalculate(QWidget *parent)
{
    return QMessageBox::question(parent, "Recalculate?",
                                 "Some dialog cells has been edited,\nbut the Matrix was not "
                                 "recalculated.\nDou you want to recalculate?",
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void WarnMatrixKept()
{
    QMessageBox::warning(nullptr, "Check the matrix!",
                         "Some dialog cells has been edited,\nthe Matrix has been recalculated.\nBut with "
                         "cancellation, \nthe new values were not saved!");
}

double RescalingRigidity(double rigidity, double floor)
{
    return std::fabs(rigidity) <= floor ? floor : rigidity;
}

void OwnMapsCopy::Take(const BlockMatrixFeature &maps)
{
    own = maps.Own;
    for (int i = 0; i < 6; ++i) second[i] = maps.OwnSecond[i];
    secondOrder = maps.SecondOrder;
}

void OwnMapsCopy::PutBack(BlockMatrixFeature &maps) const
{
    maps.Own = own;
    for (int i = 0; i < 6; ++i) maps.OwnSecond[i] = second[i];
    maps.SecondOrder = secondOrder;
}
