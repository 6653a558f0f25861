// The option tables of render and print read in-process: every option with its values and
// ranges, every German message of a wrong command line, and which fault is named first.
#include "batch/core/BatchOptions.h"
#include "print/core/DeviceRun.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// Builds a QStringList from C string literals and decodes each one as UTF-8, so umlauts survive.
// Each table row can then write its whole command line inline.
QStringList Args(std::initializer_list<const char *> args)
{
    QStringList list;
    for (const char *a : args) list << QString::fromUtf8(a);
    return list;
}

// Joins the arguments with single spaces for SCOPED_TRACE, so a failing row names its command
// line. An empty argument shows only as a trailing or doubled space: {"k.vis", "-o", ""} appears
// as "k.vis -o ".
std::string Shown(const QStringList &args) { return args.join(QLatin1Char(' ')).toStdString(); }

// One accepted render command line and the edits its parse must make. The edits apply to a
// RenderArgs that starts from the struct's defaults plus card k.vis and image b.png.
struct RenderGood {
    QStringList args;
    std::function<void(RenderArgs &)> expect; // changes to the defaults
};

TEST(BatchOptions, RenderTakesEveryOptionAndKeepsTheDefaultsOfTheOthers)
{
    // Rows check several rules. The card may come before or after -o. The --dpi bounds 1 and 10000
    // are both accepted. A repeated option keeps its last value: --dpi 300 then 72 gives 72. With
    // --groesse, an image name without an extension such as "vorschau" passes, though the refused
    // table rejects it without --groesse. --adresse may come before --adressen and reaches
    // INT_MAX.
    const RenderGood cases[] = {
        {Args({"k.vis", "-o", "b.png"}), [](RenderArgs &) {}},
        {Args({"-o", "b.png", "k.vis"}), [](RenderArgs &) {}},
        {Args({"k.vis", "-o", "b.png", "--dpi", "1"}), [](RenderArgs &r) { r.dpi = 1; }},
        {Args({"k.vis", "-o", "b.png", "--dpi", "10000"}), [](RenderArgs &r) { r.dpi = 10000; }},
        {Args({"k.vis", "-o", "b.png", "--dpi", "300", "--dpi", "72"}), [](RenderArgs &r) { r.dpi = 72; }},
        {Args({"k.vis", "-o", "b.png", "--groesse", "1"}), [](RenderArgs &r) { r.longestSide = 1; }},
        {Args({"k.vis", "-o", "vorschau", "--groesse", "4096"}),
         [](RenderArgs &r) {
             r.image = QStringLiteral("vorschau");
             r.longestSide = 4096;
         }},
        {Args({"k.vis", "-o", "b.png", "--adressen", "AdrDB.dat"}),
         [](RenderArgs &r) { r.addressFile = QStringLiteral("AdrDB.dat"); }},
        {Args({"k.vis", "-o", "b.png", "--adresse", "2147483647", "--adressen", "A.dat"}),
         [](RenderArgs &r) {
             r.addressFile = QStringLiteral("A.dat");
             r.hasAddressIndex = true;
             r.addressIndex = INT_MAX;
         }},
        {Args({"-", "-o", "b.png"}) /* a lone dash is a name */, [](RenderArgs &r) { r.card = QStringLiteral("-"); }},
        {Args({"k.vis", "--rueckseite", "-o", "b.png"}), [](RenderArgs &r) { r.back = true; }},
    };
    for (const RenderGood &c : cases) {
        SCOPED_TRACE(Shown(c.args));
        // The defaults come from RenderArgs itself, so changing a default in the struct changes
        // what every row expects without any edit here.
        RenderArgs expected;
        expected.card = QStringLiteral("k.vis");
        expected.image = QStringLiteral("b.png");
        // Applies the row's changes on top of the defaults. An empty lambda means the parse must
        // leave every option at its default.
        c.expect(expected);
        RenderArgs got;
        QString error;
        // ASSERT_TRUE returns from the whole test at the first refused row, so later rows go
        // unchecked until it passes. The parser's message is printed to show why.
        ASSERT_TRUE(ParseRenderArgs(c.args, got, &error)) << error.toStdString();
        // Fields are compared one by one, so a field added to RenderArgs is only checked once it
        // gets its own EXPECT_EQ here.
        EXPECT_EQ(got.card, expected.card);
        EXPECT_EQ(got.image, expected.image);
        EXPECT_EQ(got.dpi, expected.dpi);
        EXPECT_EQ(got.longestSide, expected.longestSide);
        EXPECT_EQ(got.addressFile, expected.addressFile);
        EXPECT_EQ(got.hasAddressIndex, expected.hasAddressIndex);
        EXPECT_EQ(got.addressIndex, expected.addressIndex);
        EXPECT_EQ(got.back, expected.back);
    }
}

