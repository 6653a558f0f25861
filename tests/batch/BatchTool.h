// kartensetzer-batch as a user runs it: the tool started as a process in a scratch folder, with
// its exit code, standard output and error output.
#pragma once

#include "../cardfile/CardFileTestUtil.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

struct Result {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

class BatchTool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    static Result Run(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(KS_PROGRAM_DIR "/kartensetzer-batch"), args);
        Result r;
        if (!p.waitForStarted(30000) || !p.waitForFinished(300000)) {
            ADD_FAILURE() << "kartensetzer-batch did not run: " << p.errorString().toStdString();
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    static QJsonObject Json(const Result &r)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return doc.object();
    }
    QString WriteCard(const QString &name, const std::function<void(CardDocument &)> &fill)
    {
        return WriteCardFile(Path(name), fill);
    }
    // Renders a card at 96 dpi into a PNG and reads it back.
    QImage Render(const QString &card, const QStringList &more = {})
    {
        const QString out = Path(QStringLiteral("bild.png"));
        QFile::remove(out);
        const Result r = Run(QStringList{QStringLiteral("render"), card, QStringLiteral("-o"), out} + more);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QImage(out);
    }

    QTemporaryDir dir;
};
