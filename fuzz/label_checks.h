#pragma once

// Labels of any bytes through every writer of an analysis: the text report,
// the HTML page, the JSON object and the long CSV. Shared by the fuzz target
// and the test that replays its seeds. Returns an empty text when every
// property holds, otherwise what broke.

#include "cli/analysis_json.h"
#include "core/files/csv.h"
#include "core/files/long_csv.h"
#include "core/files/table_tokens.h"
#include "core/pipeline/analysis_pipeline.h"
#include "core/text/document.h"
#include "core/text/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace ls::fuzz {

// A C0 control, DEL or a C1 control (as UTF-8), other than the line break
// when `lineBreaks` allows it.
inline bool HoldsControl(std::string_view text, bool lineBreaks)
{
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if ((c < 0x20 && !(lineBreaks && c == '\n')) || c == 0x7F)
            return true;
        if (c == 0xC2 && k + 1 < text.size() && (static_cast<unsigned char>(text[k + 1]) & 0xE0) == 0x80)
            return true;
    }
    return false;
}

// The bytes as three labels, split at NUL bytes (missing ones empty).
inline std::vector<std::string> LabelsOf(std::string_view bytes)
{
    std::vector<std::string> labels(3);
    std::size_t label = 0;
    for (const char c : bytes) {
        if (c == '\0' && label + 1 < labels.size())
            ++label;
        else
            labels[label] += c;
    }
    return labels;
}

// Whether the long CSV gives the labels back as they are: valid UTF-8,
// without blanks or tabs at their ends (the reader strips them), not empty,
// no number (numbered labels are taken in numeric order) and all different.
inline bool LabelsReadBackAsThey(const std::vector<std::string>& labels)
{
    for (const std::string& label : labels) {
        double number = 0;
        if (label.empty() || !IsUtf8(label) || StripBlanks(label, " \t") != label ||
            table_detail::ParseNumber(label, number) || label.find('\0') != std::string::npos)
            return false;
        if (std::count(labels.begin(), labels.end(), label) > 1)
            return false;
    }
    return true;
}

// The fields of CSV text as they stand in it, without their quotes but
// with any apostrophe before them.
inline std::vector<std::string> RawFields(std::string_view csv)
{
    std::vector<std::string> fields;
    std::size_t k = 0;
    while (k < csv.size()) {
        std::string field;
        if (csv[k] == '"') {
            for (++k; k < csv.size(); ++k) {
                if (csv[k] == '"' && k + 1 < csv.size() && csv[k + 1] == '"')
                    field += csv[++k];
                else if (csv[k] == '"')
                    break;
                else
                    field += csv[k];
            }
            ++k;
        } else {
            for (; k < csv.size() && csv[k] != ',' && csv[k] != '\r' && csv[k] != '\n'; ++k)
                field += csv[k];
        }
        fields.push_back(field);
        if (k < csv.size() && csv[k] == ',')
            ++k;
        else
            while (k < csv.size() && (csv[k] == '\r' || csv[k] == '\n'))
                ++k;
    }
    return fields;
}

inline std::string LabelWriterFailure(std::string_view bytes)
{
    const std::vector<std::string> labels = LabelsOf(bytes);
    AnalysisRequest request;
    request.sample = LatinSquareSample(3);
    const double values[3][3] = {{12.5, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            request.sample.SetY(i, j, values[i - 1][j - 1]);
    request.layout = TreatmentLayout::Cyclic(3);
    request.labels = labels;
    request.pValueBlock = true;
    request.pValues = true;
    request.summaryBlock = true;
    request.summary = true;
    const AnalysisResult result = Analyse(request);

    const ReportLines lines = result.Lines();
    for (const std::string& line : lines)
        if (HoldsControl(line, false) || !IsUtf8(line))
            return "a report line holds a control character or a byte that is not UTF-8";

    const std::string page = HtmlPage("t", result.AsDocument());
    if (HoldsControl(page, true) || !IsUtf8(page))
        return "the HTML page holds a control character or a byte that is not UTF-8";
    for (const std::string& label : labels) {
        const std::string escaped = HtmlEscaped(label);
        if (escaped.find_first_of("<>\"") != std::string::npos || HoldsControl(escaped, false))
            return "a label reaches the HTML page unescaped";
    }

    const std::string json = cli::AnalysisJson(result.evidence, result.layout, result.labels, lines, {},
                                               result.figures ? &*result.figures : nullptr);
    if (HoldsControl(json.substr(0, json.size() - 1), false))
        return "the JSON holds a control character unescaped";
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    const QJsonArray treatments = object["treatments"].toArray();
    if (treatments.size() != 3)
        return "the JSON does not parse, or lost a treatment";
    // Qt's JSON reader drops a leading U+FEFF of a string, which its
    // writer keeps: such a label is checked by the other properties alone.
    for (int t = 0; t < 3; ++t)
        if (IsUtf8(labels[t]) && labels[t].rfind("\xEF\xBB\xBF", 0) != 0 &&
            treatments[t].toString().toStdString() != labels[t])
            return "a label did not come out of the JSON as it went in";

    const std::string csv = LongCsvText(result.layout, labels, &request.sample);
    for (const std::string& field : RawFields(csv))
        if (csv_detail::StartsLikeFormula(field) && field.front() != '\'')
            return "a field of the long CSV begins as a formula";
    if (LabelsReadBackAsThey(labels)) {
        LongTable table;
        if (const auto error = ReadLongCsv(csv, LongCsvContent::DataAndLayout, table))
            return "the long CSV written was refused: " + error->message;
        if (table.labels != labels)
            return "a label did not read back from the long CSV as written";
    }
    return {};
}

} // namespace ls::fuzz
