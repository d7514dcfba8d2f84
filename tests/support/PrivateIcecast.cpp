#include "PrivateIcecast.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <unistd.h>

PrivateIcecast::~PrivateIcecast()
{
    m_sources.clear();
    m_server.kill();
    m_server.waitForFinished();
}

quint16 PrivateIcecast::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

bool PrivateIcecast::start()
{
    m_port = closedPort();
    // Icecast drops to nobody when started as root, who must read the configuration and write the log.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString log = m_dir.filePath("log");
    if (!QDir().mkpath(log) || !QFile::setPermissions(log, QFileDevice::Permissions(0x7777)) || !QDir().mkpath(m_webroot))
        return false;
    QFile config(m_dir.filePath("icecast.xml"));
    const QString text = QStringLiteral(
        "<icecast><limits><sources>8</sources><burst-on-connect>0</burst-on-connect><burst-size>0</burst-size></limits>"
        "<authentication><source-password>quill</source-password><admin-password>quill</admin-password></authentication>"
        "<hostname>127.0.0.1</hostname><listen-socket><port>%1</port><bind-address>127.0.0.1</bind-address></listen-socket>"
        "<paths><logdir>%2</logdir><webroot>%3</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>"
        "<logging><errorlog>-</errorlog><loglevel>1</loglevel></logging></icecast>").arg(m_port).arg(log, m_webroot);
    if (!config.open(QIODevice::WriteOnly) || config.write(text.toUtf8()) < 0)
        return false;
    config.close();
    config.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (::getuid() == 0)
        m_server.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "icecast2", "-c", config.fileName()});
    else
        m_server.start("icecast2", {"-c", config.fileName()});
    return QTest::qWaitFor([this] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        return socket.waitForConnected(200);
    }, 10000);
}

QString PrivateIcecast::address(const QString &mount) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(mount);
}

bool PrivateIcecast::play(const QString &mount, const QStringList &encoding)
{
    const QProcess &source = playTone(mount, encoding + QStringList{"-ice_name", "Quill Test Radio", QStringLiteral("icecast://source:quill@127.0.0.1:%1/%2").arg(m_port).arg(mount)});
    return QTest::qWaitFor([&] { return source.state() == QProcess::NotRunning || answers(mount); }, 20000)
        && source.state() == QProcess::Running;
}

bool PrivateIcecast::playHls(const QString &playlist)
{
    const QString path = m_webroot + "/" + playlist;
    const QProcess &source = playTone(playlist, {"-c:a", "aac", "-f", "hls", "-hls_time", "1", "-hls_list_size", "4", "-hls_flags", "delete_segments", path});
    return QTest::qWaitFor([&] {
        QFile file(path);
        return source.state() == QProcess::NotRunning || (file.open(QIODevice::ReadOnly) && file.readAll().count(".ts") >= 2);
    }, 20000) && source.state() == QProcess::Running;
}

const QProcess &PrivateIcecast::playTone(const QString &name, const QStringList &output)
{
    auto &source = m_sources[name];
    source = std::make_unique<QProcess>();
    // Its errors are the test's only clue when a mount never answers.
    source->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    source->setStandardInputFile(QProcess::nullDevice());
    source->start("ffmpeg", QStringList{"-nostdin", "-v", "error", "-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-af", "volume=4", "-ac", "2"} + output);
    return *source;
}

bool PrivateIcecast::stop(const QString &mount)
{
    m_sources.erase(mount);
    return QTest::qWaitFor([&] { return !answers(mount); }, 10000);
}

bool PrivateIcecast::answers(const QString &mount) const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(QStringLiteral("GET /%1 HTTP/1.0\r\n\r\n").arg(mount).toLatin1());
    return socket.waitForReadyRead(1000) && socket.readLine().contains(" 200 ");
}
