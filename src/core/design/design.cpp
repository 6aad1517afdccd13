#include "core/design/design.h"

#include <array>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace ls {

namespace {

// A square of order n as n * n treatments 0..n-1, row by row.
using FlatSquare = std::vector<std::int8_t>;

// Fills the cells of rows 2..n, columns 2..n in reading order, trying every
// treatment the row and the column still lack.
void ExtendReduced(int n, int cell, FlatSquare& square, std::vector<unsigned>& rowUsed,
                   std::vector<unsigned>& columnUsed, std::vector<FlatSquare>& found)
{
    const int inner = n - 1;
    if (cell == inner * inner) {
        found.push_back(square);
        return;
    }
    const int i = 1 + cell / inner;
    const int j = 1 + cell % inner;
    for (int t = 0; t < n; ++t) {
        const unsigned bit = 1u << t;
        if ((rowUsed[i] & bit) || (columnUsed[j] & bit))
            continue;
        square[static_cast<std::size_t>(i) * n + j] = static_cast<std::int8_t>(t);
        rowUsed[i] |= bit;
        columnUsed[j] |= bit;
        ExtendReduced(n, cell + 1, square, rowUsed, columnUsed, found);
        rowUsed[i] &= ~bit;
        columnUsed[j] &= ~bit;
    }
}

std::vector<FlatSquare> EnumerateReduced(int n)
{
    FlatSquare square(static_cast<std::size_t>(n) * n);
    std::vector<unsigned> rowUsed(n), columnUsed(n);
    for (int k = 0; k < n; ++k) {
        square[k] = static_cast<std::int8_t>(k);                              // first row
        square[static_cast<std::size_t>(k) * n] = static_cast<std::int8_t>(k); // first column
        rowUsed[k] |= 1u << k;
        columnUsed[k] |= 1u << k;
    }
    std::vector<FlatSquare> found;
    ExtendReduced(n, 0, square, rowUsed, columnUsed, found);
    return found;
}

// Every reduced square of each order up to kLargestExactDesign, listed once
// per process (9408 of order 6, found in milliseconds).
const std::vector<FlatSquare>& ReducedSquares(int n)
{
    static const auto all = [] {
        std::array<std::vector<FlatSquare>, kLargestExactDesign + 1> squares;
        for (int order = 1; order <= kLargestExactDesign; ++order)
            squares[order] = EnumerateReduced(order);
        return squares;
    }();
    return all[n];
}

TreatmentLayout FromZeroBasedRows(const std::vector<std::vector<int>>& zeroBased)
{
    std::vector<std::vector<int>> rows = zeroBased;
    for (auto& row : rows)
        for (int& t : row)
            ++t;
    return *TreatmentLayout::FromRows(rows).layout;
}

// The incidence cube of a square: cell (r, c, s) is 1 when row r, column c
// holds treatment s. The Jacobson-Matthews chain also passes through
// "improper" cubes, where exactly one cell is -1 and every line still sums
// to 1; those are not squares, so a draw only ever ends on a proper cube.
class IncidenceCube {
public:
    explicit IncidenceCube(const TreatmentLayout& start)
        : n_(start.Size()), cells_(static_cast<std::size_t>(n_) * n_ * n_, 0)
    {
        for (int r = 0; r < n_; ++r)
            for (int c = 0; c < n_; ++c)
                At(r, c, start.At(r + 1, c + 1) - 1) = 1;
    }

    std::int8_t& At(int r, int c, int s) { return cells_[(static_cast<std::size_t>(r) * n_ + c) * n_ + s]; }

    // The indices k along one line where `entry(k)` is 1: one on a line of
    // a proper cube, two on the lines through the improper cell.
    template <typename Entry>
    std::array<int, 2> OnesAlong(Entry entry)
    {
        std::array<int, 2> ones{-1, -1};
        int found = 0;
        for (int k = 0; k < n_ && found < 2; ++k)
            if (entry(k) == 1)
                ones[found++] = k;
        return ones;
    }

    std::vector<std::vector<int>> ZeroBasedRows()
    {
        std::vector<std::vector<int>> rows(n_, std::vector<int>(n_));
        for (int r = 0; r < n_; ++r)
            for (int c = 0; c < n_; ++c)
                rows[r][c] = OnesAlong([&](int s) { return At(r, c, s); })[0];
        return rows;
    }

private:
    int n_;
    std::vector<std::int8_t> cells_;
};

} // namespace

std::uint64_t DesignGenerator::Below(std::uint64_t bound)
{
    if (bound <= 1)
        return 0;
    // Words below 2^64 mod bound are thrown away, so the words kept cover a
    // whole number of copies of 0 .. bound - 1 and each remainder is equally
    // likely.
    const std::uint64_t threshold = (0 - bound) % bound;
    while (true) {
        const std::uint64_t word = engine_();
        if (word >= threshold)
            return word % bound;
    }
}

