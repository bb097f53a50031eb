// The reduced universal nuclear stopping of Ziegler, Biersack and Littmark (The Stopping and Range
// of Ions in Solids, 1985, eq. 2-90), shared by every stopping model that adds a nuclear part.
#pragma once

// s_n(eps) for the reduced energy eps (> 0): the fitted form up to eps = 30, the high-energy
// limit ln(eps) / (2 eps) above.
double ReducedUniversalNuclearStopping(double eps);
