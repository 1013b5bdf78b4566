/*
 * Serves the Flash page, the SWF player's script and WebAssembly files, and the current movie over
 * HTTP on the loopback address. The constructor indexes the player's files and starts listening,
 * and SetPage and SetMovie add in-memory entries to the same table. Accept gathers each
 * connection's bytes until the blank line that ends the headers. Answer then looks up the path
 * under the token, writes one response and closes the connection.
 */
#include "FlashServer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>

namespace {

// A request line and headers; anything longer is not a request of the engine's.
constexpr qsizetype MaxRequestSize = 16 * 1024;

// Only files with these suffixes are indexed, each served with its type.
const struct {
  const char* Suffix;
  const char* Type;
} ServedTypes[] = {
    {".js", "text/javascript"},
    {".wasm", "application/wasm"},
};

// Every response closes its connection and forbids caching and type sniffing; Length must match
// the body written after it.
QByteArray Status(int Code, const char* Text, const QByteArray& Type, qint64 Length) {
  return "HTTP/1.1 " + QByteArray::number(Code) + " " + Text + "\r\nContent-Type: " + Type +
         "\r\nContent-Length: " + QByteArray::number(Length) +
         "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
}

// 16 bytes, filled as four 32-bit words from the system generator, give a 32-character hex token.
QString RandomToken() {
  QByteArray Bytes(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(Bytes.data()), Bytes.size() / 4);
  return QString::fromLatin1(Bytes.toHex());
}

}  // namespace

TFlashServer::TFlashServer(const QString& RuffleFolder, QObject* Parent)
    : QObject(Parent), Token(RandomToken()) {
  const QDir Folder(RuffleFolder);
  // The folder is listed once, so a file added later is not served. Listed files are read fresh on
  // every request.
  for (const auto& Served : ServedTypes)
    for (const QString& Name : Folder.entryList({QString("*") + Served.Suffix}, QDir::Files))
      Entries.insert(Name, {Folder.filePath(Name), {}, Served.Type});
  connect(&Server, &QTcpServer::newConnection, this, &TFlashServer::Accept);
  // Port 0 lets the system pick a free port; a failed listen shows in Listening().
  Server.listen(QHostAddress::LocalHost, 0);
}

QString TFlashServer::BaseUrl() const {
  return QString("http://127.0.0.1:%1/%2/").arg(Server.serverPort()).arg(Token);
}

void TFlashServer::SetPage(const QByteArray& Html) {
  Entries.insert("index.html", {{}, Html, "text/html; charset=utf-8"});
}

QString TFlashServer::SetMovie(const QByteArray& Bytes) {
  // Only one movie is kept: the old entry goes and a new name follows, e.g. movie1.swf, then
  // movie2.swf.
  Entries.remove(MovieName);
  MovieName = QString("movie%1.swf").arg(++MovieSerial);
  Entries.insert(MovieName, {{}, Bytes, "application/x-shockwave-flash"});
  return BaseUrl() + MovieName;
}

void TFlashServer::Accept() {
  while (QTcpSocket* Socket = Server.nextPendingConnection()) {
    // The socket frees itself once the connection closes, which disconnectFromHost in Answer
    // brings about.
    connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
    connect(Socket, &QTcpSocket::readyRead, this, [this, Socket] {
      // Bytes arriving over several reads are joined in a socket property until the headers are
      // complete.
      QByteArray Request = Socket->property("request").toByteArray() + Socket->readAll();
      if (Request.size() > MaxRequestSize) {
        Socket->abort();
        return;
      }
      Socket->setProperty("request", Request);
      if (Request.contains("\r\n\r\n")) {
        // Dropping this object's connections stops later reads from answering again; the socket's
        // own deleteLater link stays.
        Socket->disconnect(this);
        Answer(Socket, Request);
      }
    });
  }
}

void TFlashServer::Answer(QTcpSocket* Socket, const QByteArray& Request) {
  // The request line must have exactly three parts, as in "GET /TOKEN/ruffle.js HTTP/1.1". Any
  // other method, a path outside the token or an unknown name gets an empty 404.
  const QList<QByteArray> Line = Request.left(Request.indexOf("\r\n")).split(' ');
  const QString Prefix = "/" + Token + "/";
  const QString Target = Line.size() == 3 ? QString::fromLatin1(Line[1]) : QString();
  const bool Known = Line.size() == 3 && Line[0] == "GET" && Target.startsWith(Prefix) &&
                     Entries.contains(Target.mid(Prefix.size()));
  if (!Known) {
    Socket->write(Status(404, "Not Found", "text/plain", 0));
  } else {
    const TEntry& Entry = Entries[Target.mid(Prefix.size())];
    QByteArray Body = Entry.Bytes;
    // A file that cannot be opened is sent as an empty 200 response.
    if (!Entry.File.isEmpty()) {
      QFile File(Entry.File);
      Body = File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }
    Socket->write(Status(200, "OK", Entry.Type, Body.size()));
    Socket->write(Body);
  }
  Socket->disconnectFromHost();
}
