/*
 * Turns study rows into comma-separated text, a header and then one line per row in the order
 * given, without line ends.
 */
#include "core/power/power_csv.h"
#include "core/text/catalogue.h"

#include "core/text/format.h"

namespace ls {

std::vector<std::string> PowerCsvLines(const std::vector<PowerRow>& rows, bool classicalF, Language language)
{
    std::vector<std::string> lines{classicalF ? Say(language, "diferencia,zimmerman,bennett,c,m,f")
                                              : Say(language, "diferencia,zimmerman,bennett,c,m")};
    lines.reserve(rows.size() + 1);
    for (const PowerRow& row : rows) {
        std::string line = FloatToStr(row.dif, '.');
        // Must follow the header's column order, which is not the order of PowerRow's fields.
        for (const double power : {row.pZ, row.pB, row.pC, row.pM})
            line += ',' + FloatToStr(power, '.');
        if (classicalF)
            line += ',' + FloatToStr(row.pF, '.');
        lines.push_back(line);
    }
    return lines;
}

} // namespace ls
