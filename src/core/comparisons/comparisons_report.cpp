/*
 * Turns finished comparison, polynomial and contrast results into documents made of headings,
 * paragraphs and tables, worded in the chosen language and with the chosen decimal separator. No
 * test is decided here: significance, adjusted p-values and the describing degree are read from
 * the result structures as they stand. Each document is built from top to bottom, and its table
 * header and rows are assembled under the same conditions, so a column added to one has to be
 * added to the other. The helpers above the public functions keep no state between calls.
 */
#include "core/comparisons/comparisons_report.h"

#include "core/text/catalogue.h"
#include "core/text/format.h"
#include "core/text/text.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

// Treatments count from 1 while labels count from 0. A treatment without a label falls back to its
// number, so an empty list, or t = 3 with two labels, prints "3" instead of reading past the end.
std::string Name(const std::vector<std::string>& labels, int t)
{
    return t >= 1 && t <= static_cast<int>(labels.size()) ? labels[t - 1] : std::to_string(t);
}

// Figures in the data's units to four decimals; an infinite bound of a
// one-sided interval as R writes it.
std::string Units(double x, char separator, Language language)
{
    // Only infinities are caught here; a NaN goes on to FourDecimals like an ordinary number.
    if (std::isinf(x))
        return x > 0 ? "Inf" : "-Inf";
    return FourDecimals(x, separator, language);
}

std::string Alpha(double alpha, char separator) { return "alpha = " + FloatToStr(alpha, separator); }

// Column widths that fit the widest cell and two blanks.
std::vector<int> Widths(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows)
{
    std::vector<int> widths;
    // The last column gets no width, so a table of 8 columns yields 7 widths. Writing the test as
    // c + 1 < size() also keeps an empty header from wrapping the unsigned size below 0. Rows are
    // indexed unchecked, so each needs a cell for every column measured here.
    for (std::size_t c = 0; c + 1 < header.size(); ++c) {
        // Counted with CharacterCount and not size(), because accented letters such as those in
        // "Término" take more than one byte in UTF-8 and would widen the column.
        int width = CharacterCount(header[c]);
        for (const auto& row : rows)
            width = std::max(width, CharacterCount(row[c]));
        widths.push_back(width + 2);
    }
    return widths;
}

DocumentBlock MakeTable(std::vector<std::string> header, std::vector<std::vector<std::string>> rows)
{
    // Measured in a statement of its own, before header and rows are moved from. Inside the call
    // below, the order of the measurement and the moves would be unspecified, and the widths could
    // be taken from emptied vectors.
    std::vector<int> widths = Widths(header, rows);
    return Table(std::move(header), std::move(rows), std::move(widths));
}

// Picks the sentence that tells the reader which error rate the method holds. Tukey, Bonferroni,
// Holm and Scheffé share the default, the family-wise one. In Duncan's sentence the level depends
// on the range: with alpha = 0.05 and p = 3 means it is 1 - 0.95^2 = 0.0975.
std::string WhatItControls(const ComparisonSet& set, char separator, Language language)
{
    switch (set.method) {
    case ComparisonMethod::Lsd:
        return Say(language, "Sin ajuste: controla el error de cada comparación, no el de la familia.");
    case ComparisonMethod::Duncan:
        return Say(language, "Por rangos ordenados: un rango de p medias se juzga al nivel de protección 1 - (1 - "
                             "alpha)^(p - 1).");
    case ComparisonMethod::Snk:
        return Say(language, "Por rangos ordenados: cada rango de p medias se juzga con el rango estudentizado de p "
                             "medias al nivel alpha.");
    case ComparisonMethod::Dunnett:
        return Say(language,
                   "Controla el error de la familia de comparaciones con el control (t multivariada, probabilidades "
                   "con error absoluto menor que {}).",
                   {FourSignificant(set.probabilityError, separator, language)});
    default:
        return Say(language, "Controla el error de la familia de comparaciones.");
    }
}

std::string DunnettSide(Alternative alternative, Language language)
{
    switch (alternative) {
    case Alternative::Greater:
        return Say(language, "mayor que el control");
    case Alternative::Less:
        return Say(language, "menor que el control");
    // Leaves the switch for the final return, which also gives the function a result for a value
    // outside the enumerators.
    case Alternative::TwoSided:
        break;
    }
    return Say(language, "bilateral");
}

} // namespace

