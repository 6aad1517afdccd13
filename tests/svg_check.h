#pragma once

// What a chart written as SVG holds, read with a real XML parser: the lines
// drawn in each stroke colour and every text shown.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

struct SvgContent {
    bool wellFormed = false;
    QString error;
    // Visible <polyline> and <path> elements by the stroke colour of the
    // group they stand in ("#ff0000").
    QMap<QString, int> linesByStroke;
    // The points of all <polyline> elements by stroke colour (a line may
    // come as one polyline or as one per segment).
    QMap<QString, int> pointsByStroke;
    QStringList texts;
};

inline SvgContent ReadSvg(const QByteArray& bytes)
{
    SvgContent content;
    QXmlStreamReader xml(bytes);
    struct Group {
        QString stroke;
        bool visible;
    };
    std::vector<Group> groups{{QString(), false}};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("g")) {
                Group group = groups.back();
                if (attributes.hasAttribute(QLatin1String("stroke"))) {
                    group.stroke = attributes.value(QLatin1String("stroke")).toString();
                    group.visible = group.stroke != QLatin1String("none");
                }
                if (attributes.value(QLatin1String("stroke-opacity")) == QLatin1String("0"))
                    group.visible = false;
                groups.push_back(group);
            } else if (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")) {
                if (groups.back().visible) {
                    const QString& stroke = groups.back().stroke;
                    ++content.linesByStroke[stroke];
                    const int points = static_cast<int>(
                        attributes.value(QLatin1String("points")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
                    content.pointsByStroke[stroke] += points;
                }
            } else if (xml.name() == QLatin1String("text")) {
                content.texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("g")) {
            groups.pop_back();
        }
    }
    content.wellFormed = !xml.hasError();
    content.error = xml.errorString();
    return content;
}