// A refused command line and the exact message the parser must give. The message is written as
// UTF-8 and compared after QString::fromUtf8, so umlauts and quotes must match character for
// character.
struct Refused {
    QStringList args;
    const char *message;
};

TEST(BatchOptions, RenderRefusesAWrongCommandLineWithItsMessage)
{
    // Rows cover a missing value after each option and both ends of each range. They cover
    // non-numbers and 2147483648, one past INT_MAX. They include print-only options such as
    // --kopien and --schneidelinien, which render rejects as unknown. They also cover a second
    // card file and an extension no image writer knows. An empty --adressen counts as no address
    // file, so --adresse is refused.
    const Refused cases[] = {
        {Args({}), "render erwartet eine Kartendatei (.vis)."},
        {Args({"-o", "b.png"}), "render erwartet eine Kartendatei (.vis)."},
        {Args({"k.vis"}), "render erwartet mit -o die Bilddatei, die geschrieben werden soll."},
        {Args({"k.vis", "-o", ""}), "render erwartet mit -o die Bilddatei, die geschrieben werden soll."},
        {Args({"k.vis", "-o"}), "Nach -o fehlt der Wert."},
        {Args({"k.vis", "-o", "b.png", "--dpi"}), "Nach --dpi fehlt der Wert."},
        {Args({"k.vis", "-o", "b.png", "--groesse"}), "Nach --groesse fehlt der Wert."},
        {Args({"k.vis", "-o", "b.png", "--adressen"}), "Nach --adressen fehlt der Wert."},
        {Args({"k.vis", "-o", "b.png", "--adresse"}), "Nach --adresse fehlt der Wert."},
        {Args({"k.vis", "-o", "b.png", "--dpi", "0"}), "--dpi erwartet eine ganze Zahl von 1 bis 10000, nicht \"0\"."},
        {Args({"k.vis", "-o", "b.png", "--dpi", "10001"}),
         "--dpi erwartet eine ganze Zahl von 1 bis 10000, nicht \"10001\"."},
        {Args({"k.vis", "-o", "b.png", "--dpi", "viel"}), "--dpi erwartet eine ganze Zahl von 1 bis 10000, nicht \"viel\"."},
        {Args({"k.vis", "-o", "b.png", "--groesse", "0"}), "--groesse erwartet eine ganze Zahl von 1 bis 4096, nicht \"0\"."},
        {Args({"k.vis", "-o", "b.png", "--groesse", "4097"}),
         "--groesse erwartet eine ganze Zahl von 1 bis 4096, nicht \"4097\"."},
        {Args({"k.vis", "-o", "b.png", "--adresse", "-1"}), "--adresse erwartet eine Adressnummer ab 0, nicht \"-1\"."},
        {Args({"k.vis", "-o", "b.png", "--adresse", "2147483648"}),
         "--adresse erwartet eine Adressnummer ab 0, nicht \"2147483648\"."},
        {Args({"k.vis", "-o", "b.png", "--farbe"}), "Unbekannte Option \"--farbe\"."},
        {Args({"k.vis", "-o", "b.png", "--kopien", "3"}), "Unbekannte Option \"--kopien\"."},
        {Args({"k.vis", "-o", "b.png", "--schneidelinien"}), "Unbekannte Option \"--schneidelinien\"."},
        {Args({"k.vis", "zwei.vis", "-o", "b.png"}), "Mehr als eine Kartendatei angegeben (\"zwei.vis\")."},
        {Args({"k.vis", "-o", "b.xyz"}), "Die Endung von \"b.xyz\" nennt kein Bildformat, das geschrieben werden kann."},
        {Args({"k.vis", "-o", "vorschau"}),
         "Die Endung von \"vorschau\" nennt kein Bildformat, das geschrieben werden kann."},
        {Args({"k.vis", "-o", "b.png", "--adresse", "0"}), "--adresse braucht die Adressdatei (--adressen)."},
        {Args({"k.vis", "-o", "b.png", "--adressen", "", "--adresse", "0"}),
         "--adresse braucht die Adressdatei (--adressen)."},
        // The first fault is named: in the order of the arguments, then the file, -o, the
        // extension, the address file.
        {Args({"--farbe", "--dpi", "0"}), "Unbekannte Option \"--farbe\"."},
        {Args({"--dpi", "0", "--farbe"}), "--dpi erwartet eine ganze Zahl von 1 bis 10000, nicht \"0\"."},
        {Args({"--adresse", "0"}), "render erwartet eine Kartendatei (.vis)."},
        {Args({"k.vis", "--adresse", "0"}), "render erwartet mit -o die Bilddatei, die geschrieben werden soll."},
        {Args({"k.vis", "-o", "b.xyz", "--adresse", "0"}),
         "Die Endung von \"b.xyz\" nennt kein Bildformat, das geschrieben werden kann."},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(Shown(c.args));
        RenderArgs got;
        // A marker value outside the defaults. A refused parse must leave every field of got as it
        // was, so the parser may write into it only once the whole line is accepted.
        got.dpi = 1234;
        QString error;
        EXPECT_FALSE(ParseRenderArgs(c.args, got, &error));
        // The message is compared exactly. On a line with several faults, only the one the parser
        // names first passes; the last rows of the table fix that order.
        EXPECT_EQ(error, QString::fromUtf8(c.message));
        EXPECT_EQ(got.dpi, 1234) << "a refused command line leaves the arguments alone";
    }
}