// Only the error mean square and its degrees of freedom are taken from `in`; the means listed at
// the end come from displayMeans. displayMeans and letters are both indexed by treatment - 1, and
// unless letters is empty it needs an entry for each display mean.
Document ComparisonsDocument(const ComparisonSet& set, const MeansForComparison& in,
                             const std::vector<double>& displayMeans, const std::vector<std::string>& letters,
                             const std::vector<std::string>& labels, char separator, Language language)
{
    Document document;
    const bool dunnett = set.method == ComparisonMethod::Dunnett;
    // Duncan and Newman-Keuls judge each pair by the number of means it spans, so they get span
    // and least-range columns in place of interval bounds, and no single critical value is printed
    // for them.
    const bool stepwise = set.method == ComparisonMethod::Duncan || set.method == ComparisonMethod::Snk;
    const std::string caption = ComparisonMethodCaption(set.method, language);
    if (dunnett)
        document.push_back(Heading(Say(language, "Comparaciones con el control {}: Dunnett, {} ({})",
                                       {Name(labels, set.control), DunnettSide(set.alternative, language),
                                        Alpha(set.alpha, separator)})));
    else
        document.push_back(
            Heading(Say(language, "Comparaciones múltiples: {} ({})", {caption, Alpha(set.alpha, separator)})));
    std::vector<std::string> text{Say(language, "Cuadrado medio del error = {} con {} grados de libertad.",
                                      {FourSignificant(in.msError, separator, language), std::to_string(in.errorDf)}),
                                  WhatItControls(set, separator, language)};
    // A critical value that is NaN or infinite leaves the sentence out.
    if (std::isfinite(set.critical) && !stepwise) {
        const std::string critical = FourSignificant(set.critical, separator, language);
        // Nothing is divided here: for Tukey set.critical has to arrive already on the scale the
        // sentence names. A studentized range of 3.5, for instance, would be stored as about
        // 2.475.
        text.push_back(set.method == ComparisonMethod::Tukey
                           ? Say(language, "Valor crítico: {} (rango estudentizado / raíz de 2).", {critical})
                           : Say(language, "Valor crítico: {}.", {critical}));
    }
    document.push_back(Paragraphs(text));

    std::vector<std::string> header{Say(language, "Par"), Say(language, "Diferencia"), Say(language, "Error estándar")};
    // The row loop below repeats this choice in the same order, which keeps cells under their
    // headings. Interval methods end with 8 columns, the stepwise ones with 7, and a method with
    // neither, such as Holm, with 5.
    if (stepwise)
        header.insert(header.end(), {Say(language, "Medias en el rango"), Say(language, "Rango mínimo significativo")});
    else if (set.hasIntervals)
        header.insert(header.end(), {Say(language, "Inferior"), Say(language, "Superior"),
                                     Say(language, "Diferencia mínima significativa")});
    // Fisher's method makes no adjustment, so its column is plain "p".
    header.push_back(set.method == ComparisonMethod::Lsd ? "p" : Say(language, "p ajustado"));
    header.push_back(Say(language, "Difieren"));
    std::vector<std::vector<std::string>> rows;
    for (const PairComparison& pair : set.pairs) {
        std::vector<std::string> row{Name(labels, pair.a) + " - " + Name(labels, pair.b),
                                     Units(pair.difference, separator, language), Units(pair.se, separator, language)};
        if (stepwise) {
            row.push_back(std::to_string(pair.span));
            row.push_back(Units(pair.leastSignificant, separator, language));
        } else if (set.hasIntervals) {
            row.push_back(Units(pair.lower, separator, language));
            row.push_back(Units(pair.upper, separator, language));
            row.push_back(Units(pair.leastSignificant, separator, language));
        }
        row.push_back(PValueInColumn(pair.pAdjusted, separator, language));
        // Taken from the stored decision and not from the printed p, so rounding for display
        // cannot change the verdict.
        row.push_back(pair.differs ? Say(language, "sí") : "no");
        rows.push_back(std::move(row));
    }
    document.push_back(MakeTable(std::move(header), std::move(rows)));

    // Letters group treatments that do not differ among themselves, which comparisons with a
    // control alone cannot establish, so Dunnett never gets this table.
    if (!dunnett && !letters.empty()) {
        std::vector<std::vector<std::string>> means;
        std::vector<int> order(displayMeans.size());
        for (std::size_t t = 0; t < order.size(); ++t)
            order[t] = static_cast<int>(t);
        // Sorts indices, not means, so that each mean keeps its label and letters. The largest
        // comes first, and stability leaves ties in treatment order: means 4, 7, 7 give the order
        // 1, 2, 0, that is treatments 2, 3, 1.
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return displayMeans[x] > displayMeans[y]; });
        for (const int t : order)
            means.push_back({Name(labels, t + 1), Units(displayMeans[t], separator, language), letters[t]});
        document.push_back(MakeTable({Say(language, "Tratamiento"), Say(language, "Media"), Say(language, "Grupo")},
                                     std::move(means)));
        document.push_back(Paragraphs({Say(language, "Las medias con una letra en común no difieren según {} (alpha = {}).",
                                           {caption, FloatToStr(set.alpha, separator)})}));
    }
    return document;
}

