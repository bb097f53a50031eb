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

// Draws single ions of a product from its energy-position matrix (the
// Monte-Carlo transmission of the dispersion method): the matrix cell by its
// yield, then position and energy around the cell's point with Gaussian
// jitters of about one step; the angles and the other position from inverse
// cumulative samplers of the product's distributions, that position widened
// by the best parent's width. Without a matrix the sampler stays empty.
class ProductSampler
{
public:
    distribution positionAxis, energyAxis;
    distribution2 cellSampler;
    distribution2 xAngle, yAngle, xPosition, yPosition;
    int cellCount = 0, n = 0;
    int positionIsY = 0;
    double xWidth = 0, yWidth = 0; // mm
    double energyJitter = 0, positionJitter = 0;
    // The abscissae of the five samplers above, measured once when they are
    // made (they are not changed after): a draw looks up without going over them.
    distribution2::MeasuredAbscissae cellMeasured, xAngleMeasured, yAngleMeasured, xPositionMeasured,
        yPositionMeasured;

    // The product's set is left with the y position as argument.
    ProductSampler(const EXMatrix *matrix, ProductionDistributions &distributions, double xWidth, double yWidth);
    bool Empty() const { return cellCount == 0; }
    // Angles in mrad, positions in mm, energy in MeV/u. Returns 1 (0 when empty).
    int Draw(double &xAngle, double &yAngle, double &xPosition, double &yPosition, double &energy) const;
};
