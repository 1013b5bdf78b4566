/*
 * Exercises the HTTP picture downloader against a local responder that sends hand-made answers.
 * The fixture gives each test a fresh downloader whose FileName prefix lies in a temporary folder.
 * It records every DoneFile or Error outcome as a TEvent, together with whether the downloader
 * still claimed to be busy inside the handler, and lets an optional OnEvent hook react to each
 * outcome. Each test starts a download with GetFile and spins the event loop through WaitFor until
 * enough outcomes arrive. It then checks the events, the requests the server recorded and the
 * files left in the folder.
 */
#include "HTTPGet.h"
#include "LocalHTTPServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Owns the one QCoreApplication that the sockets and timers of every test need; gtest calls SetUp
// before the first test and TearDown after the last.
class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The component honours the system's proxy settings; the tests talk to 127.0.0.1 directly.
    for (const char* Variable : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      qunsetenv(Variable);
    // The application is created after the proxy variables are cleared, so the downloader never
    // sees them.
    App = std::make_unique<QCoreApplication>(Argc, Argv);
  }
  void TearDown() override { App.reset(); }

 private:
  // QCoreApplication keeps the argc and argv it is given for its whole life, so they are members
  // rather than locals; Program is a writable buffer because argv entries are char pointers.
  int Argc = 1;
  char Program[16] = "HTTPGetTest";
  char* Argv[2] = {Program, nullptr};
  std::unique_ptr<QCoreApplication> App;
};

[[maybe_unused]] const auto* const Environment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// Every byte value, so a text-mode or truncating write shows.
QByteArray PictureBytes(int Size) {
  QByteArray Bytes(Size, '\0');
  for (int I = 0; I < Size; ++I) Bytes[I] = static_cast<char>((I * 7 + I / 256) & 0xFF);
  return Bytes;
}

QByteArray Chunked(const QByteArray& ContentType, const QByteArray& Body, bool Finish) {
  QByteArray Bytes = "HTTP/1.1 200 OK\r\nContent-Type: " + ContentType +
                     "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                     QByteArray::number(Body.size(), 16) + "\r\n" + Body + "\r\n";
  return Finish ? Bytes + "0\r\n\r\n" : Bytes;
}

// FileName and FileSize are filled only for DoneFile; an Error event keeps the empty name and -1.
struct TEvent {
  bool Done = false;
  THTTPGet* Sender = nullptr;
  QString FileName;
  qint64 FileSize = -1;
  bool BusyInHandler = true;
};

class HTTPGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    // A port of 0 means the local responder could not listen.
    ASSERT_NE(Server.Port(), 0);
    // The downloader writes to this prefix plus a name taken from the content type, so every file
    // it makes lands in Folder, where FolderEntries sees it.
    Prefix = Folder.path() + "/Temp";
    Getter = std::make_unique<THTTPGet>();
    Getter->FileName = Prefix;
    QObject::connect(Getter.get(), &THTTPGet::DoneFile, [this](THTTPGet* Sender, const QString& Name, qint64 Size) {
      // Busy is read inside the handler, so tests can insist that the downloader is already idle
      // when it reports.
      Events.append(TEvent{true, Sender, Name, Size, Sender->Busy()});
      // OnEvent runs after the append, so Events.size() already counts the outcome being handled.
      if (OnEvent) OnEvent();
    });
    QObject::connect(Getter.get(), &THTTPGet::Error, [this](THTTPGet* Sender) {
      Events.append(TEvent{false, Sender, {}, -1, Sender->Busy()});
      if (OnEvent) OnEvent();
    });
  }

  // Runs the event loop until Count outcomes have arrived (or WaitMs passed), then a little
  // longer so that a duplicate outcome would be seen too.
  void WaitFor(int Count, int WaitMs = 5000) {
    QEventLoop Loop;
    QTimer Deadline;
    Deadline.setSingleShot(true);
    QObject::connect(&Deadline, &QTimer::timeout, &Loop, &QEventLoop::quit);
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, [&] {
      // Checks the count every 5 ms, so the loop ends within one poll of the outcome that reaches
      // Count.
      if (Events.size() >= Count) Loop.quit();
    });
    Deadline.start(WaitMs);
    Poll.start(5);
    Loop.exec();
    // The settle period runs even after a timeout, so each WaitFor takes at least 100 ms.
    QEventLoop Settle;
    QTimer::singleShot(100, &Settle, &QEventLoop::quit);
    Settle.exec();
  }

  QStringList FolderEntries() const {
    // Hidden entries are listed too, so a leftover dot-file fails the empty-folder checks.
    return QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  static QByteArray ReadAll(const QString& Name) {
    QFile File(Name);
    // A missing or unreadable file yields an empty array, which never equals the non-empty bodies
    // it is compared with.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }

  QTemporaryDir Folder;
  QString Prefix;
  TLocalHTTPServer Server;
  std::unique_ptr<THTTPGet> Getter;
  QList<TEvent> Events;
  std::function<void()> OnEvent;
};

TEST_F(HTTPGetTest, SavesPictureUnderPrefixPlusSanitisedContentType) {
  struct TCase {
    QByteArray ContentType;
    QString Suffix;
    bool Chunks;
  };
  // Each case expects the first slash to become a dot, the parameters after ';' to be dropped and
  // the case kept, and further slashes, backslashes and spaces to be removed. For example,
  // "image/x-../../evil" becomes "image.x-....evil", which holds no path separator.
  const TCase Cases[] = {
      {"image/jpeg", "image.jpeg", false},
      {"IMAGE/PNG", "IMAGE.PNG", false},
      {"image/svg+xml; charset=utf-8", "image.svg+xml", false},
      {"image/x-../../evil;charset=x", "image.x-....evil", false},
      {"image/x\\..\\a b/c", "image.x..abc", false},
      {"image/gif", "image.gif", true},
  };
  // No case sets MaxSize, so the default must admit 70000 bytes.
  const QByteArray Body = PictureBytes(70000);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.ContentType.toStdString());
    Events.clear();
    // Emptying the folder before each case lets the last check demand that only the new file
    // exists.
    for (const QString& Entry : FolderEntries()) QFile::remove(Folder.filePath(Entry));
    Server.Serve("/pic", Case.Chunks ? Chunked(Case.ContentType, Body, true)
                                     : TLocalHTTPServer::Answer("200 OK", Case.ContentType, Body));
    Getter->URL = Server.Address("/pic");
    Getter->GetFile();
    WaitFor(1);

    ASSERT_EQ(Events.size(), 1);
    const TEvent& Event = Events.first();
    EXPECT_TRUE(Event.Done);
    EXPECT_EQ(Event.Sender, Getter.get());
    EXPECT_FALSE(Event.BusyInHandler);
    EXPECT_EQ(Event.FileName, Prefix + Case.Suffix);
    EXPECT_EQ(Event.FileSize, Body.size());
    EXPECT_EQ(ReadAll(Event.FileName), Body);
    EXPECT_EQ(FolderEntries(), QStringList{"Temp" + Case.Suffix});
  }
}

