// Blocks of the optics-fit chains of the tests and the picture program: a
// 0.5 m quadrupole (element mode, remote recalculation allowed) whose field
// is varied within +-limit kG, a standard drift, and the point-to-point
// constraint R(1,2) = 0 to 0.001. Each is linked in behind after (behind the
// tail when after is null).
#pragma once

#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_rotate_shift_fit.h"

inline BLOCK_Drift *MakeVariedQuadrupole(const char *name, BLOCK *after, double field, double limit)
{
    auto *q = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, name, after));
    q->SetDriftKind(BLOCK_Drift::Multipole);
    q->SetLength(0.5, true);
    q->EffectiveLength = 0.5;
    q->QuadRadius = 5;
    q->QuadField = field;
    q->ConstructionMode = 1;
    q->RemotePermission = 1;
    q->UpdateMode = 1;
    q->FieldFit.Use = 1;
    q->FieldFit.Gate = 1;
    q->FieldFit.Lower = -limit;
    q->FieldFit.Upper = limit;
    q->CalcMatrix(true);
    return q;
}

inline BLOCK_Drift *MakeStandardDrift(const char *name, BLOCK *after, double length)
{
    auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, name, after));
    d->SetDriftKind(BLOCK_Drift::StandardDrift);
    d->SetLength(length, true);
    d->EffectiveLength = length;
    return d;
}

inline BLOCK_Fit *MakePointToPointConstraint(const char *name, BLOCK *after)
{
    auto *f = static_cast<BLOCK_Fit *>(MakeBlock(BLOCK::Fit, name, after));
    f->Constraint = 1; // R12
    f->Operator = 0;
    f->Value = 0;
    f->Precision = 0.001;
    return f;
}
