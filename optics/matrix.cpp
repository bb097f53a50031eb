/*
 * Does the dense matrix arithmetic of beam optics on row-major storage of doubles. Operations that
 * give a new matrix build it in the one global ResultMatrix and return a reference to it, so the
 * next such call overwrites the earlier result. Chained calls still work, because an operand that
 * is ResultMatrix itself is either copied first or updated in place. The determinant runs through
 * the elimination routines and the inverse through the determinant, and both use ResultMatrix on
 * the way. Assign resizes through the virtual Allocate, by which vectors and 6 x 6 transfer
 * matrices keep their fixed shape.
 */
#include "optics/matrix.h"

#include "core/nuclei/kinematics.h"
#include "core/numerics/linear_algebra.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

MATRIX ResultMatrix(1, 1);

namespace {

// Element-wise operations read the other operand over this matrix's size.
bool Covers(const MATRIX &other, const MATRIX &self)
{
    // A larger operand passes and its extra rows and columns are left out: a 3 x 3 operand covers
    // a 2 x 2 matrix, a 3 x 1 operand does not.
    return other.NRows >= self.NRows && other.NCols >= self.NCols;
}

} // namespace

// ---------------------------------------------------------------------------
// Storage

MATRIX::MATRIX(int rows, int cols)
{
    AllocateStorage(rows, cols, 0);
    // new double[] leaves the values indeterminate, and AllocateStorage leaves clearing them to
    // its callers.
    SetZero();
}

MATRIX::MATRIX(const MATRIX &other)
{
    // A virtual call made in a constructor does not reach a derived class, so the storage is made
    // directly and not through Allocate.
    AllocateStorage(other.NRows, other.NCols, other.Unit);
    for (int i = 0; i < NRows; ++i) std::memcpy(Elements[i], other.Elements[i], sizeof(double) * NCols);
}

MATRIX::~MATRIX()
{
    Free();
}

// Overwrites Elements without looking at it, so a matrix that already owns storage must go through
// Free first. The minimum of one row and one column means that Elements[0] exists and points to
// the start of the block, which Free relies on. For 2 x 3, Elements[1] is block + 3.
void MATRIX::AllocateStorage(int rows, int cols, int unit)
{
    Unit = unit;
    NRows = std::max(rows, 1);
    NCols = std::max(cols, 1);
    // One block for the values, one array of row pointers into it.
    double *block = new double[static_cast<size_t>(NRows) * NCols];
    Elements = new double *[NRows];
    for (int i = 0; i < NRows; ++i) Elements[i] = block + static_cast<size_t>(i) * NCols;
}

void MATRIX::Allocate(int rows, int cols, int unit)
{
    AllocateStorage(rows, cols, unit);
}

// Leaves a null pointer and zero counts, so a second call, or the destructor after it, does
// nothing. Unit is kept.
void MATRIX::Free()
{
    if (Elements) {
        delete[] Elements[0];
        delete[] Elements;
    }
    Elements = nullptr;
    NRows = NCols = 0;
}

MATRIX &MATRIX::Assign(const MATRIX &other)
{
    // Besides saving work, this protects the operations that assign to ResultMatrix when they are
    // called on ResultMatrix itself: the values stay in place and are then changed there.
    if (&other == this) return *this;
    if (NRows != other.NRows || NCols != other.NCols) {
        Free();
        Allocate(other.NRows, other.NCols, other.Unit);
    }
    // Allocate may give another size than the one asked for. A 2 x 2 source assigned to an
    // OPTICAL_MATRIX fills the upper-left corner, and the rest stays identity.
    const int rows = std::min(NRows, other.NRows);
    const int cols = std::min(NCols, other.NCols);
    for (int i = 0; i < rows; ++i) std::memcpy(Elements[i], other.Elements[i], sizeof(double) * cols);
    // Set last because Allocate of a VECTOR resets the flag to 0.
    Unit = other.Unit;
    return *this;
}

void MATRIX::SetIdentity()
{
    if (NRows != NCols) return;
    for (int i = 0; i < NRows; ++i)
        for (int j = 0; j < NCols; ++j) Elements[i][j] = i == j ? 1.0 : 0.0;
}

void MATRIX::SetZero()
{
    for (int i = 0; i < NRows; ++i) std::fill(Elements[i], Elements[i] + NCols, 0.0);
}

// ---------------------------------------------------------------------------
// Operations into ResultMatrix

