/*
 * Implements the canned responder. The constructor listens on a free loopback port, and Accept
 * wires each new socket to Read. Read buffers bytes per socket in Pending until a blank line ends
 * the headers, records the request and hands the matching canned answer to Send. Send writes one
 * piece per timer tick and then closes the connection or leaves it open.
 */
#include "LocalHTTPServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

TLocalHTTPServer::TLocalHTTPServer() {
  QObject::connect(&Listener, &QTcpServer::newConnection, [this] { Accept(); });
  // Port 0 lets the system pick a free port; serverPort reads it back and is 0 if listening
  // failed.
  Listener.listen(QHostAddress::LocalHost, 0);
}

QString TLocalHTTPServer::Address(const QString& Path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(Path);
}

void TLocalHTTPServer::Serve(const QByteArray& Path, const QByteArray& Bytes, bool KeepOpen) {
  // A second Serve for the same path replaces the first, as QHash::insert overwrites.
  Canned.insert(Path, TCanned{{Bytes}, KeepOpen, 0});
}

void TLocalHTTPServer::ServeTrickle(const QByteArray& Path, const QList<QByteArray>& Pieces, int IntervalMs) {
  Canned.insert(Path, TCanned{Pieces, false, IntervalMs});
}

QByteArray TLocalHTTPServer::Answer(const QByteArray& Status, const QByteArray& ContentType,
                                    const QByteArray& Body, bool WithLength) {
  QByteArray Bytes = "HTTP/1.1 " + Status + "\r\nContent-Type: " + ContentType + "\r\n";
  if (WithLength) Bytes += "Content-Length: " + QByteArray::number(Body.size()) + "\r\n";
  // With no Content-Length, the closing connection is what ends the body.
  return Bytes + "Connection: close\r\n\r\n" + Body;
}

void TLocalHTTPServer::Accept() {
  while (QTcpSocket* Socket = Listener.nextPendingConnection()) {
    QObject::connect(Socket, &QTcpSocket::readyRead, [this, Socket] { Read(Socket); });
    // Dropping Pending on disconnect discards a half-read request; the socket itself stays a child
    // of the listener.
    QObject::connect(Socket, &QTcpSocket::disconnected, [this, Socket] { Pending.remove(Socket); });
  }
}

void TLocalHTTPServer::Read(QTcpSocket* Socket) {
  // operator[] creates an empty buffer the first time a socket is seen.
  QByteArray& Buffer = Pending[Socket];
  Buffer += Socket->readAll();
  if (Buffer.isEmpty()) return;
  // Anything that does not open like a request line (a TLS hello, say) gets a plain-text
  // refusal, which a TLS client sees as a broken handshake at once.
  if (Buffer[0] < 'A' || Buffer[0] > 'Z') {
    Pending.remove(Socket);
    Socket->write("HTTP/1.0 400 Bad Request\r\n\r\n");
    Socket->disconnectFromHost();
    return;
  }
  const qsizetype End = Buffer.indexOf("\r\n\r\n");
  // The headers are not complete yet; the buffer stays in Pending until more bytes arrive.
  if (End < 0) return;

  // Splitting at '\n' leaves a '\r' on each line, which the trims below remove.
  const QList<QByteArray> Lines = Buffer.left(End).split('\n');
  Pending.remove(Socket);
  const QList<QByteArray> RequestLine = Lines.first().trimmed().split(' ');
  TRecordedRequest Request;
  Request.Method = RequestLine.value(0);
  Request.Path = RequestLine.value(1);
  for (qsizetype I = 1; I < Lines.size(); ++I) {
    const qsizetype Colon = Lines[I].indexOf(':');
    // Lines without a colon, or starting with one, are skipped; names are lower-cased so tests can
    // look them up in one case.
    if (Colon > 0)
      Request.Headers.insert(Lines[I].left(Colon).trimmed().toLower(), Lines[I].mid(Colon + 1).trimmed());
  }
  Requests.append(Request);

  // The lookup uses the path exactly as sent, query string included.
  const auto Found = Canned.constFind(Request.Path);
  if (Found == Canned.constEnd()) {
    Socket->write(Answer("404 Not Found", "text/plain", "not here"));
    Socket->disconnectFromHost();
    return;
  }
  Send(Socket, *Found, 0);
}

void TLocalHTTPServer::Send(QTcpSocket* Socket, const TCanned& Answer, qsizetype Piece) {
  if (Piece < Answer.Pieces.size()) {
    Socket->write(Answer.Pieces[Piece]);
    if (Piece + 1 < Answer.Pieces.size()) {
      // The answer is captured by value, so changes to Canned cannot affect it. With the socket as
      // context object, the pending timer is dropped if the socket is destroyed first.
      QTimer::singleShot(Answer.IntervalMs, Socket, [this, Socket, Answer, Piece] { Send(Socket, Answer, Piece + 1); });
      return;
    }
  }
  // Reached after the last piece has been written, or at once when there are no pieces; KeepOpen
  // leaves the socket open and silent.
  if (!Answer.KeepOpen) Socket->disconnectFromHost();
}
