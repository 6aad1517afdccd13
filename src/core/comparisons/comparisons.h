#pragma once

// Multiple comparisons of treatment means and contrasts among them, on any
// fit: the means (least-squares means where plots are lost), their
// covariance with the error mean square as the variance, and the error
// degrees of freedom of the fit.

#include "core/text/language.h"

#include <optional>
#include <string>
#include <vector>

namespace ls {

struct MeansForComparison {
    std::vector<double> means;      // treatment t at t - 1
    std::vector<double> covariance; // k x k, row-major
    double msError = 0.0;
    int errorDf = 0;
    // Whether the fit has an error variance by its own rule (some residual
    // beyond what rounding may leave of 0, relative to the data's scale),
    // never by msError > 0, which rounding alone makes true and which
    // underflows for data of a tiny scale.
    bool errorVariance = true;

    int Treatments() const { return static_cast<int>(means.size()); }
    double Covariance(int a, int b) const { return covariance[(a - 1) * Treatments() + (b - 1)]; }
};

enum class ComparisonMethod { Tukey, Lsd, Bonferroni, Holm, Scheffe, Duncan, Snk, Dunnett };
enum class Alternative { TwoSided, Greater, Less };

// The command-line names (tukey, lsd, ...) and the report's names.
std::optional<ComparisonMethod> ComparisonMethodNamed(const std::string& name);
std::string ComparisonMethodName(ComparisonMethod method);     // "tukey", "lsd", ...
// "Tukey", "DMS de Fisher", ... in the language.
std::string ComparisonMethodCaption(ComparisonMethod method, Language language = Language::Spanish);
std::optional<Alternative> AlternativeNamed(const std::string& name);
std::string AlternativeName(Alternative alternative);

// One comparison of two treatments, mean_a - mean_b. For Dunnett b is the
// control. An interval bound or p-value that the method does not have is
// not a number (Holm, Duncan and Newman-Keuls have no intervals; a
// one-sided interval is infinite on one side).
struct PairComparison {
    int a = 0, b = 0;
    double difference = 0.0;
    double se = 0.0;
    double statistic = 0.0; // t, or the studentized range for Duncan and Newman-Keuls
    int span = 2;           // Duncan and Newman-Keuls: the means in the range
    double lower = 0.0, upper = 0.0;
    // The least difference the method declares significant for this pair
    // (Fisher's DMS, Tukey's DHS, Duncan's least significant range, ...).
    double leastSignificant = 0.0;
    double pAdjusted = 0.0; // the p-value that decides, adjusted by the method
    bool differs = false;   // pAdjusted <= alpha
};

struct ComparisonSet {
    ComparisonMethod method = ComparisonMethod::Tukey;
    Alternative alternative = Alternative::TwoSided;
    int control = 0; // Dunnett
    double alpha = 0.05;
    double critical = 0.0; // the method's critical value where it has one (t, q, Scheffé's root, Dunnett's)
    bool hasIntervals = true;
    std::vector<PairComparison> pairs;
    // Dunnett's simultaneous probabilities are computed to this absolute error.
    double probabilityError = 0.0;
};

// Every pair (a, b), a < b, in the order (1, 2), (1, 3), ..., or for Dunnett
// every treatment against the control (1-based) in treatment order.
ComparisonSet CompareMeans(const MeansForComparison& in, ComparisonMethod method, double alpha,
                           int control = 0, Alternative alternative = Alternative::TwoSided);

// A contrast sum_t c_t mean_t.
struct Contrast {
    std::string name;
    std::vector<double> coefficients;
};

// "NAME: c1,c2,...,ck": the coefficients in the treatments' order, decimal
// points, optionally fractions such as -1/3. Throws std::invalid_argument
// with a message in Spanish ready to be shown when the text is malformed, the
// count is not `treatments` or the coefficients do not sum to 0.
Contrast ParseContrast(const std::string& text, int treatments, Language language = Language::Spanish);

enum class ContrastAdjustment { None, Bonferroni, Holm, Scheffe };
std::optional<ContrastAdjustment> ContrastAdjustmentNamed(const std::string& name);

struct ContrastResult {
    std::string name;
    std::vector<double> coefficients;
    double estimate = 0.0, se = 0.0, t = 0.0;
    double pValue = 0.0;    // adjusted as asked
    double lower = 0.0, upper = 0.0; // NaN for Holm
    double ss = 0.0;        // the contrast's sum of squares, t^2 * MSE
};

struct ContrastSet {
    ContrastAdjustment adjustment = ContrastAdjustment::None;
    double alpha = 0.05;
    double critical = 0.0;
    bool orthogonal = false; // every pair of contrasts orthogonal under the fit: their sums of squares add up
    std::vector<ContrastResult> contrasts;
};

ContrastSet TestContrasts(const MeansForComparison& in, const std::vector<Contrast>& contrasts, double alpha,
                          ContrastAdjustment adjustment = ContrastAdjustment::None);

// The treatments read as numbers (doses): each label with a decimal point
// or comma, or the treatment numbers when there are no labels. Empty when a
// label is not a number or two treatments share a dose.
std::optional<std::vector<double>> DosesOfLabels(const std::vector<std::string>& labels, int treatments);

// Orthogonal polynomial contrasts on the doses, as R's poly() forms them on
// the treatments (equal weights): degree 1 .. k - 1, each normalised to unit
// length.
std::vector<std::vector<double>> OrthogonalPolynomials(const std::vector<double>& doses);

struct PolynomialTerm {
    int degree = 1;
    double estimate = 0.0, se = 0.0;
    double ss = 0.0, f = 0.0, pValue = 0.0; // one degree of freedom
};

struct PolynomialDeviation {
    int degree = 0; // the deviation from the polynomial of this degree
    int df = 0;
    double ss = 0.0, f = 0.0, pValue = 0.0;
};

struct PolynomialAnalysis {
    std::vector<double> doses;
    std::vector<PolynomialTerm> terms;           // degrees 1 .. k - 1
    std::vector<PolynomialDeviation> deviations; // from degrees 0 .. k - 2
    // The smallest degree whose deviation is not significant at alpha: the
    // polynomial that describes the response (0: no trend detected).
    int describingDegree = 0;
};

PolynomialAnalysis AnalysePolynomial(const MeansForComparison& in, const std::vector<double>& doses, double alpha);

} // namespace ls