namespace {

// ResultMatrix = self + other (or self - other) over self's size; when other
// does not cover self, ResultMatrix is a copy of self and *ok is false.
MATRIX &AddOrSubtract(const MATRIX &self, const MATRIX &other, bool subtract, bool *ok)
{
    // Decided before ResultMatrix is assigned, because other may be ResultMatrix and would change
    // size with it.
    const bool fits = Covers(other, self);
    if (ok) *ok = fits;
    // Copy the operand first in case it is ResultMatrix itself.
    MATRIX saved;
    const MATRIX *o = &other;
    // When both operands are ResultMatrix no copy is needed: the assignment below does nothing,
    // and each element is combined only with itself.
    if (&other == &ResultMatrix && &self != &ResultMatrix) {
        saved.Assign(other);
        o = &saved;
    }
    ResultMatrix.Assign(self);
    if (fits) {
        for (int i = 0; i < self.NRows; ++i)
            for (int j = 0; j < self.NCols; ++j) {
                if (subtract)
                    ResultMatrix.Elements[i][j] -= o->Elements[i][j];
                else
                    ResultMatrix.Elements[i][j] += o->Elements[i][j];
            }
    }
    return ResultMatrix;
}

} // namespace

MATRIX &MATRIX::Add(const MATRIX &other, bool *ok) const
{
    return AddOrSubtract(*this, other, false, ok);
}

MATRIX &MATRIX::Subtract(const MATRIX &other, bool *ok) const
{
    return AddOrSubtract(*this, other, true, ok);
}

MATRIX &MATRIX::Scaled(double x) const
{
    ResultMatrix.Assign(*this);
    ResultMatrix.ScaleInPlace(x);
    return ResultMatrix;
}

MATRIX &MATRIX::Divided(double x) const
{
    ResultMatrix.Assign(*this);
    ResultMatrix.DivideInPlace(x);
    return ResultMatrix;
}

// Row by column product, with the unit flag taken from the left operand. ResultMatrix is
// reallocated only when its size differs, and each of its elements is written, so old contents do
// not matter.
MATRIX &MATRIX::Multiply(const MATRIX &other, bool *ok) const
{
    // The sum runs over this matrix's columns; an operand with fewer rows
    // would be read past its last row, so such a product is refused (zeros).
    const bool fits = other.NRows >= NCols;
    if (ok) *ok = fits;
    const int rows = NRows, cols = other.NCols, inner = NCols;
    const int unit = Unit;
    if (this == &ResultMatrix || &other == &ResultMatrix) {
        // An operand is the result itself: multiply from copies.
        MATRIX a(*this), b(other);
        return a.Multiply(b, ok);
    }
    if (ResultMatrix.NRows != rows || ResultMatrix.NCols != cols) {
        ResultMatrix.Free();
        ResultMatrix.AllocateStorage(rows, cols, unit);
    }
    ResultMatrix.Unit = unit;
    for (int i = 0; i < rows; ++i) {
        double *out = ResultMatrix.Elements[i];
        for (int j = 0; j < cols; ++j) {
            double sum = 0.0;
            if (fits)
                for (int k = 0; k < inner; ++k) sum += Elements[i][k] * other.Elements[k][j];
            out[j] = sum;
        }
    }
    return ResultMatrix;
}

MATRIX &MATRIX::Transposed() const
{
    // ResultMatrix is freed below before the elements are read, so its own transpose has to be
    // taken from a copy.
    if (this == &ResultMatrix) {
        MATRIX a(*this);
        return a.Transposed();
    }
    ResultMatrix.Free();
    ResultMatrix.AllocateStorage(NCols, NRows, Unit);
    for (int i = 0; i < NCols; ++i)
        for (int j = 0; j < NRows; ++j) ResultMatrix.Elements[i][j] = Elements[j][i];
    return ResultMatrix;
}

// Eliminates in place, multiplies the diagonal and then restores the elements from the backup in
// ResultMatrix. Each row exchange flips the sign. For rows (0, 2) and (3, 4) the exchange gives
// (3, 4) and (0, 2) with sign -1, so the result is -1 * 3 * 2 = -6.
double MATRIX::Determinant()
{
    // Called on ResultMatrix itself, the backup would be the matrix being eliminated and nothing
    // could be restored.
    if (this == &ResultMatrix) {
        MATRIX a(*this);
        return a.Determinant();
    }
    ResultMatrix.Assign(*this);
    if (NRows != NCols) return 0.0;
    const int sign = UpperTriangular();
    double det = sign;
    for (int i = 0; i < NCols; ++i) det *= Elements[i][i];
    Assign(ResultMatrix);
    return det;
}

