// The web engine side of the Flash control: a locked-down view running the SWF player,
// fed over the loopback server. Everything of Qt WebEngine lives in this module.
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cstdlib>

#include "FlashEngine.h"
#include "FlashPage.h"
#include "FlashServer.h"

namespace {

// Movies are small; a larger file is not one the player should hold in memory.
constexpr qint64 MaxMovieSize = 128 * 1024 * 1024;
constexpr int StatusPollMs = 40;
constexpr int DownloadTimeoutMs = 30000;

// One renderer is all a single movie needs, and a separate GPU process only costs memory,
// most of all where there is no GPU and it renders in software anyway. The engine's own
// diagnostics (its start-up report, WebGL refusals while the SWF player picks a renderer)
// are not this program's to print. Set before the engine starts, after whatever the user
// asked for.
void PrepareEngine() {
  const QByteArray Own = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--renderer-process-limit=1 --in-process-gpu --log-level=3 " + Own);
  QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
}

// Only the loopback server's own addresses load; a movie's getURL, a script or a link can
// reach nothing else.
class TRequestGuard : public QWebEngineUrlRequestInterceptor {
 public:
  explicit TRequestGuard(QString Allowed, QObject* Parent) : QWebEngineUrlRequestInterceptor(Parent), Base(std::move(Allowed)) {}
  void interceptRequest(QWebEngineUrlRequestInfo& Info) override {
    if (!Info.requestUrl().toString().startsWith(Base)) Info.block(true);
  }

 private:
  QString Base;
};

class TFlashPage : public QWebEnginePage {
 public:
  TFlashPage(QWebEngineProfile* Profile, QUrl Address, QObject* Parent)
      : QWebEnginePage(Profile, Parent), Home(std::move(Address)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& Url, NavigationType, bool IsMainFrame) override {
    return IsMainFrame && Url == Home;
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

 private:
  QUrl Home;
};

class TWebFlashEngine : public TFlashEngine {
 public:
  TWebFlashEngine(QWidget* Parent, const QString& RuffleFolder, int BackgroundColor)
      : Server(RuffleFolder), Container(new QWidget(Parent)) {
    Server.SetPage(FlashPageHtml(Server.BaseUrl(), BackgroundColor));
    // An off-the-record profile: nothing of a movie is written to disk.
    Profile = new QWebEngineProfile(Container);
    Profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    Profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    Profile->setUrlRequestInterceptor(new TRequestGuard(Server.BaseUrl(), Profile));
    WebView = new QWebEngineView(Container);
    WebView->setContextMenuPolicy(Qt::NoContextMenu);
    Page = new TFlashPage(Profile, QUrl(Server.BaseUrl() + "index.html"), WebView);
    QWebEngineSettings* Settings = Page->settings();
    Settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    Settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    Settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    Settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    Settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    Settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    Settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    Settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    Settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    Settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
    Page->setBackgroundColor(QColor(BackgroundColor & 0xFF, (BackgroundColor >> 8) & 0xFF, (BackgroundColor >> 16) & 0xFF));
    WebView->setPage(Page);
    auto* Layout = new QVBoxLayout(Container);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(WebView);
    Container->setFocusProxy(WebView);
    QObject::connect(Page, &QWebEnginePage::loadFinished, Container, [this](bool Ok) {
      PageReady = Ok;
      if (Ok && !PendingUrl.isEmpty()) StartInPage();
    });
    Poll.setInterval(StatusPollMs);
    QObject::connect(&Poll, &QTimer::timeout, Container, [this] { AskStatus(); });
    Page->load(QUrl(Server.BaseUrl() + "index.html"));
  }

  ~TWebFlashEngine() override {
    if (Download) Download->abort();
    delete Container;
  }

  QWidget* View() override { return Container; }

