#include "HTTPGet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace {

// Shows name web pictures by plain "host/path" addresses as well as by full URLs; a plain
// address means http.
QUrl AddressOf(const QString& Text) {
  const QString Trimmed = Text.trimmed();
  return QUrl(Trimmed.contains(QLatin1String("://")) ? Trimmed : QLatin1String("http://") + Trimmed,
              QUrl::TolerantMode);
}

QByteArray MediaTypeOf(const QByteArray& ContentType) {
  const qsizetype Semicolon = ContentType.indexOf(';');
  return (Semicolon < 0 ? ContentType : ContentType.left(Semicolon)).trimmed();
}

// The media type becomes the file's name suffix, its first "/" the extension's dot, so the
// picture loader later chooses its decoder by it. Only letters, digits, ".", "-" and "+"
// remain: whatever a server sends, the name cannot climb into another folder.
QString SuffixOf(const QByteArray& MediaType) {
  QString Suffix;
  bool SlashSeen = false;
  for (const char C : MediaType) {
    const bool Kept = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
                      C == '.' || C == '-' || C == '+';
    if (C == '/' && !SlashSeen) {
      SlashSeen = true;
      Suffix += QLatin1Char('.');
    } else if (Kept) {
      Suffix += QLatin1Char(C);
    }
  }
  return Suffix;
}

bool IsRedirect(int Status) { return Status >= 300 && Status <= 399; }

int StatusOf(const QNetworkReply* Reply) {
  return Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

THTTPGet::THTTPGet(QObject* Parent)
    : QObject(Parent), Manager(new QNetworkAccessManager(this)), Watchdog(new QTimer(this)) {
  Watchdog->setSingleShot(true);
  connect(Watchdog, &QTimer::timeout, this, &THTTPGet::Fail);
}

THTTPGet::~THTTPGet() { Release(); }

bool THTTPGet::Busy() const { return Running; }

void THTTPGet::GetFile() {
  if (Running) return;
  Running = true;
  Received = 0;

  const QUrl Address = AddressOf(URL);
  const QString Scheme = Address.scheme();
  if (!Address.isValid() || Address.host().isEmpty() ||
      (Scheme != QLatin1String("http") && Scheme != QLatin1String("https"))) {
    // Reported from the event loop like every other outcome, so a handler never runs
    // inside the caller's GetFile.
    QMetaObject::invokeMethod(this, &THTTPGet::Fail, Qt::QueuedConnection);
    return;
  }

  QNetworkRequest Request(Address);
  Request.setRawHeader("Accept", AcceptTypes.toLatin1());
  Request.setHeader(QNetworkRequest::UserAgentHeader, Agent);
  // A web picture may change between two showings: always ask the server, never a cache.
  Request.setRawHeader("Cache-Control", "no-cache");
  Request.setRawHeader("Pragma", "no-cache");
  Request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);

  Reply = Manager->get(Request);
  connect(Reply, &QNetworkReply::metaDataChanged, this, &THTTPGet::ReplyMetaDataChanged);
  connect(Reply, &QNetworkReply::readyRead, this, &THTTPGet::ReplyReadyRead);
  connect(Reply, &QNetworkReply::finished, this, &THTTPGet::ReplyFinished);
  connect(Reply, &QNetworkReply::redirected, this, [this] { Watchdog->start(TimeoutMs); });
  Watchdog->start(TimeoutMs);
}

void THTTPGet::ReplyMetaDataChanged() {
  Watchdog->start(TimeoutMs);
  if (Output || IsRedirect(StatusOf(Reply))) return;
  if (!AcceptHeaders()) Fail();
}

void THTTPGet::ReplyReadyRead() {
  Watchdog->start(TimeoutMs);
  if (!Output && !AcceptHeaders()) {
    Fail();
    return;
  }
  if (!SaveAvailable()) Fail();
}

void THTTPGet::ReplyFinished() {
  if (Reply->error() != QNetworkReply::NoError || (!Output && !AcceptHeaders()) || !SaveAvailable() ||
      !Output->commit()) {
    Fail();
    return;
  }
  const QString Name = TargetName;
  const qint64 Size = Received;
  Release();
  Running = false;
  emit DoneFile(this, Name, Size);
}

// Decides from the status and headers whether a picture follows, and only then opens the
// output, so a refused answer writes nothing at all.
bool THTTPGet::AcceptHeaders() {
  const int Status = StatusOf(Reply);
  if (Status < 200 || Status > 299) return false;
  const QByteArray MediaType = MediaTypeOf(Reply->rawHeader("Content-Type"));
  if (!MediaType.toUpper().contains("IMAGE/")) return false;
  const QVariant Length = Reply->header(QNetworkRequest::ContentLengthHeader);
  if (Length.isValid() && Length.toLongLong() > MaxSize) return false;

  TargetName = FileName + SuffixOf(MediaType);
  // The body goes to a temporary file beside the target and replaces it only when complete,
  // so a broken transfer never leaves a half picture behind.
  Output = std::make_unique<QSaveFile>(TargetName);
  return Output->open(QIODevice::WriteOnly);
}

// Streams what has arrived to the output; a body without a length is held to MaxSize here.
bool THTTPGet::SaveAvailable() {
  const QByteArray Data = Reply->readAll();
  Received += Data.size();
  return Received <= MaxSize && Output->write(Data) == Data.size();
}

void THTTPGet::Fail() {
  Release();
  Running = false;
  emit Error(this);
}

void THTTPGet::Release() {
  Watchdog->stop();
  if (Reply) {
    // Deleting a reply ends its transfer. abort() would do the same but complains when the
    // server's answer has already set an error on the reply (a 404 seen at its headers).
    Reply->disconnect(this);
    Reply->deleteLater();
    Reply = nullptr;
  }
  // An uncommitted save file discards what it has written.
  Output.reset();
}
