/*
 * Plans how many squares an experiment needs and writes the plan as report text or CSV. RunPlan
 * does the computing: it settles how far the power table goes, then works out the smallest
 * detectable difference for one chosen number of squares. The other functions format its
 * PlanResult and compute no power of their own, so they must be given the request that produced
 * that result. PlanReportLines builds the full report and takes its closing sentences from
 * PlanConclusionLines and its efficiency sentence from PlanEfficiencyLine, which can also be
 * called alone.
 */
#include "core/planning/plan_report.h"

#include "core/text/catalogue.h"
#include "core/text/format.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace ls {

PlanResult RunPlan(const PlanRequest& request)
{
    // A copy, because the table's limit is changed below while the request stays as the caller
    // gave it.
    PlanSettings settings = request.settings;
    const int step = PlanSquareStep(settings);
    if (request.squares)
        PlanInformation(settings, *request.squares); // refuses a count the layout cannot take
    // A count given by the user is the table's limit. Otherwise the first try allows
    // kFewestPlanLines steps, so a step of 2 squares doubles the limit in squares.
    settings.mostSquares = request.squares.value_or(kFewestPlanLines * step);
    PlanResult result;
    result.plan = PlanSquares(settings, request.effect);
    // The answer can lie beyond the table's limit. The table is then worked out again up to the
    // answer, but never past kMostPlanLines steps, so a very large answer may still have no row of
    // its own. A count given by the user is never widened.
    if (!request.squares && result.plan.smallestSquares && *result.plan.smallestSquares > settings.mostSquares) {
        settings.mostSquares = std::min(*result.plan.smallestSquares, kMostPlanLines * step);
        result.plan = PlanSquares(settings, request.effect);
    }
    // The count for the inverse question is the user's if given, else the smallest that reaches
    // the target power, else the table's limit. The last case keeps the question answerable when
    // no count reaches the target.
    result.inverseSquares = request.squares.value_or(result.plan.smallestSquares.value_or(settings.mostSquares));
    result.smallestDifference = SmallestDifference(PlanInformation(settings, result.inverseSquares), settings.sigma,
                                                   settings.alpha, settings.targetPower);
    // Left empty for other layouts, and PlanEfficiencyLine takes that as the sign to write
    // nothing.
    if (settings.layout == PlanLayout::Williams)
        result.directEfficiency = WilliamsDirectEfficiency(settings.n);
    return result;
}

const char* BlockingWords(Blocking blocking)
{
    return blocking == Blocking::Within ? "propias de cada cuadrado" : "comunes a los cuadrados";
}

std::string BlockingWords(Blocking blocking, Language language)
{
    return blocking == Blocking::Within ? Say(language, "propias de cada cuadrado")
                                        : Say(language, "comunes a los cuadrados");
}

