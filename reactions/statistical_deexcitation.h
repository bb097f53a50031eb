// Statistical de-excitation of excited nuclei: numerical helpers shared with
// the distribution code.
#pragma once

// exp(x) that never overflows: exp(x) up to x = 200, above that
// exp(min(200 + x/100, 300)).
double SafeExp(double x);
