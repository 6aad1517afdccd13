#include "cli/analysis_json.h"
#include "cli/test_names.h"

#include "core/files/text_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace ls::cli {

namespace {

// QJsonDocument writes a double in the shortest form that reads back as the
// same double; JSON has no NaN or infinity.
QJsonValue Number(double x)
{
    if (!std::isfinite(x))
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(x);
}

QJsonValue Text(const std::string& text) { return QString::fromStdString(text); }

QJsonArray Texts(const std::vector<std::string>& texts)
{
    QJsonArray array;
    for (const std::string& text : texts)
        array.append(Text(text));
    return array;
}

const char* DecidedByName(DecidedBy by)
{
    switch (by) {
    case DecidedBy::Exact:
        return "exact";
    case DecidedBy::Randomization:
        return "randomization";
    case DecidedBy::Approximation:
        break;
    }
    return "approximation";
}

QJsonArray LayoutRows(const TreatmentLayout& layout)
{
    QJsonArray rows;
    for (const std::vector<int>& row : layout.Rows()) {
        QJsonArray cells;
        for (const int t : row)
            cells.append(t);
        rows.append(cells);
    }
    return rows;
}

QJsonObject Randomization(const RandomizationPValue& r)
{
    QJsonObject object;
    object["p_value"] = Number(r.pValue);
    object["permutations"] = static_cast<qint64>(r.permutations);
    object["exact"] = r.exact;
    object["standard_error"] = Number(r.standardError);
    return object;
}

QJsonArray Comparisons(const std::vector<TukeyComparison>& comparisons)
{
    QJsonArray array;
    for (const TukeyComparison& c : comparisons) {
        QJsonObject pair;
        pair["a"] = c.a;
        pair["b"] = c.b;
        pair["difference"] = Number(c.difference);
        pair["lower"] = Number(c.lower);
        pair["upper"] = Number(c.upper);
        pair["p_adjusted"] = Number(c.pAdjusted);
        array.append(pair);
    }
    return array;
}

// One object per line of the table; f and p_value only where the line has
// them.
QJsonArray Sources(const AnovaTable& table, int n)
{
    QJsonArray array;
    for (const AnovaSource& line : AnovaSources(table, n)) {
        QJsonObject object;
        object["source"] = line.source;
        object["df"] = line.df;
        object["ss"] = Number(line.ss);
        if (line.ms)
            object["ms"] = Number(*line.ms);
        if (line.f)
            object["f"] = Number(*line.f);
        if (line.pValue)
            object["p_value"] = Number(*line.pValue);
        array.append(object);
    }
    return array;
}

} // namespace

std::string AnalysisJson(const TestEvidence& e, const TreatmentLayout& layout, const std::vector<std::string>& labels,
                         const ReportLines& report, const std::vector<std::string>& warnings)
{
    QJsonObject object;
    object["test"] = TestName(e.test);
    object["n"] = e.n;
    object["alpha"] = Number(e.alpha);
    object["layout"] = LayoutRows(layout);
    object["treatments"] = Texts(labels);
    object["statistic"] = Number(e.statistic);
    object["critical"] = e.critical ? Number(*e.critical) : QJsonValue(QJsonValue::Null);
    object["reject"] = e.reject;
    object["decided_by"] = DecidedByName(e.decidedBy);
    object["p_value"] = Number(e.pValue);
    if (e.pExact)
        object["p_exact"] = Number(*e.pExact);
    if (e.randomization)
        object["randomization"] = Randomization(*e.randomization);
    if (e.test == TestKind::Anova) {
        object["sources"] = Sources(e.anova, e.n);
        object["comparisons"] = Comparisons(e.comparisons);
    }
    object["report"] = Texts(report);
    object["warnings"] = Texts(warnings);
    // One line, LF-terminated: one object per run for scripts to read.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

int EmitJson(const Context& context, const std::string& json, const std::optional<std::string>& output)
{
    if (output) {
        WriteFileReplacing(*output, json);
        return kExitOk;
    }
    context.out << json;
    return kExitOk;
}

} // namespace ls::cli