MATRIX &MATRIX::Inverse(bool *ok)
{
    if (this == &ResultMatrix) {
        MATRIX a(*this);
        return a.Inverse(ok);
    }
    const int n = NRows;
    // Determinant has put the elements back when it returns, so the bound and the LU copy below
    // read the original values.
    const double det = Determinant();
    // A determinant that is zero or lost in rounding against the largest
    // value it could have (the product of the row lengths, Hadamard's bound)
    // marks a singular matrix: its "inverse" would be rounding noise.
    double bound = 1.0;
    for (int i = 0; i < NRows; ++i) {
        double s = 0.0;
        for (int j = 0; j < NCols; ++j) s += Elements[i][j] * Elements[i][j];
        bound *= std::sqrt(s);
    }
    // The test is relative, so small elements alone do not make a matrix singular. The diagonal
    // matrix (1e-10, 1) has determinant 1e-10 and bound 1e-10, a ratio of 1, and is inverted; rows
    // (1, 2) and (2, 4) give determinant 0 and are refused.
    const bool singular =
        NRows != NCols || !std::isfinite(det) || det == 0.0 || std::fabs(det) <= 1e-13 * bound;
    if (ResultMatrix.NRows != NRows || ResultMatrix.NCols != NCols) {
        ResultMatrix.Free();
        ResultMatrix.AllocateStorage(NRows, NCols, Unit);
    }
    ResultMatrix.Unit = Unit;
    if (ok) *ok = !singular;
    if (singular) {
        ResultMatrix.SetZero();
        return ResultMatrix;
    }
    // 1-based copy for the LU routines: rows 1..n, columns 1..n.
    std::vector<double> work(static_cast<size_t>(n + 1) * (n + 1), 0.0);
    std::vector<double *> rows(n + 1);
    for (int i = 0; i <= n; ++i) rows[i] = work.data() + static_cast<size_t>(i) * (n + 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) rows[i + 1][j + 1] = Elements[i][j];
    std::vector<int32_t> index(n + 1, 0);
    double parity = 1.0;
    LuDecomposeOneBased(rows.data(), n, index.data(), parity);
    std::vector<double> b(n + 1);
    // Solving for the unit vector with its 1 in place c gives column c of the inverse. The
    // decomposition is made once and serves all n solves.
    for (int c = 1; c <= n; ++c) {
        std::fill(b.begin(), b.end(), 0.0);
        b[c] = 1.0;
        LuSolveOneBased(rows.data(), n, index.data(), b.data());
        for (int r = 1; r <= n; ++r) ResultMatrix.Elements[r - 1][c - 1] = b[r];
    }
    return ResultMatrix;
}

// ---------------------------------------------------------------------------
// In place

bool MATRIX::AddInPlace(const MATRIX &other)
{
    if (!Covers(other, *this)) return false;
    for (int i = 0; i < NRows; ++i)
        for (int j = 0; j < NCols; ++j) Elements[i][j] += other.Elements[i][j];
    return true;
}

bool MATRIX::SubtractInPlace(const MATRIX &other)
{
    if (!Covers(other, *this)) return false;
    // Clearing gives 0 for infinite and NaN elements too, where x - x would give NaN.
    if (&other == this) {
        SetZero();
        return true;
    }
    for (int i = 0; i < NRows; ++i)
        for (int j = 0; j < NCols; ++j) Elements[i][j] -= other.Elements[i][j];
    return true;
}

MATRIX &MATRIX::ScaleInPlace(double x)
{
    for (int i = 0; i < NRows; ++i)
        for (int j = 0; j < NCols; ++j) Elements[i][j] *= x;
    return *this;
}

MATRIX &MATRIX::DivideInPlace(double x)
{
    // With this substitute an element 5 divided by 0 becomes 5 / 0.1 = 50.
    if (x == 0.0) x = 0.1;
    for (int i = 0; i < NRows; ++i)
        for (int j = 0; j < NCols; ++j) Elements[i][j] /= x;
    return *this;
}

void MATRIX::ScaleRow(int i, double x)
{
    if (i < 0 || i >= NRows) return;
    for (int j = 0; j < NCols; ++j) Elements[i][j] *= x;
}

void MATRIX::ScaleColumn(int j, double x)
{
    if (j < 0 || j >= NCols) return;
    for (int i = 0; i < NRows; ++i) Elements[i][j] *= x;
}

