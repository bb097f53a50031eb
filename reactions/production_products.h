// The products that a parent makes in a production block, and their
// combination per product (D2calc::CalculateAfterMaterial).
#pragma once

#include "reactions/production_records.h"

class BLOCK;

// Makes every daughter of the parent in the block's material inside the
// daughter limits whose yield exceeds the threshold, adds one entry per
// daughter to its product in the list (appending the product when new), and
// returns the number of entries made. The velocity and momentum models and
// the beam are the same afterwards.
int ProductsOfParent(ProductList &list, P2calc &parent, BLOCK *block);
// The same for production block k (0..2) and its product list.
int ProductsOfBlock(P2calc &parent, int k);
