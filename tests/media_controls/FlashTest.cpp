/*
 * Tests three parts of the Flash support. FlashFrameAt maps played time to a frame and wraps at
 * the frame count, checked against a table. FlashBackendPresent depends on whether the engine's
 * sandbox can run, which the sandbox variable and the user id decide. TFlashServer serves a page,
 * the player's script and wasm files and one movie over loopback HTTP under a random 32-character
 * token. It refuses any other path, method or malformed request, and it drops an oversized request
 * without an answer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdlib>

#include "FlashServer.h"
#include "ShockwaveFlash.h"

namespace {

// Expected frame is the played time times the rate over 1000, cut to a whole number, modulo the
// count: 84 ms at 12/s gives 1.008, so frame 1, while 83 ms gives 0.996, so frame 0; 1500 ms at
// 4/s is 6 frames, 6 mod 4 = 2. A zero count, a zero rate or a negative time give frame 0.
TEST(FlashTimeline, FrameFollowsPlayedTimeAndWrapsAtTheFrameCount) {
  const struct {
    int64_t PlayedMs;
    double FrameRate;
    int FrameCount;
    int Frame;
  } Cases[] = {
      {0, 12, 10, 0},       {83, 12, 10, 0},      {84, 12, 10, 1},    {500, 12, 10, 6},
      {1000, 4, 4, 0},      // a 4-frame movie at 4/s has looped after a second
      {999, 4, 4, 3},       {500, 4, 4, 2},       {1500, 4, 4, 2},    {500, 12, 1, 0},  // one frame never grows
      {10000, 24, 0, 0},    // no frame count read yet
      {500, 0, 10, 0},      // no frame rate
      {-20, 12, 10, 0},     {3'600'000, 30, 7, (3'600'000 * 30 / 1000) % 7},
  };
  // On failure each case prints its time, rate and count, since the table alone does not show
  // which row failed.
  for (const auto& Case : Cases)
    EXPECT_EQ(FlashFrameAt(Case.PlayedMs, Case.FrameRate, Case.FrameCount), Case.Frame)
        << Case.PlayedMs << " ms at " << Case.FrameRate << "/s over " << Case.FrameCount;
}

// The build tree's module and the SWF player installed by scripts/setup are present here;
// the one thing that decides availability is whether the engine's sandbox can run.
TEST(FlashProbe, AvailableWhereTheEngineCanRun) {
  // The variable's first value is kept so that it can be restored at the end for the tests that
  // run later in this process.
  const char* Saved = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
  ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  // With the variable unset the backend must be reported present exactly when the process is not
  // running as root.
  EXPECT_EQ(FlashBackendPresent(), ::geteuid() != 0);
  ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  // Setting the variable to "1" makes the backend available even for root.
  EXPECT_TRUE(FlashBackendPresent());
  if (Saved)
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", Saved, 1);
  else
    ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
}

// Each test gets a fresh temporary folder holding two files the player uses and two it does not,
// each containing "content of " plus its name, so an answer can be matched by its ending.
class FlashServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    for (const char* Name : {"ruffle.js", "core.wasm", "notes.txt", "ruffle.js.map"}) {
      QFile File(Folder.filePath(Name));
      ASSERT_TRUE(File.open(QIODevice::WriteOnly));
      File.write(QByteArray("content of ") + Name);
    }
  }

  // The whole answer to one raw request.
  QByteArray Ask(TFlashServer& Server, const QByteArray& Request) {
    // Ask connects to the port taken from BaseUrl, pumps events in 20 ms slices for at most 5
    // seconds, writes the request once after connecting, and gathers bytes until the server closes
    // the connection.
    QTcpSocket Socket;
    Socket.connectToHost(QHostAddress::LocalHost, QUrl(Server.BaseUrl()).port());
    QByteArray Answer;
    QElapsedTimer Clock;
    Clock.start();
    bool Sent = false;
    while (Clock.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (!Sent && Socket.state() == QAbstractSocket::ConnectedState) {
        Socket.write(Request);
        Sent = true;
      }
      Answer += Socket.readAll();
      if (Sent && Socket.state() == QAbstractSocket::UnconnectedState) break;
    }
    // A last read picks up any bytes that arrived together with the close.
    return Answer + Socket.readAll();
  }

  QByteArray Get(TFlashServer& Server, const QString& Path) {
    return Ask(Server, "GET " + Path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  }

  // Members are built in declaration order, so Argc and Argv exist before App takes them by
  // reference, and App is destroyed only after Folder.
  int Argc = 1;
  char ProgramName[16] = "flash_test";
  char* Argv[1] = {ProgramName};
  QCoreApplication App{Argc, Argv};
  QTemporaryDir Folder;
};

TEST_F(FlashServerTest, ServesThePlayerPageAndMovieOnlyUnderItsTokenOnLoopback) {
  TFlashServer Server(Folder.path());
  ASSERT_TRUE(Server.Listening());
  const QUrl Base(Server.BaseUrl());
  EXPECT_EQ(Base.host(), "127.0.0.1");
  // The base path is "/<token>/", so section 1 of it is the token.
  const QString Token = Base.path().section('/', 1, 1);
  EXPECT_EQ(Token.size(), 32);
  // A full URL splits on '/' into "http:", "", host and port, then the token, so section 3 is the
  // second server's token.
  EXPECT_NE(TFlashServer(Folder.path()).BaseUrl().section('/', 3, 3), Token) << "tokens must not repeat";

  Server.SetPage("<html>page</html>");
  const QString Movie = Server.SetMovie("FWS movie bytes");
  const QString Prefix = Base.path();
  const QByteArray Js = Get(Server, Prefix + "ruffle.js");
  EXPECT_TRUE(Js.startsWith("HTTP/1.1 200")) << Js.toStdString();
  EXPECT_TRUE(Js.contains("Content-Type: text/javascript"));
  EXPECT_TRUE(Js.endsWith("content of ruffle.js"));
  // The content type follows the extension: wasm for core.wasm, JavaScript for ruffle.js.
  EXPECT_TRUE(Get(Server, Prefix + "core.wasm").contains("Content-Type: application/wasm"));
  EXPECT_TRUE(Get(Server, Prefix + "index.html").endsWith("<html>page</html>"));
  // SetMovie returns the movie's full URL; only its path is requested.
  EXPECT_TRUE(Get(Server, QUrl(Movie).path()).endsWith("FWS movie bytes"));

  // Every case must be answered with 404: a wrong token, a file outside the allowed names, a way
  // out of the folder, or no file at all.
  const struct {
    const char* Why;
    QString Path;
  } Refused[] = {
      {"no token", "/ruffle.js"},
      {"another token", "/0123456789abcdef0123456789abcdef/ruffle.js"},
      {"a file the player does not use", Prefix + "notes.txt"},
      {"a source map", Prefix + "ruffle.js.map"},
      {"a way out of the folder", Prefix + "../" + QDir(Folder.path()).dirName() + "/ruffle.js"},
      {"an absolute path", Prefix + Folder.filePath("ruffle.js")},
      {"the folder itself", Prefix},
  };
  for (const auto& Case : Refused)
    EXPECT_TRUE(Get(Server, Case.Path).startsWith("HTTP/1.1 404")) << Case.Why;
  // Even the valid movie path is refused for a method other than GET.
  EXPECT_TRUE(Ask(Server, "POST " + QUrl(Movie).path().toLatin1() + " HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404"));
  // A request line with no path is refused too.
  EXPECT_TRUE(Ask(Server, "GET\r\n\r\n").startsWith("HTTP/1.1 404"));
}

TEST_F(FlashServerTest, ANewMovieReplacesTheOldUnderAFreshName) {
  TFlashServer Server(Folder.path());
  const QString First = QUrl(Server.SetMovie("first")).path();
  const QString Second = QUrl(Server.SetMovie("second")).path();
  EXPECT_NE(First, Second);
  // Once the second movie is set, the first movie's URL no longer serves anything.
  EXPECT_TRUE(Get(Server, First).startsWith("HTTP/1.1 404"));
  EXPECT_TRUE(Get(Server, Second).endsWith("second"));
}

TEST_F(FlashServerTest, AnOversizedRequestIsDropped) {
  TFlashServer Server(Folder.path());
  // A 64 KiB request line with no end gets no answer at all, so Ask comes back empty.
  EXPECT_TRUE(Ask(Server, "GET /" + QByteArray(64 * 1024, 'a')).isEmpty());
}

}  // namespace