// Contributions add in quadrature, so signs drop out: a row (3, 4) of A with a column (1, 1) of B
// gives sqrt(9 + 16) = 5.
bool MATRIX::SetQuadraticProduct(const MATRIX &A, const MATRIX &B)
{
    if (B.NRows < A.NCols) return false;
    // The target is resized and written while the operands are still being read, so an operand
    // that is the target is replaced by a copy.
    if (this == &A || this == &B) {
        MATRIX a(A), b(B);
        return SetQuadraticProduct(a, b);
    }
    if (NRows != A.NRows || NCols != B.NCols) {
        const int unit = Unit;
        Free();
        Allocate(A.NRows, B.NCols, unit);
    }
    // The virtual Allocate can return a fixed shape, so only the part that exists in both is
    // filled.
    const int rows = std::min(NRows, A.NRows), cols = std::min(NCols, B.NCols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            double sum = 0.0;
            for (int k = 0; k < A.NCols; ++k) {
                const double p = A.Elements[i][k] * B.Elements[k][j];
                sum += p * p;
            }
            Elements[i][j] = std::sqrt(sum);
        }
    return true;
}

// ---------------------------------------------------------------------------
// Triangular forms

int MATRIX::PivotDown(int c)
{
    if (c < 0 || c >= NRows || c >= NCols) return 1;
    if (Elements[c][c] != 0.0) return 1;
    for (int r = c + 1; r < NRows; ++r) {
        if (Elements[r][c] != 0.0) { // a NaN counts as not 0
            // Values are swapped, not row pointers, because Free releases the whole block through
            // Elements[0]. Columns left of c have already been eliminated and are left out.
            for (int k = c; k < NCols; ++k) std::swap(Elements[r][k], Elements[c][k]);
            return -1;
        }
    }
    return 1;
}

// Mirror of PivotDown: searches upwards from row c and exchanges columns 0..c only, the part
// LowerTriangular still has to work on as it moves from right to left.
int MATRIX::PivotUp(int c)
{
    if (c < 0 || c >= NRows || c >= NCols) return 1;
    if (Elements[c][c] != 0.0) return 1;
    for (int r = c - 1; r >= 0; --r) {
        if (Elements[r][c] != 0.0) {
            for (int k = 0; k <= c; ++k) std::swap(Elements[r][k], Elements[c][k]);
            return -1;
        }
    }
    return 1;
}

int MATRIX::UpperTriangular()
{
    if (NCols < 2) return 1;
    int sign = 1;
    // Pivots need a diagonal element: a matrix with fewer rows than columns
    // stops at its last row.
    const int last = std::min(NCols - 2, NRows - 1);
    for (int c = 0; c <= last; ++c) {
        sign *= PivotDown(c);
        const double pivot = Elements[c][c];
        // Still 0 after the pivot search means that nothing below the diagonal is left to
        // eliminate in this column; for a determinant, the zero stays on the diagonal as a factor.
        if (pivot == 0.0) continue;
        for (int r = c + 1; r < NRows; ++r) {
            const double f = Elements[r][c] / pivot;
            if (f == 0.0) continue;
            for (int k = c; k < NCols; ++k) Elements[r][k] -= f * Elements[c][k];
        }
    }
    return sign;
}

int MATRIX::LowerTriangular()
{
    if (NCols < 2) return 1;
    int sign = 1;
    // Starts at the last diagonal element, which in a matrix with fewer rows than columns lies in
    // the last row. Column 0 is not visited because no row lies above its diagonal.
    const int first = std::min(NCols - 1, NRows - 1);
    for (int c = first; c >= 1; --c) {
        sign *= PivotUp(c);
        const double pivot = Elements[c][c];
        if (pivot == 0.0) continue;
        for (int r = 0; r < c; ++r) {
            const double f = Elements[r][c] / pivot;
            if (f == 0.0) continue;
            for (int k = 0; k <= c; ++k) Elements[r][k] -= f * Elements[c][k];
        }
    }
    return sign;
}

// ---------------------------------------------------------------------------

