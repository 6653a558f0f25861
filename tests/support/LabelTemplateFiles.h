// Template files of label sheets in the gLabels 3 format, written by the tests themselves: a
// table of templates in, the XML out.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

struct SheetTemplate {
    const char *brand, *part;
    const char *width, *height;         // with their units, as the file writes them
    int nx, ny;
    const char *x0, *y0, *dx, *dy;
    const char *shape = "Label-rectangle"; // or "Label-round", "Label-ellipse", ...
    const char *equiv = nullptr;           // part number of the template this one shares
};

inline QByteArray LabelTemplateXml(const std::vector<SheetTemplate> &templates)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<Glabels-templates>\n";
    for (const SheetTemplate &t : templates) {
        xml += QStringLiteral("  <Template brand=\"%1\" part=\"%2\" size=\"A4\" description=\"Visitenkarten\"")
                   .arg(QString::fromUtf8(t.brand), QString::fromUtf8(t.part))
                   .toUtf8();
        if (t.equiv) {
            xml += " equiv=\"" + QByteArray(t.equiv) + "\"/>\n";
            continue;
        }
        xml += ">\n    <Meta category=\"business-card\"/>\n";
        xml += "    <" + QByteArray(t.shape) + " id=\"0\" width=\"" + t.width + "\" height=\"" + t.height
               + "\" radius=\"" + t.width + "\" round=\"0\" x_waste=\"0\" y_waste=\"0\">\n";
        xml += "      <Markup-margin size=\"5pt\"/>\n";
        xml += QStringLiteral("      <Layout nx=\"%1\" ny=\"%2\" x0=\"%3\" y0=\"%4\" dx=\"%5\" dy=\"%6\"/>\n")
                   .arg(t.nx)
                   .arg(t.ny)
                   .arg(QLatin1String(t.x0), QLatin1String(t.y0), QLatin1String(t.dx), QLatin1String(t.dy))
                   .toUtf8();
        xml += "    </" + QByteArray(t.shape) + ">\n  </Template>\n";
    }
    return xml + "</Glabels-templates>\n";
}

inline bool WriteLabelTemplates(const QString &file, const std::vector<SheetTemplate> &templates)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(LabelTemplateXml(templates)) >= 0;
}

// Three business-card sheets in three units, and a parcel label that is no business card.
inline const std::vector<SheetTemplate> &ThreeCardsAndAParcelLabel()
{
    static const std::vector<SheetTemplate> templates = {
        {"Musterdruck", "VK-10", "85mm", "55mm", 2, 5, "15mm", "11mm", "95mm", "55mm"},
        {"Musterdruck", "VK-8", "3.5in", "2in", 2, 4, "0.5in", "1in", "3.75in", "2.25in"},
        {"Papierhaus", "P 12", "9cm", "5cm", 2, 6, "1.5cm", "0.3cm", "9cm", "5cm"},
        {"Papierhaus", "Paket 4", "105mm", "148mm", 2, 2, "0mm", "0mm", "105mm", "148.5mm"},
    };
    return templates;
}