TEST_F(HTTPGetTest, RequestAsksForAcceptTypesWithAgentAndBypassesCaches) {
  struct TCase {
    QString AcceptTypes;
    QString Agent;
  };
  const TCase Cases[] = {{"*/*", "UtilMind HTTPGet"}, {"image/*", "Another Agent 2.0"}};
  // The first case doubles as the defaults: they are checked before anything is assigned.
  EXPECT_EQ(Getter->AcceptTypes, Cases[0].AcceptTypes);
  EXPECT_EQ(Getter->Agent, Cases[0].Agent);
  Server.Serve("/a.jpg", TLocalHTTPServer::Answer("200 OK", "image/jpeg", "xyz"));
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Agent.toStdString());
    Server.Requests.clear();
    Events.clear();
    Getter->AcceptTypes = Case.AcceptTypes;
    Getter->Agent = Case.Agent;
    Getter->URL = Server.Address("/a.jpg");
    Getter->GetFile();
    WaitFor(1);

    ASSERT_EQ(Server.Requests.size(), 1);
    const TRecordedRequest& Request = Server.Requests.first();
    EXPECT_EQ(Request.Method, "GET");
    EXPECT_EQ(Request.Path, "/a.jpg");
    EXPECT_EQ(Request.Headers.value("accept"), Case.AcceptTypes.toLatin1());
    EXPECT_EQ(Request.Headers.value("user-agent"), Case.Agent.toLatin1());
    EXPECT_EQ(Request.Headers.value("cache-control"), "no-cache");
    EXPECT_EQ(Request.Headers.value("pragma"), "no-cache");
    ASSERT_EQ(Events.size(), 1);
    EXPECT_TRUE(Events.first().Done);
  }
}