TreatmentLayout DesignGenerator::Draw(int n)
{
    return n <= kLargestExactDesign ? DrawExactly(n) : DrawByChain(n);
}

// A square L of order n corresponds one to one to a triple (reduced square
// R, permutation s of the columns, permutation p of rows 2..n) by
// L(1, j) = R(1, s(j)) and L(i, j) = R(p(i), s(j)): the first row of L gives
// s back (R's first row is 1..n), and then L's first column gives p back
// (R's first column is 1..n). So drawing R, s and p uniformly and
// independently makes every one of the n! (n-1)! times as many squares
// equally likely.
TreatmentLayout DesignGenerator::DrawExactly(int n)
{
    const std::vector<FlatSquare>& reduced = ReducedSquares(n);
    const FlatSquare& square = reduced[Below(reduced.size())];

    auto shuffled = [this](int count, int first) {
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), first);
        for (int k = count - 1; k > 0; --k)
            std::swap(order[k], order[Below(static_cast<std::uint64_t>(k) + 1)]);
        return order;
    };
    const std::vector<int> columns = shuffled(n, 0);
    const std::vector<int> laterRows = shuffled(n - 1, 1);

    std::vector<std::vector<int>> rows(n, std::vector<int>(n));
    for (int i = 0; i < n; ++i) {
        const int from = i == 0 ? 0 : laterRows[i - 1];
        for (int j = 0; j < n; ++j)
            rows[i][j] = square[static_cast<std::size_t>(from) * n + columns[j]];
    }
    return FromZeroBasedRows(rows);
}

// Jacobson and Matthews (1996): each move changes a 2 x 2 x 2 sub-cube,
// adding 1 at (r, c, s), (r, c2, s2), (r2, c, s2), (r2, c2, s) and taking 1
// from (r, c, s2), (r, c2, s), (r2, c, s), (r2, c2, s2). From a proper cube
// (r, c, s) is a uniformly chosen 0 and r2, c2, s2 are the ones on its
// lines; from an improper cube (r, c, s) is the -1 and r2, c2, s2 are each
// one of the two ones on its lines, chosen at random. The chain's
// stationary law on proper cubes is uniform over all Latin squares.
TreatmentLayout DesignGenerator::DrawByChain(int n)
{
    IncidenceCube cube(TreatmentLayout::Cyclic(n));
    const std::uint64_t moves = static_cast<std::uint64_t>(n) * n * n;
    bool proper = true;
    int r = 0, c = 0, s = 0; // the -1 of an improper cube
    for (std::uint64_t move = 0; move < moves || !proper; ++move) {
        int r2, c2, s2;
        if (proper) {
            r = static_cast<int>(Below(n));
            c = static_cast<int>(Below(n));
            const int held = cube.OnesAlong([&](int k) { return cube.At(r, c, k); })[0];
            s = static_cast<int>(Below(n - 1));
            if (s >= held)
                ++s;
            r2 = cube.OnesAlong([&](int k) { return cube.At(k, c, s); })[0];
            c2 = cube.OnesAlong([&](int k) { return cube.At(r, k, s); })[0];
            s2 = held;
        } else {
            r2 = cube.OnesAlong([&](int k) { return cube.At(k, c, s); })[Below(2)];
            c2 = cube.OnesAlong([&](int k) { return cube.At(r, k, s); })[Below(2)];
            s2 = cube.OnesAlong([&](int k) { return cube.At(r, c, k); })[Below(2)];
        }
        ++cube.At(r, c, s);
        ++cube.At(r, c2, s2);
        ++cube.At(r2, c, s2);
        ++cube.At(r2, c2, s);
        --cube.At(r, c, s2);
        --cube.At(r, c2, s);
        --cube.At(r2, c, s);
        --cube.At(r2, c2, s2);
        proper = cube.At(r2, c2, s2) != -1;
        if (!proper) {
            r = r2;
            c = c2;
            s = s2;
        }
    }
    return FromZeroBasedRows(cube.ZeroBasedRows());
}

TreatmentLayout RandomLayout(int n, std::uint64_t seed)
{
    return DesignGenerator(seed).Draw(n);
}

std::uint64_t SeedFromSystem()
{
    std::random_device device;
    const std::uint64_t high = device();
    return (high << 32) ^ device();
}

std::size_t ReducedSquareCount(int n)
{
    return ReducedSquares(n).size();
}

std::vector<TreatmentLayout> RandomLayouts(int n, int squares, std::uint64_t seed)
{
    DesignGenerator generator(seed);
    std::vector<TreatmentLayout> layouts;
    for (int k = 0; k < squares; ++k)
        layouts.push_back(generator.Draw(n));
    return layouts;
}

} // namespace ls