// alpha is used only in the wording of the conclusion. It should be the level given to
// AnalysePolynomial, which already chose describingDegree with it.
Document PolynomialDocument(const PolynomialAnalysis& poly, double alpha, const std::vector<std::string>& labels,
                            char separator, Language language)
{
    const auto degreeName = [language](int d) {
        switch (d) {
        case 1: return Say(language, "Lineal");
        case 2: return Say(language, "Cuadrático");
        case 3: return Say(language, "Cúbico");
        case 4: return Say(language, "Cuártico");
        default: return Say(language, "Grado {}", {std::to_string(d)});
        }
    };
    // Lower-case forms for use inside the closing sentence; degreeName supplies the capitalised
    // ones for the table. Both fall back to the number above degree 4.
    const auto degreeWord = [language](int d) {
        switch (d) {
        case 1: return Say(language, "lineal");
        case 2: return Say(language, "cuadrático");
        case 3: return Say(language, "cúbico");
        case 4: return Say(language, "cuártico");
        default: return Say(language, "de grado {}", {std::to_string(d)});
        }
    };
    Document document;
    std::string doses;
    // Doses are shown by their labels, with poly.doses giving just the count. The semicolon keeps
    // the list readable when the decimals use a comma, as in "0; 2,5; 5".
    for (std::size_t t = 0; t < poly.doses.size(); ++t)
        doses += (t ? "; " : "") + Name(labels, static_cast<int>(t) + 1);
    document.push_back(Heading(Say(language, "Contrastes polinomiales ortogonales (dosis {})", {doses})));
    std::vector<std::vector<std::string>> rows;
    // The fixed "1" is the degrees of freedom: a polynomial term is a single contrast.
    for (const PolynomialTerm& term : poly.terms)
        rows.push_back({degreeName(term.degree), Units(term.estimate, separator, language), Units(term.se, separator, language), "1",
                        FourSignificant(term.ss, separator, language), FourSignificant(term.f, separator, language),
                        PValueInColumn(term.pValue, separator, language)});
    document.push_back(MakeTable({Say(language, "Término"), Say(language, "Estimación"), Say(language, "Error estándar"),
                                  Say(language, "gl"), Say(language, "Suma de cuadrados"), "F", "p"},
                                 std::move(rows)));
    std::vector<std::vector<std::string>> deviations;
    for (const PolynomialDeviation& d : poly.deviations)
        deviations.push_back({Say(language, "Desvío del grado {}", {std::to_string(d.degree)}), std::to_string(d.df),
                              FourSignificant(d.ss, separator, language), FourSignificant(d.f, separator, language),
                              PValueInColumn(d.pValue, separator, language)});
    document.push_back(MakeTable({Say(language, "Fuente"), Say(language, "gl"), Say(language, "Suma de cuadrados"), "F", "p"},
                                 std::move(deviations)));
    const std::string level = FloatToStr(alpha, separator);
    std::string sentence;
    if (poly.describingDegree == 0) {
        sentence = Say(language, "Con alpha = {} no se detecta tendencia: las medias no difieren de una constante.",
                       {level});
    } else {
        const std::string degree = std::to_string(poly.describingDegree);
        const std::string word = degreeWord(poly.describingDegree);
        // deviations starts at degree 0, so the degree is also its index. With 4 treatments there
        // are 3 terms and deviations from degrees 0 to 2: degree 2 reads deviations[2], while
        // degree 3 fits the means exactly, has no deviation to quote and takes the other sentence.
        if (poly.describingDegree < static_cast<int>(poly.terms.size()))
            sentence = Say(language,
                           "Con alpha = {} la respuesta se describe por un polinomio de grado {} ({}): el desvío de "
                           "ese grado no es significativo (p = {}).",
                           {level, degree, word,
                            FourSignificant(poly.deviations[poly.describingDegree].pValue, separator, language)});
        else
            sentence = Say(language,
                           "Con alpha = {} la respuesta se describe por un polinomio de grado {} ({}): ningún grado "
                           "menor describe las medias.",
                           {level, degree, word});
    }
    document.push_back(Paragraphs({sentence}));
    return document;
}