namespace {

std::string EffectLine(const PlanEffect& effect, char separator, Language language)
{
    switch (effect.kind) {
    case PlanEffect::Kind::Difference:
        return Say(language, "Efecto: diferencia mínima entre dos tratamientos {} (los demás en el medio)",
                   {FloatToStr(effect.difference, separator)});
    case PlanEffect::Kind::EffectSize:
        return Say(language, "Efecto: f de Cohen {} (dos tratamientos separados, los demás en el medio)",
                   {FloatToStr(effect.effectSize, separator)});
    case PlanEffect::Kind::Means: {
        std::string line = Say(language, "Efecto: medias esperadas");
        // A semicolon parts the means because the decimal separator may itself be a comma: 10 and
        // 12.5 read as 10; 12,5.
        for (std::size_t k = 0; k < effect.means.size(); ++k)
            line += (k == 0 ? " " : "; ") + FloatToStr(effect.means[k], separator);
        return line;
    }
    }
    // Reached only by a kind outside the enumerators; the cases above all return.
    return {};
}

// A power in the table: always four decimals, so the column lines up.
std::string FixedFour(double x, char separator)
{
    char text[32];
    // The number is printed with a point and the separator put in afterwards: 0.8 becomes 0.8000
    // and then 0,8000 for a comma.
    std::snprintf(text, sizeof text, "%.4f", x);
    std::string out = text;
    std::replace(out.begin(), out.end(), '.', separator);
    return out;
}

std::string Right(const std::string& text, std::size_t width)
{
    // Text that already fills the width is returned whole, never cut. Testing this first also
    // keeps the unsigned subtraction from wrapping round to a huge count of spaces.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace

std::vector<std::string> PlanConclusionLines(const PlanRequest& request, const PlanResult& result, char separator)
{
    const std::string target = FloatToStr(request.settings.targetPower, separator);
    const Language language = request.language;
    std::vector<std::string> lines;
    // Without an answer the sentence names kMostPlanSquares, the limit of the search, and not the
    // last row of the table.
    if (result.plan.smallestSquares)
        lines.push_back(Say(language, "Cuadrados necesarios para una potencia de {}: {}",
                            {target, std::to_string(*result.plan.smallestSquares)}));
    else
        lines.push_back(Say(language, "Ni {} cuadrados alcanzan una potencia de {}",
                            {std::to_string(kMostPlanSquares), target}));
    const std::string squares = std::to_string(result.inverseSquares);
    const std::string smallest = GeneralFormat(result.smallestDifference, 4, separator);
    // Singular and plural are two whole sentences, so each can be translated by itself; both take
    // the same three values in the same order.
    lines.push_back(result.inverseSquares == 1
                        ? Say(language, "Menor diferencia detectable con {} cuadrado y potencia {}: {}",
                              {squares, target, smallest})
                        : Say(language, "Menor diferencia detectable con {} cuadrados y potencia {}: {}",
                              {squares, target, smallest}));
    return lines;
}

std::optional<std::string> PlanEfficiencyLine(const PlanRequest& request, const PlanResult& result, char separator)
{
    if (!result.directEfficiency)
        return std::nullopt;
    // The efficiency is held as a ratio and shown as a percentage: 0.8 is written as 80.
    return Say(request.language, "Eficiencia de los tratamientos directos frente a un diseño sin efecto residual: {} %",
               {FourSignificant(100 * *result.directEfficiency, separator)});
}

std::vector<std::string> PlanReportLines(const PlanRequest& request, const PlanResult& result, char separator)
{
    const PlanSettings& s = request.settings;
    const std::string size = std::to_string(s.n);
    const std::string target = FloatToStr(s.targetPower, separator);
    const Language language = request.language;
    const bool williams = s.layout == PlanLayout::Williams;
    std::vector<std::string> lines;
    if (williams) {
        lines = {Say(language, "Planificación: potencia de la prueba F de tratamientos directos, ajustados por el "
                               "efecto residual"),
                 s.n % 2 == 0 ? Say(language,
                                    "Diseño de Williams (cross-over) de {} tratamientos; filas: periodos, comunes a "
                                    "los cuadrados; columnas: sujetos, propios de cada cuadrado",
                                    {size})
                              : Say(language,
                                    "Diseño de Williams (cross-over) de {} tratamientos, en pares de cuadrados (cada "
                                    "uno con su imagen especular); filas: periodos, comunes a los cuadrados; "
                                    "columnas: sujetos, propios de cada cuadrado",
                                    {size}),
                 Say(language, "Modelo: cuadrados + sujetos + periodos + efecto residual de primer orden + "
                               "tratamientos")};
        if (std::optional<std::string> efficiency = PlanEfficiencyLine(request, result, separator))
            lines.push_back(std::move(*efficiency));
    } else {
        // The numbered places count from 1 and may repeat, so a size of 4 fills both sides of 4 x
        // 4 from one argument.
        lines = {Say(language, "Planificación: potencia de la prueba F de tratamientos"),
                 Say(language, "Cuadrados latinos de {1} x {1}; filas {2}; columnas {3}",
                     {size, BlockingWords(s.blocking.rows, language), BlockingWords(s.blocking.columns, language)})};
    }
    // The table's header is aligned over the columns below in each language.
    for (std::string line : {Say(language, "Alfa: {}   Desviación típica del error: {}",
                                 {FloatToStr(s.alpha, separator), FloatToStr(s.sigma, separator)}),
                             EffectLine(request.effect, separator, language),
                             Say(language, "Potencia buscada: {}", {target}), std::string(),
                             Say(language, "Cuadrados   gl trat.   gl error        Lambda   F crítica   Potencia")})
        lines.push_back(std::move(line));
    // The widths 9, 11, 11, 14, 12 and 11 match the header's columns, 68 characters in all.
    // Changing one means changing the header in each language too.
    for (const PlanLine& line : result.plan.lines)
        lines.push_back(Right(std::to_string(line.squares), 9) + Right(std::to_string(line.treatmentDf), 11) +
                        Right(std::to_string(line.errorDf), 11) +
                        Right(GeneralFormat(line.noncentrality, 6, separator), 14) +
                        Right(FourSignificant(line.critical, separator), 12) +
                        Right(FixedFour(line.power, separator), 11));
    lines.push_back("");
    // The loop keeps the returned vector alive until it ends, so its strings can be moved out
    // instead of copied.
    for (std::string& line : PlanConclusionLines(request, result, separator))
        lines.push_back(std::move(line));
    lines.push_back("");
    // The legend follows the layout because lambda for a Williams design is adjusted for the
    // carry-over, while the plain squares have a closed form.
    if (williams)
        lines.push_back(Say(language,
                            "Lambda = suma de cuadrados de tratamientos directos del efecto, ajustada por el efecto "
                            "residual, / sigma^2; potencia = P(F'(gl trat., gl error, lambda) > F crítica)."));
    else
        lines.push_back(Say(language, "Lambda = suma de cuadrados de tratamientos del efecto en el diseño / sigma^2 "
                                      "(S·n·suma tau^2 en cuadrados completos); potencia = P(F'(gl trat., gl error, "
                                      "lambda) > F crítica)."));
    return lines;
}

std::vector<std::string> PlanCsvLines(const PlanResult& result, Language language)
{
    std::vector<std::string> lines{Say(language, "cuadrados,gl_tratamientos,gl_error,lambda,f_critica,potencia")};
    // The point is fixed as decimal separator because the comma parts the fields: a lambda written
    // 2,5 would become two cells. The power is not rounded to four decimals as it is in the
    // report's table.
    for (const PlanLine& line : result.plan.lines)
        lines.push_back(std::to_string(line.squares) + ',' + std::to_string(line.treatmentDf) + ',' +
                        std::to_string(line.errorDf) + ',' + FloatToStr(line.noncentrality, '.') + ',' +
                        FloatToStr(line.critical, '.') + ',' + FloatToStr(line.power, '.'));
    return lines;
}

} // namespace ls
