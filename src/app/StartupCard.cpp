// Opening the card named on the command line when the program starts.
#include "app/StartupCard.h"

#include "app/TSDIAppForm.h"
#include "editor/EditorTab.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

QString CardFileArgument(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) continue;
        QString path = argument;
        if (argument.startsWith(QLatin1String("file:"))) path = QUrl(argument).toLocalFile();
        if (path.isEmpty()) continue;
        return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    return QString();
}

void TSDIAppForm::OpenCardAtStart(const QString &fileName)
{
    // The first activation starts the chooser only while the start-up has not been done.
    MarkStartupDone();
    QTimer::singleShot(0, this, [this, fileName] {
        // A card restored after a crash takes the place of the named file, which stays closed.
        if (ShowStartNotes()) return;
        OpenItNow(fileName);
        if (doc.CurFileName == fileName) {
            Tabs->setCurrentWidget(EditorPage);
            return;
        }
        StartDone = false;
        StartFirstCard();
    });
}
