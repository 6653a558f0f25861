// A print server of the test's own: cupsd with a private configuration, spool and socket, one
// cups-pdf queue writing into a private folder. Started as root only; stopped by its process id.
// The test program points the CUPS library at its socket (CUPS_SERVER) before anything prints.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <csignal>
#include <memory>
#include <unistd.h>

class PrivateCups {
public:
    // Starts the server and creates the queue; Failure() tells why when that was not possible.
    PrivateCups()
    {
        if (geteuid() != 0) {
            failure_ = QStringLiteral("the test is not running as root, so it cannot start cupsd with a cups-pdf queue");
            return;
        }
        if (!QFile::exists(QStringLiteral("/usr/sbin/cupsd")) || !QFile::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf"))) {
            failure_ = QStringLiteral("cupsd or the cups-pdf backend is not installed");
            return;
        }
        if (!root_.isValid()) {
            failure_ = QStringLiteral("no temporary folder for cupsd");
            return;
        }
        queue_ = QStringLiteral("kstest%1").arg(getpid());
        // Short paths: the socket's name must fit a socket address.
        for (const char *sub : {"conf/ppd", "spool/tmp", "cache", "state", "log", "out"}) QDir().mkpath(Path(sub));
        for (const char *sub : {"", "conf", "conf/ppd", "spool", "cache", "state", "log"})
            QFile::setPermissions(Path(sub), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        chmod(Path("spool/tmp").toLocal8Bit().constData(), 01777);
        chmod(Path("out").toLocal8Bit().constData(), 01777);
        WriteText(Path("cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nRequestRoot %2\nTempDir %3\nCacheDir %4\nStateDir %5\n"
                                 "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nAccessLog %6/access_log\n"
                                 "ErrorLog %6/error_log\nPageLog %6/page_log\nSystemGroup root\nUser lp\nGroup lp\n")
                      .arg(Path("conf"), Path("spool"), Path("spool/tmp"), Path("cache"), Path("state"), Path("log")));
        WriteText(Path("cupsd.conf"),
                  QStringLiteral("LogLevel warn\nListen %1\nBrowsing No\nWebInterface No\nDirtyCleanInterval 0\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(Socket()));
        QFile::copy(Path("cupsd.conf"), Path("conf/cupsd.conf"));
        // cups-pdf reads the folder it writes into from /etc/cups/cups-pdf-QUEUE.conf.
        backendConf_ = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue_);
        if (!WriteText(backendConf_, QStringLiteral("Out %1\nLabel 2\n").arg(Path("out")))) {
            failure_ = QStringLiteral("cannot write %1").arg(backendConf_);
            return;
        }
        server_ = std::make_unique<QProcess>();
        server_->setProcessChannelMode(QProcess::MergedChannels);
        server_->start(QStringLiteral("/usr/sbin/cupsd"),
                       {QStringLiteral("-f"), QStringLiteral("-c"), Path("cupsd.conf"), QStringLiteral("-s"),
                        Path("cups-files.conf")});
        if (!server_->waitForStarted(5000)) {
            failure_ = QStringLiteral("cupsd did not start: ") + server_->errorString();
            return;
        }
        bool running = false;
        for (int i = 0; i < 100 && !running && server_->state() == QProcess::Running; ++i) {
            running = Tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains("scheduler is running");
            if (!running) QThread::msleep(100);
        }
        if (!running) {
            failure_ = QStringLiteral("cupsd did not answer: ") + QString::fromLocal8Bit(server_->readAll());
            return;
        }
        if (!AddQueue(queue_)) {
            failure_ = QStringLiteral("lpadmin could not create the cups-pdf queue");
            return;
        }
    }

    ~PrivateCups()
    {
        if (server_ && server_->state() == QProcess::Running) {
            kill(pid_t(server_->processId()), SIGTERM);
            if (!server_->waitForFinished(10000)) {
                kill(pid_t(server_->processId()), SIGKILL);
                server_->waitForFinished(5000);
            }
        }
        if (!backendConf_.isEmpty()) QFile::remove(backendConf_);
    }

    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    bool Ok() const { return failure_.isEmpty(); }
    QString Failure() const { return failure_; }
    QString Queue() const { return queue_; }
    QString Socket() const { return Path("cups.sock"); }
    QString OutputFolder() const { return Path("out"); }

    // Creates (or sets up again) a cups-pdf queue; all of them write into OutputFolder(). An
    // empty description leaves the one CUPS gives (the queue's name). True when CUPS lists it.
    bool AddQueue(const QString &name, const QString &description = QString(), const QString &location = QString()) const
    {
        QStringList args = {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                            QStringLiteral("cups-pdf:/") + queue_, QStringLiteral("-m"),
                            QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")};
        if (!description.isEmpty()) args << QStringLiteral("-D") << description;
        if (!location.isEmpty()) args << QStringLiteral("-L") << location;
        Tool(QStringLiteral("lpadmin"), args);
        return Tool(QStringLiteral("lpstat"), {QStringLiteral("-p"), name}).contains(name.toUtf8());
    }
    // A cups-pdf queue whose driver offers two-sided printing (a copy of cups-pdf's PPD with a
    // Duplex option), so that a job may ask for it. True when CUPS lists it.
    bool AddDuplexQueue(const QString &name) const
    {
        QFile ppd(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
        if (!ppd.open(QIODevice::ReadOnly)) return false;
        const QString copy = Path("duplex.ppd");
        const QByteArray duplex = "\n*OpenUI *Duplex/Beidseitig: PickOne\n*OrderDependency: 10 AnySetup *Duplex\n"
                                  "*DefaultDuplex: None\n*Duplex None/Aus: \"<</Duplex false>>setpagedevice\"\n"
                                  "*Duplex DuplexNoTumble/Lange Kante: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
                                  "*Duplex DuplexTumble/Kurze Kante: \"<</Duplex true/Tumble true>>setpagedevice\"\n"
                                  "*CloseUI: *Duplex\n";
        if (!WriteText(copy, QString::fromLatin1(ppd.readAll() + duplex))) return false;
        Tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                         QStringLiteral("cups-pdf:/") + queue_, QStringLiteral("-P"), copy});
        return Tool(QStringLiteral("lpstat"), {QStringLiteral("-p"), name}).contains(name.toUtf8());
    }
    // The attributes of every job the server keeps (its control files), as raw IPP bytes.
    QByteArray JobAttributes() const
    {
        QByteArray all;
        for (const QString &f : QDir(Path("spool")).entryList({QStringLiteral("c*")}, QDir::Files)) {
            QFile file(Path("spool") + QLatin1Char('/') + f);
            if (file.open(QIODevice::ReadOnly)) all += file.readAll();
        }
        return all;
    }
    // Forgets the kept jobs, so that JobAttributes() shows only the ones that follow.
    void CancelAllJobs() const { Tool(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("-x")}); }
    void RemoveQueue(const QString &name) const { Tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}); }
    // The queues CUPS lists, in its order.
    QStringList Queues() const
    {
        QStringList names;
        for (const QByteArray &line : Tool(QStringLiteral("lpstat"), {QStringLiteral("-p")}).split('\n'))
            if (line.startsWith("printer ")) names << QString::fromUtf8(line.split(' ').value(1));
        return names;
    }
    // True while a job of any queue waits or prints.
    bool JobsQueued() const { return !Tool(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty(); }

    // Waits (at most `seconds`) until the queue has no job left and the PDF of the job is
    // complete in the output folder; returns its path, or an empty string.
    QString WaitForPdf(int seconds) const
    {
        for (int i = 0; i < seconds * 10; ++i) {
            const bool queued = !Tool(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue_}).trimmed().isEmpty();
            const QStringList pdfs = QDir(OutputFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            if (!queued && !pdfs.isEmpty()) {
                const QString file = OutputFolder() + QLatin1Char('/') + pdfs.first();
                QFile f(file);
                if (f.open(QIODevice::ReadOnly) && f.size() > 0) {
                    f.seek(f.size() - qMin<qint64>(f.size(), 64));
                    if (f.readAll().contains("%%EOF")) return file;
                }
            }
            QThread::msleep(100);
        }
        return QString();
    }
    void ClearOutput() const
    {
        for (const QString &f : QDir(OutputFolder()).entryList(QDir::Files)) QFile::remove(OutputFolder() + QLatin1Char('/') + f);
    }

    // A CUPS command line tool against this server; its standard output.
    QByteArray Tool(const QString &program, const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), Socket());
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForStarted(5000) || !p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return p.readAllStandardOutput();
    }

private:
    QString Path(const char *sub) const
    {
        return *sub ? root_.path() + QLatin1Char('/') + QLatin1String(sub) : root_.path();
    }
    static bool WriteText(const QString &file, const QString &text)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
    }

    QTemporaryDir root_{QStringLiteral("/tmp/kscups-XXXXXX")};
    QString queue_;
    QString backendConf_;
    QString failure_;
    std::unique_ptr<QProcess> server_;
};

// The test program's print server, started before its first test and stopped after its last
// (PrintServer.cpp). The CUPS library reads where its server is once per process, so every test
// of the program shares this one.
PrivateCups &PrintServer();
