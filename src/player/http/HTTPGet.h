#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

// Fetches one web picture into a file whose name is FileName followed by the response's
// content type, and reports the outcome on the owning thread. At most one download runs.
class THTTPGet : public QObject {
  Q_OBJECT

 public:
  explicit THTTPGet(QObject* Parent = nullptr);
  ~THTTPGet() override;

  QString FileName;  // target prefix: the temp folder path without trailing separator
  QString URL;
  QString AcceptTypes = "*/*";
  QString Agent = "UtilMind HTTPGet";
  int TimeoutMs = 30000;              // no answer or a stalled body for this long -> failure
  qint64 MaxSize = 64 * 1024 * 1024;  // a larger body -> failure

  bool Busy() const;
  void GetFile();

 signals:
  void DoneFile(THTTPGet* Sender, const QString& FileName, qint64 FileSize);
  void Error(THTTPGet* Sender);

 private:
  void ReplyMetaDataChanged();
  void ReplyReadyRead();
  void ReplyFinished();
  bool AcceptHeaders();
  bool SaveAvailable();
  void Fail();
  void Release();

  QNetworkAccessManager* Manager;
  QTimer* Watchdog;
  QNetworkReply* Reply = nullptr;
  std::unique_ptr<QSaveFile> Output;
  QString TargetName;
  qint64 Received = 0;
  bool Running = false;
};