  void Load(const QString& Movie) override {
    ++LoadNumber;
    Poll.stop();
    PendingUrl.clear();
    if (Download) Download->abort();
    const QUrl Address(Movie);
    const QString Scheme = Address.scheme().toLower();
    if (Scheme == "http" || Scheme == "https") {
      FetchFromWeb(Address);
      return;
    }
    QFile File(Movie);
    if (!Movie.isEmpty() && File.open(QIODevice::ReadOnly) && File.size() <= MaxMovieSize)
      Serve(File.readAll());
    else
      Serve(QByteArray());
  }

  void Play() override {
    WantPlaying = true;
    Page->runJavaScript("FlashPlay()");
  }
  void Pause() override {
    WantPlaying = false;
    Page->runJavaScript("FlashPause()");
  }
  void SetPointerVisible(bool Visible) override {
    PointerVisible = Visible;
    Page->runJavaScript(QString("FlashPointer(%1)").arg(Visible ? "true" : "false"));
  }

 private:
  void FetchFromWeb(const QUrl& Address) {
    if (!Network) {
      Network = new QNetworkAccessManager(Container);
      Network->setTransferTimeout(DownloadTimeoutMs);
    }
    QNetworkRequest Request(Address);
    Request.setMaximumRedirectsAllowed(5);
    Download = Network->get(Request);
    const int Number = LoadNumber;
    QNetworkReply* Reply = Download;
    QObject::connect(Reply, &QNetworkReply::downloadProgress, Reply, [Reply](qint64 Received, qint64) {
      if (Received > MaxMovieSize) Reply->abort();
    });
    QObject::connect(Reply, &QNetworkReply::finished, Container, [this, Reply, Number] {
      Reply->deleteLater();
      const QString Scheme = Reply->url().scheme().toLower();
      // A redirect may not lead away from the web to a local file or another scheme.
      const bool Web = Scheme == "http" || Scheme == "https";
      if (Number == LoadNumber) Serve(Reply->error() == QNetworkReply::NoError && Web ? Reply->readAll() : QByteArray());
    });
  }

  void Serve(const QByteArray& Bytes) {
    PendingUrl = Server.SetMovie(Bytes);
    if (PageReady) StartInPage();
  }

  void StartInPage() {
    Page->runJavaScript(QString("FlashLoad(%1, \"%2\"); FlashPointer(%3)")
                            .arg(LoadNumber)
                            .arg(PendingUrl)
                            .arg(PointerVisible ? "true" : "false"));
    PendingUrl.clear();
    Poll.start();
  }

  void AskStatus() {
    const int Number = LoadNumber;
    Page->runJavaScript("FlashStatus()", [this, Number](const QVariant& Result) {
      const QVariantList Status = Result.toList();
      if (Number != LoadNumber || Status.size() != 4 || Status[0].toInt() != Number || !Poll.isActive()) return;
      if (Status[1].toInt() < 0) {
        Poll.stop();
        if (OnFailed) OnFailed();
        return;
      }
      if (Status[1].toInt() != 4) return;
      Poll.stop();
      if (!WantPlaying) Page->runJavaScript("FlashPause()");
      if (OnLoaded) OnLoaded({Status[2].toDouble(), Status[3].toInt()});
    });
  }

  TFlashServer Server;
  QWidget* Container;
  QWebEngineProfile* Profile = nullptr;
  QWebEngineView* WebView = nullptr;
  QWebEnginePage* Page = nullptr;
  QNetworkAccessManager* Network = nullptr;
  QPointer<QNetworkReply> Download;
  QTimer Poll;
  QString PendingUrl;
  int LoadNumber = 0;
  bool PageReady = false;
  bool WantPlaying = true;
  bool PointerVisible = true;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) TFlashEngine* CreateFlashEngine(QWidget* Parent, const char* RuffleFolder,
                                                                             int BackgroundColor) {
  static const bool Prepared = (PrepareEngine(), true);
  (void)Prepared;
  return new TWebFlashEngine(Parent, QString::fromUtf8(RuffleFolder), BackgroundColor);
}