Document ContrastsDocument(const ContrastSet& set, const MeansForComparison& in, char separator, Language language)
{
    std::string adjustment;
    switch (set.adjustment) {
    case ContrastAdjustment::None: adjustment = Say(language, "sin ajuste"); break;
    case ContrastAdjustment::Bonferroni: adjustment = Say(language, "ajuste de Bonferroni"); break;
    case ContrastAdjustment::Holm: adjustment = Say(language, "ajuste de Holm"); break;
    case ContrastAdjustment::Scheffe: adjustment = Say(language, "ajuste de Scheffé"); break;
    }
    Document document;
    document.push_back(Heading(Say(language, "Contrastes ({}, {})", {adjustment, Alpha(set.alpha, separator)})));
    // ContrastSet has no flag for intervals, so a finite critical value stands for one. An
    // adjustment without intervals must store a non-finite value, because the default 0.0 counts
    // as finite and would bring the two columns in.
    const bool intervals = std::isfinite(set.critical);
    std::vector<std::string> header{Say(language, "Contraste"), Say(language, "Coeficientes"),
                                    Say(language, "Estimación"), Say(language, "Error estándar"), "t"};
    if (intervals)
        header.insert(header.end(), {Say(language, "Inferior"), Say(language, "Superior")});
    // Sums of squares appear only for orthogonal contrasts, where they add up. The row loop tests
    // the same condition.
    if (set.orthogonal)
        header.push_back(Say(language, "Suma de cuadrados"));
    header.push_back(set.adjustment == ContrastAdjustment::None ? "p" : Say(language, "p ajustado"));
    std::vector<std::vector<std::string>> rows;
    for (const ContrastResult& c : set.contrasts) {
        std::string coefficients;
        for (std::size_t i = 0; i < c.coefficients.size(); ++i)
            coefficients += (i ? "; " : "") + FourSignificant(c.coefficients[i], separator, language);
        std::vector<std::string> row{c.name, coefficients, Units(c.estimate, separator, language), Units(c.se, separator, language),
                                     FourSignificant(c.t, separator, language)};
        if (intervals) {
            row.push_back(Units(c.lower, separator, language));
            row.push_back(Units(c.upper, separator, language));
        }
        if (set.orthogonal)
            row.push_back(FourSignificant(c.ss, separator, language));
        row.push_back(PValueInColumn(c.pValue, separator, language));
        rows.push_back(std::move(row));
    }
    document.push_back(MakeTable(std::move(header), std::move(rows)));
    std::vector<std::string> notes{
        Say(language, "t con {} grados de libertad del error.", {std::to_string(in.errorDf)})};
    // A lone contrast has nothing to be orthogonal to, so the note is left out for it.
    if (!set.orthogonal && set.contrasts.size() > 1)
        notes.push_back(Say(language, "Los contrastes no son ortogonales entre sí: sus sumas de cuadrados no se suman "
                                      "y no se muestran."));
    document.push_back(Paragraphs(notes));
    return document;
}

// Stands in for the other documents when the fit offers no error to test against. It checks
// nothing itself: the caller decides when it applies.
Document NoComparisonsDocument(Language language)
{
    return {Heading(Say(language, "Comparaciones")),
            Paragraphs({Say(language, "Sin varianza del error (o sin grados de libertad del error) las comparaciones "
                                      "y los contrastes no están definidos.")})};
}

} // namespace ls
