#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>

#include <cstdlib>
#include <regex>
#include <string>

namespace ls::app::testing {

// A saved text report without the ending that says which program made it
// and when: "\r\nGenerado por latinsquare VERSION el DATE a las TIME UTC.\r\n",
// this version, a moment within a few minutes of now. A failure when the
// ending is missing or says anything else; the bytes then come back whole.
inline std::string WithoutProvenance(const std::string& bytes)
{
    static const std::regex ending("\r\nGenerado por latinsquare ([^ ]+) el (\\d{4}-\\d{2}-\\d{2}) a las "
                                   "(\\d{2}:\\d{2}:\\d{2}) UTC\\.\r\n$");
    std::smatch found;
    if (!std::regex_search(bytes, found, ending)) {
        ADD_FAILURE() << "no provenance at the end of: " << bytes.substr(bytes.size() > 200 ? bytes.size() - 200 : 0);
        return bytes;
    }
    EXPECT_EQ(found[1].str(), LATINSQUARE_VERSION);
    const QDateTime when = QDateTime::fromString(QString::fromStdString(found[2].str() + "T" + found[3].str() + "Z"),
                                                 Qt::ISODate);
    EXPECT_TRUE(when.isValid());
    EXPECT_LT(std::abs(when.secsTo(QDateTime::currentDateTimeUtc())), 600) << found[0].str();
    return bytes.substr(0, static_cast<std::size_t>(found.position(0)));
}

} // namespace ls::app::testing
