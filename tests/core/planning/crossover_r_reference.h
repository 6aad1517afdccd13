#pragma once

// Figures computed with R 4.2 for the cross-over planning tests. The design
// is a Williams design of n treatments (WilliamsSquares) and, for two
// repetitions, the same squares again with every label k made k + 1 (n made
// 1) and the subjects in reverse order. With errors of standard deviation
// 1.5 and alpha 0.05:
//   X <- cbind(model.matrix(~ cuadrado + cuadrado:sujeto + periodo), residual)
// (one square: ~ sujeto + periodo), `residual` the sum-to-zero coding of the
// previous period's treatment (1 for k, -1 for n, 0 in the first period),
//   lambda <- sum(qr.resid(qr(X), tau[tratamiento])^2) / sigma^2
//   df1, df2 from the ranks of X and cbind(X, treatments)
//   pf(qf(1 - alpha, df1, df2), df1, df2, ncp = lambda, lower.tail = FALSE)
// and the direct efficiency trace(C with residual) / trace(C without it).
// The effect is a difference of 0.9 between treatments 1 and 2 (the others
// midway), or the treatment means (separated by ';').

namespace ls::testing {

struct CrossOverReference {
    int n, squares;
    const char* kind; // "difference" or "means"
    const char* effect;
    int treatmentDf, errorDf;
    double lambda, power, efficiency;
};

inline constexpr double kCrossOverSigma = 1.5;

inline constexpr CrossOverReference kCrossOverReferences[] = {
    {3, 2, "difference", "0.9", 2, 6, 0.86399999999999988, 0.093012100281035556, 0.79999999999999971},
    {3, 2, "means", "10.2;11.5;9.8", 2, 6, 3.3706666666666609, 0.23209837077576859, 0.79999999999999971},
    {3, 4, "difference", "0.9", 2, 18, 1.7279999999999989, 0.17518176465289176, 0.79999999999999982},
    {3, 4, "means", "10.2;11.5;9.8", 2, 18, 6.7413333333333263, 0.56046255942572132, 0.79999999999999982},
    {4, 1, "difference", "0.9", 3, 3, 0.65454545454545454, 0.064648843996399974, 0.90909090909090928},
    {4, 1, "means", "10.2;11.5;9.8;12.1", 3, 3, 5.6565656565656592, 0.18327122283565006, 0.90909090909090928},
    {4, 2, "difference", "0.9", 3, 15, 1.3090909090909095, 0.11728895141566027, 0.90909090909090928},
    {4, 2, "means", "10.2;11.5;9.8;12.1", 3, 15, 11.313131313131313, 0.69579336946257386, 0.90909090909090928},
    {5, 2, "difference", "0.9", 4, 28, 1.705263157894737, 0.13411817599509773, 0.94736842105263153},
    {5, 2, "means", "10.2;11.5;9.8;12.1;10.9", 4, 28, 14.736842105263163, 0.8187607414655409, 0.94736842105263153},
    {5, 4, "difference", "0.9", 4, 68, 3.4105263157894741, 0.25799194130318875, 0.94736842105263164},
    {5, 4, "means", "10.2;11.5;9.8;12.1;10.9", 4, 68, 29.473684210526269, 0.99436824229189169, 0.94736842105263164},
    {6, 1, "difference", "0.9", 5, 15, 1.0427586206896551, 0.085476137580596273, 0.96551724137931094},
    {6, 1, "means", "10.2;11.5;9.8;12.1;10.9;11.3", 5, 15, 9.3547892720306329, 0.47563178779177639, 0.96551724137931094},
    {6, 2, "difference", "0.9", 5, 45, 2.0855172413793102, 0.1478800673054291, 0.96551724137930928},
    {6, 2, "means", "10.2;11.5;9.8;12.1;10.9;11.3", 5, 45, 18.709578544061273, 0.90180541299097194, 0.96551724137930928},
};

// The cyclic 5 x 5 square as a cross-over (each treatment always after the
// same one): its direct efficiency and error df, from the same computation.
inline constexpr double kCyclicFiveEfficiency = 0.15789473684210517;
inline constexpr int kCyclicFiveErrorDf = 25 - 17;

} // namespace ls::testing
