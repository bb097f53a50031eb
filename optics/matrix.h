// Dense matrices of beam optics: transfer matrices, second-order matrices,
// beams and envelopes (column vectors).
//
// Most arithmetic operations write into the one shared matrix ResultMatrix
// and return it; copy the result (MATRIX::Assign) before calling the next
// operation of this file. Transfer matrices follow the TRANSPORT order
// x, theta, y, phi, l, delta (indices 0..5). Their unit flag says in which
// unit positions are: 0 millimetres, 1 centimetres (angles in mrad, delta in
// per cent in both cases).
#pragma once

class OPTICAL_MATRIX;

class MATRIX
{
public:
    explicit MATRIX(int rows = 1, int cols = 1);
    MATRIX(const MATRIX &other);
    MATRIX &operator=(const MATRIX &other)
    {
        Assign(other);
        return *this;
    }
    virtual ~MATRIX();

    // Allocates rows x cols (counts below 1 become 1) with the given unit flag.
    // The contents are not cleared and an earlier allocation is not freed.
    virtual void Allocate(int rows, int cols, int unit);
    void Free();

    // Copies size (reallocating through the virtual Allocate when a count
    // differs), values and unit flag of the source. When the reallocated size
    // still differs from the source's (an OPTICAL_MATRIX is always 6 x 6, a
    // VECTOR always one column) only the overlapping block is copied.
    MATRIX &Assign(const MATRIX &other);
    MATRIX &AssignWrapper(const MATRIX &other) { return Assign(other); }

    int Rows() const { return NRows; }
    int Cols() const { return NCols; }
    double &operator()(int i, int j) { return Elements[i][j]; }
    double operator()(int i, int j) const { return Elements[i][j]; }

    void SetIdentity(); // square matrices only; a non-square matrix is left unchanged
    // 6 x 6 rotation of the transverse frame about the beam axis by the angle
    // (degrees): (x|x) = (theta|theta) = (y|y) = (phi|phi) = cos a,
    // (x|y) = (theta|phi) = sin a, (y|x) = (phi|theta) = -sin a; l and delta
    // unchanged. 0, 90, -90 and 180 degrees are exact. The matrix becomes 6 x 6.
    void SetRotation(double degrees);
    void SetZero();
    // Rotation of a phase-space vector (rows x, theta, y, phi; first column)
    // about the beam axis by the angle (degrees). Direction 1 writes this
    // vector turned by the angle into other; any other direction writes
    // other turned back by the angle into this vector, so the two undo each
    // other.
    void RotateTransverse(MATRIX &other, double degrees, int direction);

    // Element-wise operations need an operand at least as large as this
    // matrix in both counts; a smaller one is refused: the result is an
    // unchanged copy of this matrix and *ok (when given) is set to false.
    MATRIX &Add(const MATRIX &other, bool *ok = nullptr) const;
    MATRIX &Subtract(const MATRIX &other, bool *ok = nullptr) const;
    MATRIX &Scaled(double x) const;
    MATRIX &Divided(double x) const; // a divisor of 0 is taken as 0.1
    // this x other, summed over the columns of this. An operand with fewer
    // rows than this has columns gives a zero matrix of rows(this) x
    // cols(other) and *ok false; one with more rows leaves its extra rows out.
    MATRIX &Multiply(const MATRIX &other, bool *ok = nullptr) const;
    MATRIX &Transposed() const;
    // Inverse by LU decomposition. A singular matrix (determinant 0 or
    // negligible against the product of its row lengths) or a non-square one
    // is not inverted: the result is a zero matrix of this size, *ok false.
    MATRIX &Inverse(bool *ok = nullptr);
    // Determinant of a square matrix (0 for a non-square one). Leaves this
    // matrix unchanged and ResultMatrix equal to it.
    double Determinant();

    bool AddInPlace(const MATRIX &other); // false (nothing changed) for a smaller operand
    bool SubtractInPlace(const MATRIX &other);
    MATRIX &ScaleInPlace(double x);
    MATRIX &DivideInPlace(double x);   // a divisor of 0 is taken as 0.1
    void ScaleRow(int i, double x);    // an index outside the matrix does nothing
    void ScaleColumn(int j, double x); // likewise
    // this(i, j) = sqrt(sum_k (A(i, k) B(k, j))^2): propagation of
    // uncorrelated half-widths. Resizes this to rows(A) x cols(B) when needed.
    // Refused (false, nothing changed) when rows(B) < cols(A).
    bool SetQuadraticProduct(const MATRIX &A, const MATRIX &B);

    int PivotDown(int c);
    int PivotUp(int c);
    // Gaussian elimination below (above) the diagonal; returns the sign of the
    // row exchanges made (+1 or -1).
    int UpperTriangular();
    int LowerTriangular();

    // Position unit of a transfer matrix, flag 1 = cm, 0 = mm. type 1: a
    // first-order matrix or a column vector; type 2: the second-order matrix
    // of output coordinate `output` (0..5); any other type changes only the flag.
    void ChangeUnits(int flag, int type, int output);
    double Sum() const;

    // Magnet maps (defined with the magnet transfer matrices). this = R.
    // Converts R and, when T is given, the six second-order matrices T[0..5]
    // from m, rad and fraction to cm, mrad and per cent.
    void FromSIUnits(OPTICAL_MATRIX *T);
    // this = R1 with T1 (element traversed second); R2, R3, T2 of the element
    // traversed first. R := R1 R3; with secondOrder T := R1 T2 + T1 o (R2 x R2).
    void ComposeSecondOrder(const OPTICAL_MATRIX *T1, MATRIX &R, OPTICAL_MATRIX *T, const MATRIX &R2,
                            const MATRIX &R3, const OPTICAL_MATRIX *T2, bool secondOrder) const;

    double **Elements = nullptr; // Elements[i][j]: row i, column j
    int Unit = 0;                // 0 mm, 1 cm
    int NRows = 0;
    int NCols = 0;

protected:
    void AllocateStorage(int rows, int cols, int unit);
};

// One-column matrix.
class VECTOR : public MATRIX
{
public:
    explicit VECTOR(int n = 1) : MATRIX(n, 1) {}
    VECTOR(const VECTOR &other) = default;
    VECTOR &operator=(const VECTOR &other)
    {
        Assign(other);
        return *this;
    }
    // Allocates rows x 1 with unit flag 0; the column count asked for is ignored.
    void Allocate(int rows, int cols, int unit) override;
    double &operator[](int i) { return Elements[i][0]; }
    double operator[](int i) const { return Elements[i][0]; }
    // Component-wise sum in place over this vector's rows; a shorter operand
    // is refused (nothing changed, *ok false).
    VECTOR &Add(const MATRIX &other, bool *ok = nullptr);
};

// 6 x 6 first-order transfer matrix in the TRANSPORT order.
class OPTICAL_MATRIX : public MATRIX
{
public:
    OPTICAL_MATRIX();
    OPTICAL_MATRIX(const OPTICAL_MATRIX &other) = default;
    explicit OPTICAL_MATRIX(const MATRIX &other) : MATRIX(other) {}
    OPTICAL_MATRIX &operator=(const MATRIX &other)
    {
        Assign(other);
        return *this;
    }
    OPTICAL_MATRIX &operator=(const OPTICAL_MATRIX &other)
    {
        Assign(other);
        return *this;
    }
    // Ignores the size asked for: 6 x 6 identity with the given unit flag.
    void Allocate(int rows, int cols, int unit) override;
};

// The shared result of the matrix operations.
extern MATRIX ResultMatrix;
