// The ranges of the numeric keys of the project, configuration, option and
// preference files; the checks themselves are core/value_checks.h.
#pragma once

#include "core/value_checks.h"

// The range of a numeric key of the project, configuration and option files
// (both files' names of a shared value are listed); integer keys without an
// entry take Ranges::Int32, real keys Ranges::Finite.
NumberRange KeyRange(const QString &key, bool integer);
NumberRange KeyRange(const char *key, bool integer);
