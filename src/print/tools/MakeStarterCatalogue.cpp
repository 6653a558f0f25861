// Build-time tool: turns the table of real business-card sheets into the starter catalogue
// that a fresh program folder offers in the card type chooser.
//
//   MakeStarterCatalogue <table.csv> <catalogue file>
#include "document/core/CardFormat.h"
#include "print/core/StarterCatalogue.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <table.csv> <catalogue file>\n", argv[0]);
        return 2;
    }
    QFile table(QString::fromLocal8Bit(argv[1]));
    if (!table.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const StarterCatalogue catalogue = StarterCatalogueFromCsv(table.readAll());
    for (const QString &problem : catalogue.problems) std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(problem));
    if (!catalogue.problems.isEmpty() || catalogue.types.empty()) return 1;
    for (const QString &sheet : catalogue.leftOut) std::printf("left out: %s\n", qPrintable(sheet));
    if (!SaveEttCatalogue(QString::fromLocal8Bit(argv[2]), catalogue.types)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    std::printf("starter catalogue: %zu card types\n", catalogue.types.size());
    return 0;
}
