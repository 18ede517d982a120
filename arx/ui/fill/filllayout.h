// What a fill lays and how its rows run. The fill dialog stores the layout as one number ("Method" in
// its dialog data) and hands it to the filler unchanged, so these are plain ints of fixed value: a
// stored number must keep its meaning.
#pragma once

namespace fill_layout {

// What one cell of the grid holds (the dialog's kind of choice is the same number; 0 there means
// nothing is chosen yet).
constexpr int kOnePiece = 1;
constexpr int kPattern = 2;

// Layout bits. The filler reads the first two: alternate shifts every odd row or column, stepped
// shifts row or column k by k shifts; when both are set, alternate wins. The direction bits are the
// dialog's own and are carried along.
constexpr int kAlternate = 1;
constexpr int kStepped = 2;
constexpr int kRows = 4;
constexpr int kColumns = 8;

// What a fill lays when nothing says otherwise: alternate rows.
constexpr int kDefault = kAlternate | kRows;

}  // namespace fill_layout