TEST_F(HTTPGetTest, FailedAnswersRaiseErrorAndLeaveNoFile) {
  struct TCase {
    const char* What;
    QByteArray Bytes;
    bool KeepOpen;
    qint64 MaxSize;
    int TimeoutMs;
  };
  const QByteArray Big = PictureBytes(2000);
  // With MaxSize 1000, every case must end in exactly one Error, no file and an idle downloader.
  // TimeoutMs 500 is used only where the server falls silent with the connection open, so only the
  // timeout can end those. Elsewhere 30000 leaves the answer's content to decide.
  const TCase Cases[] = {
      {"not a picture", TLocalHTTPServer::Answer("200 OK", "text/html", "<html></html>"), false, 1000, 30000},
      {"picture type only in a parameter", TLocalHTTPServer::Answer("200 OK", "text/html; x=image/png", "<p>"), false,
       1000, 30000},
      {"missing type", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc", false, 1000, 30000},
      {"not found", TLocalHTTPServer::Answer("404 Not Found", "image/jpeg", "abc"), false, 1000, 30000},
      {"server error", TLocalHTTPServer::Answer("500 Internal Server Error", "image/png", "abc"), false, 1000, 30000},
      {"no answer", "", true, 1000, 500},
      {"stalled body", "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 100\r\n\r\n0123456789", true,
       1000, 500},
      {"body cut short", "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 100\r\n"
                         "Connection: close\r\n\r\n0123456789", false, 1000, 30000},
      {"declared length too large", TLocalHTTPServer::Answer("200 OK", "image/jpeg", Big), false, 1000, 30000},
      // Only the declared length can end this one within the wait: no body follows.
      {"declared length too large, body not yet sent",
       "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 2000\r\n\r\n", true, 1000, 30000},
      {"undeclared length too large", TLocalHTTPServer::Answer("200 OK", "image/jpeg", Big, false), false, 1000, 30000},
      {"chunked body too large", Chunked("image/jpeg", Big, true), false, 1000, 30000},
      // The connection stays open and the timeout is far away: only the running size check
      // can end this one within the wait.
      {"chunked body too large, still sending", Chunked("image/jpeg", Big, false), true, 1000, 30000},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Events.clear();
    Server.Serve("/case", Case.Bytes, Case.KeepOpen);
    Getter->MaxSize = Case.MaxSize;
    Getter->TimeoutMs = Case.TimeoutMs;
    Getter->URL = Server.Address("/case");
    Getter->GetFile();
    WaitFor(1, 5000);

    ASSERT_EQ(Events.size(), 1);
    EXPECT_FALSE(Events.first().Done);
    EXPECT_EQ(Events.first().Sender, Getter.get());
    EXPECT_FALSE(Events.first().BusyInHandler);
    EXPECT_FALSE(Getter->Busy());
    EXPECT_EQ(FolderEntries(), QStringList());
  }
}

TEST_F(HTTPGetTest, UnusableAddressesRaiseError) {
  // Listening on port 0 and then closing yields a loopback port that was just free and now refuses
  // connections.
  QTcpServer Closed;
  ASSERT_TRUE(Closed.listen(QHostAddress::LocalHost, 0));
  const quint16 ClosedPort = Closed.serverPort();
  Closed.close();
  Server.Serve("/a.jpg", TLocalHTTPServer::Answer("200 OK", "image/jpeg", "abc"));
  const QString Port = QString::number(Server.Port());
  // The empty address and one without a host must fail the same way as the others, through the
  // event loop.
  const QString Cases[] = {
      QStringLiteral("http://127.0.0.1:%1/a.jpg").arg(ClosedPort),
      "ftp://127.0.0.1:" + Port + "/a.jpg",
      "file:///etc/hostname",
      // TLS against the plain server: the handshake breaks.
      "https://127.0.0.1:" + Port + "/a.jpg",
      "",
      "http://",
  };
  Getter->TimeoutMs = 3000;
  for (const QString& Address : Cases) {
    SCOPED_TRACE(Address.toStdString());
    Events.clear();
    Getter->URL = Address;
    Getter->GetFile();
    // Even an address that cannot work leaves the downloader busy when GetFile returns.
    EXPECT_TRUE(Getter->Busy());
    EXPECT_TRUE(Events.isEmpty()) << "outcomes come from the event loop, not from inside GetFile";
    WaitFor(1, 5000);

    ASSERT_EQ(Events.size(), 1);
    EXPECT_FALSE(Events.first().Done);
    EXPECT_FALSE(Events.first().BusyInHandler);
    EXPECT_EQ(FolderEntries(), QStringList());
  }
  // No address may lead to a GET; the https case sends bytes that the responder refuses before
  // recording anything.
  for (const TRecordedRequest& Request : Server.Requests) EXPECT_NE(Request.Method, "GET");
}

TEST_F(HTTPGetTest, AddressWithoutSchemeMeansHttp) {
  Server.Serve("/a.jpg", TLocalHTTPServer::Answer("200 OK", "image/jpeg", "abc"));
  // Host, port and path only, with no scheme in front.
  Getter->URL = QStringLiteral("127.0.0.1:%1/a.jpg").arg(Server.Port());
  Getter->GetFile();
  WaitFor(1);
  ASSERT_EQ(Events.size(), 1);
  EXPECT_TRUE(Events.first().Done);
  EXPECT_EQ(ReadAll(Prefix + "image.jpeg"), "abc");
}

TEST_F(HTTPGetTest, TimeoutCountsFromTheLastDataNotFromTheStart) {
  const QByteArray Body = PictureBytes(60);
  QList<QByteArray> Pieces{"HTTP/1.1 200 OK\r\nContent-Type: image/bmp\r\nContent-Length: 60\r\n\r\n"};
  for (int I = 0; I < 6; ++I) Pieces.append(Body.mid(I * 10, 10));
  // Seven pieces 150 ms apart: 900 ms in all, never 600 ms without data.
  Server.ServeTrickle("/trickle", Pieces, 150);
  // 600 ms is less than the 900 ms the whole answer takes, so success shows the timer restarts
  // with each piece.
  Getter->TimeoutMs = 600;
  Getter->URL = Server.Address("/trickle");
  Getter->GetFile();
  WaitFor(1);

  ASSERT_EQ(Events.size(), 1);
  EXPECT_TRUE(Events.first().Done);
  EXPECT_EQ(ReadAll(Prefix + "image.bmp"), Body);
}

TEST_F(HTTPGetTest, FollowsRedirects) {
  const QByteArray Body = PictureBytes(5000);
  // The redirect carries its own text/html body; were it taken as the outcome, it would raise
  // Error like any non-picture answer.
  Server.Serve("/old", "HTTP/1.1 302 Found\r\nLocation: " + Server.Address("/new.png").toLatin1() +
                           "\r\nContent-Type: text/html\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved");
  Server.Serve("/new.png", TLocalHTTPServer::Answer("200 OK", "image/png", Body));
  Getter->URL = Server.Address("/old");
  Getter->GetFile();
  WaitFor(1);

  ASSERT_EQ(Events.size(), 1);
  EXPECT_TRUE(Events.first().Done);
  EXPECT_EQ(Events.first().FileName, Prefix + "image.png");
  EXPECT_EQ(ReadAll(Prefix + "image.png"), Body);
  // One request for the old path, then one for the Location target.
  ASSERT_EQ(Server.Requests.size(), 2);
  EXPECT_EQ(Server.Requests[1].Path, "/new.png");
}

TEST_F(HTTPGetTest, StartWhileBusyIsIgnored) {
  Server.Serve("/a.jpg", TLocalHTTPServer::Answer("200 OK", "image/jpeg", "first"));
  Server.Serve("/b.png", TLocalHTTPServer::Answer("200 OK", "image/png", "second"));
  Getter->URL = Server.Address("/a.jpg");
  Getter->GetFile();
  EXPECT_TRUE(Getter->Busy());
  Getter->URL = Server.Address("/b.png");
  Getter->GetFile();
  // Asks for two outcomes, but only one may come, so this wait ends by its 1500 ms deadline.
  WaitFor(2, 1500);

  ASSERT_EQ(Events.size(), 1);
  EXPECT_TRUE(Events.first().Done);
  EXPECT_EQ(Events.first().FileName, Prefix + "image.jpeg");
  // 5 is the length of "first", so the file came from the first address.
  EXPECT_EQ(Events.first().FileSize, 5);
  ASSERT_EQ(Server.Requests.size(), 1);
  EXPECT_EQ(Server.Requests.first().Path, "/a.jpg");
  EXPECT_FALSE(Getter->Busy());
}

TEST_F(HTTPGetTest, HandlersMayStartTheNextDownload) {
  Server.Serve("/a.jpg", TLocalHTTPServer::Answer("200 OK", "image/jpeg", "one"));
  Server.Serve("/b.gif", TLocalHTTPServer::Answer("200 OK", "image/gif", "two!"));
  const QString Chain[] = {Server.Address("/a.jpg"), Server.Address("/b.gif")};
  // Each handler starts the next address. The 404 for /missing.jpg leads to /a.jpg, and that
  // outcome leads to /b.gif. The third outcome starts nothing, because Events then holds 3.
  OnEvent = [&] {
    if (Events.size() <= 2) {
      Getter->URL = Chain[Events.size() - 1];
      Getter->GetFile();
    }
  };
  Getter->URL = Server.Address("/missing.jpg");
  Getter->GetFile();
  WaitFor(3);

  ASSERT_EQ(Events.size(), 3);
  EXPECT_FALSE(Events[0].Done);
  EXPECT_TRUE(Events[1].Done);
  EXPECT_EQ(Events[1].FileName, Prefix + "image.jpeg");
  EXPECT_TRUE(Events[2].Done);
  EXPECT_EQ(Events[2].FileName, Prefix + "image.gif");
  EXPECT_EQ(ReadAll(Prefix + "image.gif"), "two!");
}

TEST_F(HTTPGetTest, DestroyedWhileDownloadingLeavesNoFile) {
  Server.Serve("/slow.jpg", "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 100\r\n\r\n0123456789",
               true);
  Getter->URL = Server.Address("/slow.jpg");
  Getter->GetFile();
  // Nothing can end the transfer within 300 ms: the server sends 10 of 100 declared bytes and
  // stays open, and the default timeout is expected to be longer.
  WaitFor(1, 300);
  ASSERT_EQ(Server.Requests.size(), 1);
  EXPECT_TRUE(Events.isEmpty());
  EXPECT_TRUE(Getter->Busy());
  EXPECT_EQ(FolderEntries(), QStringList()) << "the target appears only when complete";
  // Destroying the downloader mid-transfer must raise no outcome afterwards and still leave the
  // folder empty.
  Getter.reset();
  WaitFor(1, 200);
  EXPECT_TRUE(Events.isEmpty());
  EXPECT_EQ(FolderEntries(), QStringList());
}

}  // namespace
