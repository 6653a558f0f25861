// kartensetzer-batch: renders a card to an image, prints it on sheets into a PDF and shows what
// the program's files hold, for scripts and print shops. Shares the program's core (card reader, renderer, address file).
#include "BatchCommands.h"

#include "base/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <csignal>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const char kUsage[] =
    "Aufruf:\n"
    "  kartensetzer-batch render KARTE.vis -o BILD [--dpi N | --groesse N] [--adressen AdrDB.dat] [--adresse K]\n"
    "                     [--rueckseite]\n"
    "  kartensetzer-batch print KARTE.vis -o BOGEN.pdf [--kopien N] [--benutzt M] [--schneidelinien]\n"
    "                     [--papier A4|Letter|BREITExHÖHE] [--adressen AdrDB.dat [--adresse K | --alle-adressen]]\n"
    "                     [--seiten-info] [--beidseitig lang|kurz|manuell [--rueckseite-versatz X,Y]]\n"
    "  kartensetzer-batch dump DATEI\n"
    "  kartensetzer-batch --help\n"
    "\n"
    "render   Zeichnet die Karte allein, auf ihr Format beschnitten, so wie Druck und Bildexport\n"
    "         sie zeichnen, und schreibt sie als Bild. Das Bildformat folgt der Endung von BILD:\n"
    "         .bmp .dib .gif .iff .jif .jpg .jpeg .lbm .pcx .rle .tga .tif .tiff .png\n"
    "  -o BILD              die Bilddatei, die geschrieben wird\n"
    "  --dpi N              Auflösung in Pixeln pro Zoll (Vorgabe: 96)\n"
    "  --groesse N          längste Seite in Pixeln (Vorschaubilder); ohne bekannte Endung als PNG\n"
    "  --adressen DATEI     Adressdatenbank, aus der die Platzhalter gefüllt werden; ohne sie\n"
    "                       bleiben Platzhalter stehen, wie sie geschrieben sind\n"
    "  --adresse K          Nummer der Adresse, von 0 an gezählt (Vorgabe: die Standardadresse;\n"
    "                       nennt die Datei keine vorhandene, die erste Adresse, wie im Programm)\n"
    "  --rueckseite         zeichnet die Rückseite der Karte statt ihrer Vorderseite\n"
    "\n"
    "print    Setzt die Karte auf Bögen, wie das Programm sie druckt, und schreibt die Bögen als\n"
    "         PDF-Datei wie \"Als PDF speichern...\": jede Karte an ihrer Position, vom Rand des\n"
    "         Papiers gemessen, ohne Kalibrierung. Die Datei wird ganz oder gar nicht geschrieben.\n"
    "  -o BOGEN.pdf         die PDF-Datei, die geschrieben wird\n"
    "  --kopien N           Karten (mit --alle-adressen: Karten je Adresse; Vorgabe: 10)\n"
    "  --benutzt M          schon bedruckte Positionen des ersten Bogens (Vorgabe: 0)\n"
    "  --schneidelinien     gepunktete Schneidelinien um jede Karte\n"
    "  --papier P           A4 (Vorgabe), Letter oder BREITExHÖHE in Millimetern, z. B. 210x297\n"
    "  --adressen DATEI     Adressdatenbank für die Platzhalter (mit --adresse K eine Adresse,\n"
    "                       sonst die Standardadresse)\n"
    "  --alle-adressen      für jede Adresse der Datei so viele Karten, wie --kopien angibt, in\n"
    "                       der Reihenfolge der Datei\n"
    "  --seiten-info        nennt auf der Fehlerausgabe die Zahl der Bögen und Karten\n"
    "  --beidseitig W       druckt die Rückseiten genau hinter die Vorderseiten: W ist lang oder\n"
    "                       kurz (Duplex, gewendet an der langen oder kurzen Kante; Seiten:\n"
    "                       Vorderseite, Rückseite, Vorderseite, ...) oder manuell (erst alle\n"
    "                       Vorderseiten, dann alle Rückseiten; gewendet an der langen Kante)\n"
    "  --rueckseite-versatz X,Y  verschiebt alles auf den Rückseiten um X mm nach rechts und Y mm\n"
    "                       nach unten (von -5 bis 5, Punkt als Dezimalzeichen), wie gemessen\n"
    "\n"
    "dump     Gibt als JSON aus, was eine Kartendatei (.vis), der Kartentypkatalog\n"
    "         (Derizev.dat) oder die Adressdatenbank (AdrDB.dat) enthält. Die Art der Datei\n"
    "         wird an ihrem Inhalt erkannt.\n"
    "\n"
    "Bilder, die eine Karte mit bloßem Dateinamen nennt, werden im Programmordner gesucht,\n"
    "danach im Ordner der Karte.\n"
    "\n"
    "Rückgabewert: 0 bei Erfolg, 1 wenn eine Datei nicht gelesen oder geschrieben werden konnte,\n"
    "2 bei einem falschen Aufruf.\n";

int Usage(FILE *stream)
{
    PrintText(stream, QString::fromUtf8(kUsage));
    return stream == stdout ? kExitOk : kExitUsage;
}

int UsageError(const QString &message)
{
    PrintError(message);
    PrintText(stderr, QStringLiteral("Hilfe: kartensetzer-batch --help\n"));
    return kExitUsage;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Qt's PDF writer deflates every page with a zlib state of its own. With glibc's default
    // thresholds each one is a new mapping, faulted in, cleared and returned to the system; a
    // run of thousands of card pages spends a third of its time on that. Freed memory is kept
    // for reuse instead (the peak stays the same).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    // Beyond a file size limit (ulimit -f) a write fails as on a full disk and is reported with
    // a failing exit status, instead of the system ending the tool in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    // The arguments are taken before Qt sees them, so that nothing in them is read as a Qt
    // option. Fonts work without a display on the offscreen platform.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder and complains on stderr when none is set; a batch
    // tool keeps stderr for its own messages.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromLocal8Bit(runtime));
        QFile::setPermissions(QString::fromLocal8Bit(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    if (args.isEmpty()) return Usage(stderr);
    if (args.contains(QLatin1String("--help")) || args.first() == QLatin1String("-h")
        || args.first() == QLatin1String("help"))
        return Usage(stdout);
    const QString command = args.takeFirst();
    if (command == QLatin1String("render")) {
        RenderArgs render;
        QString error;
        if (!ParseRenderArgs(args, render, &error)) return UsageError(error);
        return RunRender(render, DefaultProgPath());
    }
    if (command == QLatin1String("print")) {
        PrintArgs print;
        QString error;
        if (!ParsePrintArgs(args, print, &error)) return UsageError(error);
        return RunPrint(print, DefaultProgPath());
    }
    if (command == QLatin1String("dump")) {
        if (args.size() != 1 || args.first().isEmpty())
            return UsageError(QStringLiteral("dump erwartet genau eine Datei."));
        return RunDump(args.first());
    }
    return UsageError(QStringLiteral("Unbekannter Befehl \"%1\".").arg(command));
}