void MATRIX::ChangeUnits(int flag, int type, int output)
{
    // The factors are applied only when the flag changes, so repeating a call does not scale
    // twice.
    if (Unit == flag) return;
    Unit = flag;
    const double f = flag == 1 ? 0.1 : 10.0;
    if (type == 1) {
        // Even indices are positions. Going to cm, (x|theta) is multiplied by 0.1, (theta|x) by
        // 10, and (x|x) by both, which leaves it unchanged. A column vector has only its rows
        // scaled.
        for (int i = 0; i < NRows; i += 2) ScaleRow(i, f);
        if (NCols >= 2)
            for (int j = 0; j < NCols; j += 2) ScaleColumn(j, 1.0 / f);
    } else if (type == 2) {
        // Output factor for a position output; one factor 1/f per position
        // coordinate among x_j, x_k.
        const double g = output % 2 == 1 ? 1.0 : f;
        // Going to cm with output 0, element (0, 0) gets 0.1 * 10 * 10 = 10; with output 1, an
        // angle, it gets 1 * 10 * 10 = 100.
        ScaleInPlace(g);
        for (int i = 0; i < NRows; i += 2) ScaleRow(i, 1.0 / f);
        for (int j = 0; j < NCols; j += 2) ScaleColumn(j, 1.0 / f);
    }
}

double MATRIX::Sum() const
{
    double s = 0.0;
    for (int i = 0; i < NRows; ++i)
        for (int j = 0; j < NCols; ++j) s += Elements[i][j];
    return s;
}

// ---------------------------------------------------------------------------

void VECTOR::Allocate(int rows, int cols, int unit)
{
    AllocateStorage(rows, 1, 0);
}

// Unlike MATRIX::Add, which this hides, the sum is stored in this vector and ResultMatrix is not
// touched. Of a wider operand only the first column is added.
VECTOR &VECTOR::Add(const MATRIX &other, bool *ok)
{
    const bool fits = other.NRows >= NRows && other.NCols >= 1;
    if (ok) *ok = fits;
    if (fits)
        for (int i = 0; i < NRows; ++i) Elements[i][0] += other.Elements[i][0];
    return *this;
}

OPTICAL_MATRIX::OPTICAL_MATRIX() : MATRIX(6, 6)
{
    SetIdentity();
}

void OPTICAL_MATRIX::Allocate(int rows, int cols, int unit)
{
    // A reallocation in Assign ends up here, so elements that a smaller source does not supply are
    // those of the identity.
    AllocateStorage(6, 6, unit);
    SetIdentity();
}

void MATRIX::SetRotation(double degrees)
{
    if (NRows != 6 || NCols != 6) {
        Free();
        AllocateStorage(6, 6, Unit);
    }
    double s, c;
    // The right angles are set by hand because the cosine of a rounded 90 degrees is a tiny
    // non-zero number, which would leave a false coupling between the planes.
    if (degrees == 0) {
        s = 0, c = 1;
    } else if (degrees == 90) {
        s = 1, c = 0;
    } else if (degrees == -90) {
        s = -1, c = 0;
    } else if (degrees == 180) {
        s = 0, c = -1;
    } else {
        const double a = DegToRad(degrees);
        s = std::sin(a), c = std::cos(a);
    }
    SetZero();
    for (int i = 0; i < 6; ++i) Elements[i][i] = 1.0;
    Elements[0][0] = Elements[1][1] = Elements[2][2] = Elements[3][3] = c;
    Elements[0][2] = Elements[1][3] = s;
    Elements[2][0] = Elements[3][1] = -s;
}

// Positions (rows 0 and 2) and angles (rows 1 and 3) turn with the same formula. By 90 degrees in
// direction 1, x = 1, y = 0 becomes x = 0, y = -1 up to rounding, and the other direction brings
// it back. The two matrices must be different objects, since the second assignment reads a value
// the first would have overwritten.
void MATRIX::RotateTransverse(MATRIX &other, double degrees, int direction)
{
    if (NRows < 4 || other.NRows < 4 || NCols < 1 || other.NCols < 1) return;
    const double a = degrees * 0.017453292519943;
    const double c = std::cos(a), s = std::sin(a);
    double **v = Elements, **o = other.Elements;
    if (direction == 1) {
        o[0][0] = c * v[0][0] + s * v[2][0];
        o[2][0] = c * v[2][0] - s * v[0][0];
        o[1][0] = c * v[1][0] + s * v[3][0];
        o[3][0] = c * v[3][0] - s * v[1][0];
    } else {
        v[0][0] = c * o[0][0] - s * o[2][0];
        v[2][0] = s * o[0][0] + c * o[2][0];
        v[1][0] = c * o[1][0] - s * o[3][0];
        v[3][0] = s * o[1][0] + c * o[3][0];
    }
}
