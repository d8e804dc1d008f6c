/*
 * Runs a local HTTPS file server for tests. The constructor makes a self-signed certificate in the
 * object's folder, writes the embedded Python server there, starts it, and reads its port from the
 * first line it prints. serve places files under the served root, and requests returns the request
 * lines the server has printed so far. The server speaks one JSON object per line on standard
 * output: first the port, then one request line per request.
 */
#include "support/HttpsServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// "/stall/..." sleeps ten minutes without answering. "/half/name" announces the full length of
// name but sends only half of it, then closes. Any other path is a file under root, or 404 for a
// missing one or one leading above root through "..". HEAD sends headers only, and port 0 lets the
// system choose a free port.
const char* const serverScript = R"PY(
import http.server, json, os, ssl, sys, time, urllib.parse
root, cert, key = sys.argv[1:4]

class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def serve(self, body):
        raw = self.path.split("?", 1)[0]
        print(json.dumps({"request": self.command + " " + raw}), flush=True)
        if raw.startswith("/stall/"):
            time.sleep(600)
            self.close_connection = True
            return
        half = raw.startswith("/half/")
        name = os.path.normpath(urllib.parse.unquote(raw[6:] if half else raw[1:]))
        path = os.path.join(root, name)
        if name.startswith("..") or not os.path.isfile(path):
            data = b"Not found"
            self.send_response(404)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if body:
                self.wfile.write(data)
            return
        data = open(path, "rb").read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            self.wfile.write(data[: len(data) // 2] if half else data)
            self.wfile.flush()
        if half:
            self.close_connection = True
    def do_GET(self):
        self.serve(True)
    def do_HEAD(self):
        self.serve(False)

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(json.dumps({"port": server.server_address[1]}), flush=True)
server.serve_forever()
)PY";

} // namespace

bool HttpsServer::makeCertificate(const QString& cert, const QString& key)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Waits up to a minute; a non-zero exit is reported together with what openssl wrote to
    // standard error.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        ADD_FAILURE() << "openssl could not make a certificate: " << openssl.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

HttpsServer::HttpsServer()
{
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    // On any early return the port stays 0, which base() then shows as port 0.
    if (!makeCertificate(certificate(), key))
        return;
    QDir(m_dir.path()).mkpath(QStringLiteral("root"));
    const QString script = m_dir.filePath(QStringLiteral("server.py"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly) || f.write(serverScript) < 0) {
        ADD_FAILURE() << "the server script cannot be written";
        return;
    }
    f.close();
    // The four arguments match the script's sys.argv[1:4]: the script itself, the root, the
    // certificate and the key.
    m_process.start(QStringLiteral("/usr/bin/python3"), {script, m_dir.filePath(QStringLiteral("root")), certificate(), key});
    if (!m_process.waitForStarted(10000)) {
        ADD_FAILURE() << "python3 is needed for the HTTPS server";
        return;
    }
    // Reads until the first complete line, which the script prints with the port. Anything after
    // that line is kept for requests(). Twenty seconds without output ends the wait with the port
    // still 0.
    while (m_port == 0 && m_process.waitForReadyRead(20000)) {
        m_output += m_process.readAllStandardOutput();
        const qsizetype end = m_output.indexOf('\n');
        if (end < 0)
            continue;
        // A line that is not JSON, or that has no port, gives 0, and the loop reads on.
        m_port = quint16(QJsonDocument::fromJson(m_output.left(end)).object().value(QStringLiteral("port")).toInt());
        m_output.remove(0, end + 1);
    }
    if (m_port == 0)
        ADD_FAILURE() << "the HTTPS server did not start: " << m_process.readAllStandardError().toStdString();
}

HttpsServer::~HttpsServer()
{
    // The script serves forever, so it is killed rather than asked to stop.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString HttpsServer::base() const
{
    return QStringLiteral("https://127.0.0.1:%1/").arg(m_port);
}

QString HttpsServer::certificate() const
{
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

void HttpsServer::serve(const QString& path, const QByteArray& bytes)
{
    // The path is relative to root, e.g. "a/b.bin" is fetched as "a/b.bin" or as "half/a/b.bin",
    // and its folders are made first.
    const QString file = QDir(m_dir.filePath(QStringLiteral("root"))).filePath(path);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    // On failure the assertion returns from this function, and the test is marked failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList HttpsServer::requests()
{
    // Gives the server up to 50 ms to print lines for requests just made.
    m_process.waitForReadyRead(50);
    m_output += m_process.readAllStandardOutput();
    QStringList seen;
    // m_output is never cleared, so each call returns every request since the start, in order,
    // e.g. ["GET /a.bin", "HEAD /a.bin"]. The port line has no request and is skipped.
    for (const QByteArray& line : m_output.split('\n')) {
        const QString request = QJsonDocument::fromJson(line).object().value(QStringLiteral("request")).toString();
        if (!request.isEmpty())
            seen.append(request);
    }
    return seen;
}
