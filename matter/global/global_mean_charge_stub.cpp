// TEMPORARY: stands in for the GLOBAL charge-state code until it is built.
// It answers -1 ("outside its domain") for every ion; the GLOBAL code's own
// GlobalMeanCharge replaces this file. The combined effective charge of the
// energy-loss library falls back on the Winger charge for such an answer.
#include "matter/global/global_mean_charge.h"

double GlobalMeanCharge(double, double, double)
{
    return -1.0;
}
