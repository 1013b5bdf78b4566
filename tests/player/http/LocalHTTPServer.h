#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// One request as it reached the server; header names are lower-cased.
struct TRecordedRequest {
  QByteArray Method;
  QByteArray Path;
  QHash<QByteArray, QByteArray> Headers;
};

// A small HTTP responder on 127.0.0.1 that answers each path with canned bytes, so tests can
// send exactly the answers a real server might: odd headers, short or endless bodies, silence.
class TLocalHTTPServer {
 public:
  TLocalHTTPServer();

  quint16 Port() const { return Listener.serverPort(); }
  QString Address(const QString& Path) const;

  // Answers Path with Bytes as they are; with KeepOpen the connection then stays silent
  // instead of being closed. Unknown paths get a 404.
  void Serve(const QByteArray& Path, const QByteArray& Bytes, bool KeepOpen = false);

  // Answers Path with Pieces sent IntervalMs apart, then closes the connection.
  void ServeTrickle(const QByteArray& Path, const QList<QByteArray>& Pieces, int IntervalMs);

  // A complete answer: status line, Content-Type, Content-Length (unless WithLength is
  // false) and Connection: close, then the body.
  static QByteArray Answer(const QByteArray& Status, const QByteArray& ContentType,
                           const QByteArray& Body, bool WithLength = true);

  QList<TRecordedRequest> Requests;

 private:
  struct TCanned {
    QList<QByteArray> Pieces;
    bool KeepOpen = false;
    int IntervalMs = 0;
  };

  void Accept();
  void Read(QTcpSocket* Socket);
  void Send(QTcpSocket* Socket, const TCanned& Answer, qsizetype Piece);

  QHash<QByteArray, TCanned> Canned;
  QHash<QTcpSocket*, QByteArray> Pending;
  // Last, so its sockets close (and report it) while the tables above still exist.
  QTcpServer Listener;
};