// One accepted print command line and the edits its parse must make. The edits apply to a
// PrintArgs with card k.vis and PDF b.pdf.
struct PrintGood {
    QStringList args;
    std::function<void(PrintArgs &)> expect; // changes to the defaults
};

TEST(BatchOptions, PrintTakesEveryOptionAndKeepsTheDefaultsOfTheOthers)
{
    // Rows check several rules. --kopien 10000000 must equal kMaxRunCards. --benutzt 0 needs no
    // edit, so 0 is the default. --papier and --beidseitig keep the text exactly as typed ("100,5
    // x 50", "Kurz"), so checking a value does not rewrite it. --rueckseite-versatz before
    // --beidseitig is accepted, so the rule that it needs two-sided printing is checked only after
    // all arguments are read.
    const PrintGood cases[] = {
        {Args({"k.vis", "-o", "b.pdf"}), [](PrintArgs &) {}},
        {Args({"k.vis", "-o", "b.pdf", "--kopien", "1"}), [](PrintArgs &p) { p.copies = 1; }},
        {Args({"k.vis", "-o", "b.pdf", "--kopien", "10000000"}), [](PrintArgs &p) { p.copies = kMaxRunCards; }},
        {Args({"k.vis", "-o", "b.pdf", "--benutzt", "0"}), [](PrintArgs &) {}},
        {Args({"k.vis", "-o", "b.pdf", "--benutzt", "100000"}), [](PrintArgs &p) { p.used = 100000; }},
        {Args({"k.vis", "-o", "b.pdf", "--schneidelinien"}), [](PrintArgs &p) { p.cuttingLines = true; }},
        {Args({"k.vis", "-o", "b.pdf", "--seiten-info"}), [](PrintArgs &p) { p.sheetInfo = true; }},
        {Args({"k.vis", "-o", "b.pdf", "--papier", "letter"}), [](PrintArgs &p) { p.paper = QStringLiteral("letter"); }},
        {Args({"k.vis", "-o", "b.pdf", "--papier", "a4"}), [](PrintArgs &p) { p.paper = QStringLiteral("a4"); }},
        {Args({"k.vis", "-o", "b.pdf", "--papier", "100,5 x 50"}),
         [](PrintArgs &p) { p.paper = QStringLiteral("100,5 x 50"); }},
        {Args({"k.vis", "-o", "b.pdf", "--papier", "10X5000"}), [](PrintArgs &p) { p.paper = QStringLiteral("10X5000"); }},
        {Args({"k.vis", "-o", "b.pdf", "--adressen", "A.dat", "--adresse", "3"}),
         [](PrintArgs &p) {
             p.addressFile = QStringLiteral("A.dat");
             p.hasAddressIndex = true;
             p.addressIndex = 3;
         }},
        {Args({"--alle-adressen", "k.vis", "--adressen", "A.dat", "-o", "b.pdf"}),
         [](PrintArgs &p) {
             p.addressFile = QStringLiteral("A.dat");
             p.allAddresses = true;
         }},
        {Args({"k.vis", "-o", "b.pdf", "--beidseitig", "lang"}), [](PrintArgs &p) { p.twoSided = QStringLiteral("lang"); }},
        {Args({"k.vis", "-o", "b.pdf", "--beidseitig", "Kurz"}), [](PrintArgs &p) { p.twoSided = QStringLiteral("Kurz"); }},
        {Args({"k.vis", "--rueckseite-versatz", "-0.5,1.25", "-o", "b.pdf", "--beidseitig", "manuell"}),
         [](PrintArgs &p) {
             p.twoSided = QStringLiteral("manuell");
             p.backShift = QStringLiteral("-0.5,1.25");
         }},
        {Args({"k.vis", "-o", "b.pdf", "--beidseitig", "lang", "--rueckseite-versatz", "5, -5"}),
         [](PrintArgs &p) {
             p.twoSided = QStringLiteral("lang");
             p.backShift = QStringLiteral("5, -5");
         }},
    };
    for (const PrintGood &c : cases) {
        SCOPED_TRACE(Shown(c.args));
        PrintArgs expected;
        expected.card = QStringLiteral("k.vis");
        expected.pdf = QStringLiteral("b.pdf");
        c.expect(expected);
        PrintArgs got;
        QString error;
        // As in the render loop, the first refused row ends the test and prints the parser's
        // message.
        ASSERT_TRUE(ParsePrintArgs(c.args, got, &error)) << error.toStdString();
        EXPECT_EQ(got.card, expected.card);
        EXPECT_EQ(got.pdf, expected.pdf);
        // Each PrintArgs field is compared on its own. A new field must be added here to be
        // covered.
        EXPECT_EQ(got.copies, expected.copies);
        EXPECT_EQ(got.used, expected.used);
        EXPECT_EQ(got.cuttingLines, expected.cuttingLines);
        EXPECT_EQ(got.paper, expected.paper);
        EXPECT_EQ(got.addressFile, expected.addressFile);
        EXPECT_EQ(got.hasAddressIndex, expected.hasAddressIndex);
        EXPECT_EQ(got.addressIndex, expected.addressIndex);
        EXPECT_EQ(got.allAddresses, expected.allAddresses);
        EXPECT_EQ(got.sheetInfo, expected.sheetInfo);
        EXPECT_EQ(got.twoSided, expected.twoSided);
        EXPECT_EQ(got.backShift, expected.backShift);
    }
}

