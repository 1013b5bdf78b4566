// The loopback server from which the web engine fetches the SWF player and the movie. The
// engine refuses fetch() on custom URL schemes and the SWF player fetches its WebAssembly
// and the movie, so they go over HTTP, but only to this process: it listens on 127.0.0.1
// at a port the system picks, answers only under a random path token, and serves nothing
// but the player's own files, the page and the current movie. Another local user who finds
// the port still cannot guess the token.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>

class TFlashServer : public QObject {
  Q_OBJECT

 public:
  // Serves the .js and .wasm files of RuffleFolder. False from Listening() when no port
  // could be opened.
  TFlashServer(const QString& RuffleFolder, QObject* Parent = nullptr);

  bool Listening() const { return Server.isListening(); }
  // http://127.0.0.1:PORT/TOKEN/ ; every served address starts with it.
  QString BaseUrl() const;
  void SetPage(const QByteArray& Html);
  // Replaces the movie; returns the address of the new one (a fresh name for every movie,
  // so no cache hands out the previous one).
  QString SetMovie(const QByteArray& Bytes);

 private:
  struct TEntry {
    QString File;       // served from disk when set
    QByteArray Bytes;   // otherwise these
    QByteArray Type;
  };

  void Accept();
  void Answer(class QTcpSocket* Socket, const QByteArray& Request);

  QTcpServer Server;
  QString Token;
  QHash<QString, TEntry> Entries;  // by path below the token
  QString MovieName;
  int MovieSerial = 0;
};
