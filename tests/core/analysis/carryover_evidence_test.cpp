/*
 * Runs a cross-over design with carry-over through Analyse and checks the wording that comes back.
 * One builder makes the request, with the language as its only parameter, so two results can
 * differ only through the language. The first test compares the Spanish and English reports line
 * by line; the second alters the request until Analyse refuses it and reads the English refusal.
 */
#include "core/pipeline/analysis_pipeline.h"

#include "../linear_model/carryover_cases.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ls {
namespace {

AnalysisRequest CrossoverRequest(Language language)
{
    AnalysisRequest request;
    // The single sample and layout are taken from the first square of the field, so the two
    // descriptions of the data in the request agree.
    request.field = testing::CarryoverSquares({4, 2, true});
    request.sample = request.field.front().sample;
    request.layout = request.field.front().layout;
    request.blocking = {Blocking::Shared, Blocking::Within};
    request.labels = {"A", "B", "C", "D"};
    request.carryover = true;
    request.summaryBlock = true;
    request.language = language;
    return request;
}

// The same analysis in both languages: every line of the report that is
// words in Spanish is words in English, the figures the same.
TEST(CarryoverEvidence, TheReportSpeaksTheRequestsLanguage)
{
    const AnalysisResult spanish = Analyse(CrossoverRequest(Language::Spanish));
    const AnalysisResult english = Analyse(CrossoverRequest(Language::English));
    ASSERT_FALSE(spanish.refusal);
    ASSERT_FALSE(english.refusal);
    // Copies, so the iterators that row returns below point into es and en and can be compared
    // with their end().
    const ReportLines es = spanish.blocks.front().lines, en = english.blocks.front().lines;
    // Equal lengths let the loop below index both reports with the same k.
    ASSERT_EQ(es.size(), en.size());
    EXPECT_NE(en.front().find("Analysis of variance with carry-over (cross-over)"), std::string::npos);
    const auto row = [](const ReportLines& lines, const std::string& start) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    // Fatal checks, because the next statement dereferences both iterators.
    ASSERT_NE(row(es, "Efecto residual 3"), es.end());
    ASSERT_NE(row(en, "Carry-over      3"), en.end());
    // Both labels fill 16 columns: "Efecto residual " has 16 characters, and "Carry-over" has 10
    // plus 6 spaces. From there on, the treatment number and its figures must match to the
    // character.
    EXPECT_EQ(row(es, "Efecto residual 3")->substr(16), row(en, "Carry-over      3")->substr(16));
    // The report's own sentences (not the figures' lines) all change.
    for (std::size_t k = 0; k < es.size(); ++k) {
        if (es[k].find("efecto residual") != std::string::npos || es[k].find("Efecto residual") == 0) {
            EXPECT_NE(es[k], en[k]) << es[k];
        }
    }
    EXPECT_TRUE(spanish.Has(ReportBlock::Kind::Summary));
    // The summary gives no Latin-square efficiency for a cross-over, and says
    // why: not the lost-plot reason of other least-squares fits.
    const auto has = [](const ReportLines& lines, const std::string& text) {
        // Matches a whole line, not a part of one, so any change to the sentence fails the test.
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has(spanish.Lines(), "Eficiencia relativa del cuadrado latino: no definido (se define sin efecto "
                                     "residual; la eficiencia del diseño frente al efecto residual está en el "
                                     "informe de la prueba)"));
    EXPECT_TRUE(has(english.Lines(), "Relative efficiency of the Latin square: undefined (defined without "
                                     "carry-over; the design's efficiency against carry-over is in the test's "
                                     "report)"));
    EXPECT_TRUE(spanish.warnings.empty());
}

TEST(CarryoverEvidence, RefusalsSpeakTheRequestsLanguage)
{
    AnalysisRequest request = CrossoverRequest(Language::English);
    request.test = TestKind::Bennett;
    request.summaryBlock = false;
    const AnalysisResult bennett = Analyse(request);
    ASSERT_TRUE(bennett.refusal);
    EXPECT_EQ(*bennett.refusal, "Bennett's test does not take the carry-over: its ranks have no term for it; the "
                                "analysis of variance fits the model with carry-over.");
    // The first test shows that the analysis of variance accepts the carry-over, so here the
    // refusal comes from asking for the p-value block.
    request.test = TestKind::Anova;
    request.pValueBlock = true;
    const AnalysisResult pValues = Analyse(request);
    ASSERT_TRUE(pValues.refusal);
    EXPECT_EQ(pValues.refusal->rfind("The randomization p-value is not computed with the carry-over", 0), 0u);
}

} // namespace
} // namespace ls