TEST(BatchOptions, PrintRefusesAWrongCommandLineWithItsMessage)
{
    const char *paper = "--papier erwartet A4, Letter oder BREITExHÖHE in Millimetern (zum Beispiel 210x297), nicht \"%1\".";
    // --benutzt 100001 is refused even though the message only says "ab 0", so its upper bound
    // lies at 100000. When --alle-adressen lacks the address file, that is named before the clash
    // with --adresse. The clash itself is found in either order of the two options. An offset "1"
    // without a comma is refused just like one beyond 5 mm.
    const Refused cases[] = {
        {Args({}), "print erwartet eine Kartendatei (.vis)."},
        {Args({"k.vis"}), "print erwartet mit -o die PDF-Datei, die geschrieben werden soll."},
        {Args({"k.vis", "-o", ""}), "print erwartet mit -o die PDF-Datei, die geschrieben werden soll."},
        {Args({"k.vis", "-o"}), "Nach -o fehlt der Wert."},
        {Args({"k.vis", "-o", "b.pdf", "--kopien"}), "Nach --kopien fehlt der Wert."},
        {Args({"k.vis", "-o", "b.pdf", "--benutzt"}), "Nach --benutzt fehlt der Wert."},
        {Args({"k.vis", "-o", "b.pdf", "--papier"}), "Nach --papier fehlt der Wert."},
        {Args({"k.vis", "-o", "b.pdf", "--adressen"}), "Nach --adressen fehlt der Wert."},
        {Args({"k.vis", "-o", "b.pdf", "--adresse"}), "Nach --adresse fehlt der Wert."},
        {Args({"k.vis", "-o", "b.pdf", "--kopien", "0"}),
         "--kopien erwartet eine ganze Zahl von 1 bis 10000000, nicht \"0\"."},
        {Args({"k.vis", "-o", "b.pdf", "--kopien", "10000001"}),
         "--kopien erwartet eine ganze Zahl von 1 bis 10000000, nicht \"10000001\"."},
        {Args({"k.vis", "-o", "b.pdf", "--benutzt", "-1"}), "--benutzt erwartet eine ganze Zahl ab 0, nicht \"-1\"."},
        {Args({"k.vis", "-o", "b.pdf", "--benutzt", "100001"}),
         "--benutzt erwartet eine ganze Zahl ab 0, nicht \"100001\"."},
        {Args({"k.vis", "-o", "b.pdf", "--adresse", "x"}), "--adresse erwartet eine Adressnummer ab 0, nicht \"x\"."},
        {Args({"k.vis", "-o", "b.pdf", "--dpi", "300"}), "Unbekannte Option \"--dpi\"."},
        {Args({"k.vis", "-o", "b.pdf", "--kopie", "3"}), "Unbekannte Option \"--kopie\"."},
        {Args({"k.vis", "-o", "b.pdf", "zwei.vis"}), "Mehr als eine Kartendatei angegeben (\"zwei.vis\")."},
        {Args({"k.vis", "-o", "b.pdf", "--adresse", "1"}), "--adresse braucht die Adressdatei (--adressen)."},
        {Args({"k.vis", "-o", "b.pdf", "--alle-adressen"}), "--alle-adressen braucht die Adressdatei (--adressen)."},
        {Args({"k.vis", "-o", "b.pdf", "--adresse", "1", "--alle-adressen"}),
         "--alle-adressen braucht die Adressdatei (--adressen)."},
        {Args({"k.vis", "-o", "b.pdf", "--adressen", "A.dat", "--adresse", "1", "--alle-adressen"}),
         "--adresse und --alle-adressen schließen einander aus."},
        {Args({"k.vis", "-o", "b.pdf", "--alle-adressen", "--adressen", "A.dat", "--adresse", "1"}),
         "--adresse und --alle-adressen schließen einander aus."},
        {Args({"k.vis", "-o", "b.pdf", "--beidseitig", "beide"}),
         "--beidseitig erwartet lang, kurz oder manuell, nicht \"beide\"."},
        {Args({"k.vis", "-o", "b.pdf", "--beidseitig"}), "Nach --beidseitig fehlt der Wert."},
        {Args({"k.vis", "-o", "b.pdf", "--beidseitig", "lang", "--rueckseite-versatz", "5.5,0"}),
         "--rueckseite-versatz erwartet X,Y in Millimetern von -5 bis 5 (zum Beispiel 0.5,-1.2), nicht \"5.5,0\"."},
        {Args({"k.vis", "-o", "b.pdf", "--beidseitig", "lang", "--rueckseite-versatz", "1"}),
         "--rueckseite-versatz erwartet X,Y in Millimetern von -5 bis 5 (zum Beispiel 0.5,-1.2), nicht \"1\"."},
        {Args({"k.vis", "-o", "b.pdf", "--rueckseite-versatz", "1,1"}),
         "--rueckseite-versatz braucht den beidseitigen Druck (--beidseitig)."},
        // The first fault in the order of the arguments, then the file and -o.
        {Args({"--kopien", "0", "--papier", "A7"}), "--kopien erwartet eine ganze Zahl von 1 bis 10000000, nicht \"0\"."},
        {Args({"--alle-adressen", "-o", "b.pdf"}), "print erwartet eine Kartendatei (.vis)."},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(Shown(c.args));
        PrintArgs got;
        QString error;
        EXPECT_FALSE(ParsePrintArgs(c.args, got, &error));
        EXPECT_EQ(error, QString::fromUtf8(c.message));
    }
    // Each of these paper texts must give the same message. Beside the accepted "10X5000" and
    // "100,5 x 50", they show the form: width, x, height, each from 10 to 5000 mm. So 9 and 5001
    // are refused, as are a missing side, a third number, an unknown name and an empty value.
    for (const char *wrong : {"A7x", "A5", "9x297", "210x5001", "210 x", "x297", "210x297x3", ""}) {
        SCOPED_TRACE(wrong);
        PrintArgs got;
        QString error;
        EXPECT_FALSE(ParsePrintArgs(Args({"k.vis", "-o", "b.pdf", "--papier", wrong}), got, &error));
        EXPECT_EQ(error, QString::fromUtf8(paper).arg(QString::fromUtf8(wrong)));
    }
}

// What a row names beside itself (the option it needs or excludes) is a row of the same table,
// so that the rule is not silently never applied.
template <class Args>
void ExpectRowsConsistent(const CommandTable<Args> &table)
{
    // Names collected so far, used to find a name that appears in two rows of the table.
    QStringList names;
    for (const CommandOption<Args> &o : table.options) {
        SCOPED_TRACE(o.name);
        EXPECT_FALSE(names.contains(QLatin1String(o.name))) << "named twice";
        names << QLatin1String(o.name);
        // A needs or excludes name that no row carries would make that rule impossible to meet or
        // trigger. So each such name must resolve through FindCommandOption.
        if (o.needs) {
            EXPECT_NE(FindCommandOption(table, QLatin1String(o.needs)), nullptr);
        }
        if (o.excludes) {
            EXPECT_NE(FindCommandOption(table, QLatin1String(o.excludes)), nullptr);
        }
        // A row that takes part in needs or excludes must write into a text or set member. The
        // message states that a row without one never counts as given.
        if (o.needs || o.excludes) {
            EXPECT_TRUE(o.text || o.set) << "never counts as given";
        }
        // Each kind must carry the pointer the parser writes through. A Number row also needs a
        // non-empty range and a non-empty expects text for its "erwartet" message. There is no
        // default case, so a new OptionKind value goes unchecked here until it gets its own case.
        switch (o.kind) {
        case OptionKind::Flag: EXPECT_NE(o.set, nullptr); break;
        case OptionKind::Text: EXPECT_NE(o.text, nullptr); break;
        case OptionKind::Number:
            EXPECT_NE(o.number, nullptr);
            EXPECT_LE(o.min, o.max);
            EXPECT_FALSE(o.expects.isEmpty());
            break;
        }
    }
}

TEST(BatchOptions, EveryRowNamesOnlyOptionsOfItsOwnTable)
{
    // Checks both command tables with the same rules.
    ExpectRowsConsistent(RenderOptions());
    ExpectRowsConsistent(PrintOptions());
}

} // namespace
