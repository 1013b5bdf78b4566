/*
 * Builds and runs the options dialog over the shared CurrentShow. The constructor creates the
 * logo, the two tab sheets and the OK/Cancel buttons, applies the style sheet of the show's named
 * theme, then sizes and centres the window before loading values and placing the page selectors.
 * The setting controls are made from the SettingControls table and kept by name in Controls, so
 * LoadSettings and StoreSettings walk that same table to move whole numbers between the controls
 * and the show. The caption font is edited apart from the controls, in FontDlg, and reaches the
 * show only through StoreSettings. OK stores, saves and closes the show before closing the window,
 * while Cancel and Escape only close it.
 */
#include "UnitOption.h"

#include <QApplication>
#include <QFontDialog>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>

#include <exception>

#include "CaptionCharset.h"
#include "Globals.h"
#include "ShowQFont.h"
#include "UnitOptionSettings.h"
#include "UnitOptionThemes.h"
#include "UnitQorButton.h"
#include "Windows1252.h"

namespace {

// Show strings are bytes in the authoring system's code page and end at a zero byte.
QString ShowText(const std::string& Bytes) {
  // Because the view is built from c_str() and not from the string itself, the text stops at the
  // first zero byte, and any bytes after it never reach the conversion.
  return QString::fromStdString(Windows1252ToUtf8(std::string_view(Bytes.c_str())));
}

// The dialog is laid out for the narrow "MS Sans Serif"; Liberation Sans has the same
// widths as the face it commonly stands for, so the designed texts fit their controls.
QFont BaseFont(int PixelSize, bool Bold) {
  // The substitution is registered for the whole application on every call, so every later font
  // asking for this family resolves to the substitute.
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  QFont Font("MS Sans Serif");
  Font.setPixelSize(PixelSize);
  Font.setBold(Bold);
  return Font;
}

// SelectorTops holds each selector's designed top, indexed by Tag in NotebookPages order.
// LayOutSelectors keeps only the first selector at its designed top and restacks the rest
// SelectorStep apart.
constexpr int SelectorLeft = 8, SelectorWidth = 120, SelectorHeight = 33, SelectorStep = 40;
constexpr int SelectorTops[] = {24, 64, 104, 139, 171};

}  // namespace

void TClickLabel::mouseReleaseEvent(QMouseEvent* Event) {
  QLabel::mouseReleaseEvent(Event);
  // Only a left-button release that lands inside the label's own rect counts, so pressing,
  // dragging off and releasing elsewhere fires nothing. An empty OnClick is tested before it is
  // called.
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && OnClick) OnClick();
}

TFormOption::TFormOption() {
  setObjectName("FormOption");
  setAttribute(Qt::WA_StyledBackground);
  setFont(BaseFont(11, false));
  CreateControls();

  // If the show names no registered theme, the designed theme is used instead. The sheet is built
  // from the stored text with its explicit size, so the text need not end in a zero byte.
  const TSkinTheme* Theme = FindTheme(CurrentShow->OptionsTheme, RegisteredThemes(), RegisteredThemeCount());
  if (!Theme) Theme = FindTheme(DesignedThemeName, RegisteredThemes(), RegisteredThemeCount());
  setStyleSheet(QString::fromUtf8(Theme->StyleSheet.data(), static_cast<qsizetype>(Theme->StyleSheet.size())));

  PageControl1->setCurrentIndex(0);
  Notebook1->setCurrentIndex(0);
  setWindowTitle(ShowText(CurrentShow->Title) + " Properties");
  // Tab 0 is the Option sheet, the first tab that CreateControls adds.
  if (CurrentShow->ShowOptionPage == 0) PageControl1->setTabVisible(0, false);
  // Without a logo the window loses LogoHeight rows: 321 - 64 = 257, which is exactly the tab
  // widget's height, and the widget moves up to the top.
  int Height = ClientHeight;
  if (CurrentShow->ShowLogo == 0) {
    Image1->hide();
    Height -= LogoHeight;
    PageControl1->move(0, 0);
  }
  setFixedSize(ClientWidth, Height);
  if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
    const QRect Area = Screen->geometry();
    // The window is centred on the primary screen using the reduced height. On a 1920x1080 screen
    // at the origin with no logo, this gives left (1920-529)/2 = 695 and top (1080-257)/2 = 411.
    move(Area.left() + (Area.width() - ClientWidth) / 2, Area.top() + (Area.height() - Height) / 2);
  }
  // This call has to come after CreateControls, because it looks controls up by name.
  // LayOutSelectors runs last because it reads the selector positions that CreateOptionSheet set.
  LoadSettings();
  LayOutSelectors();
}

void TFormOption::CreateControls() {
  Image1 = new TClickLabel(this);
  Image1->setObjectName("Image1");
  // The logo spans the tab widget's 440 pixels. OK and Cancel sit in the strip to the right, at x
  // 448; 448 + 75 leaves 6 pixels of the 529-wide client.
  Image1->setGeometry(0, 0, 440, LogoHeight);
  Image1->setScaledContents(true);
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->OnClick = [this] { Image1Click(); };

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setGeometry(0, LogoHeight, 440, 257);
  CreateOptionSheet();
  CreateAboutSheet();

  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(448, 8, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(448, 40, 75, 25);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TFormOption::CreateOptionSheet() {
  OptionSheet = new QWidget;
  OptionSheet->setObjectName("OptionSheet");
  PageControl1->addTab(OptionSheet, "Option");

  auto* Bevel2 = new QFrame(OptionSheet);
  Bevel2->setObjectName("Bevel2");
  // Only the frame's right groove is drawn. It forms a vertical divider at about x 124, between
  // the selector column (left 8, width 120) and the page container at x 130.
  Bevel2->setGeometry(1, -16, 123, 244);
  Bevel2->setStyleSheet("QFrame#Bevel2 { border: none; border-right: 2px groove palette(mid); }");

  // The desktop's background colour outlines the LEDs.
  const QColor DesktopColor = QApplication::palette().color(QPalette::Dark);
  // Tag is at once an index into NotebookPages, SelectorTops, Selectors and the Notebook1 pages,
  // so selector n shows page n.
  for (int Tag = 0; Tag < 5; ++Tag) {
    auto* Selector = new TQorRadioButton(OptionSheet);
    Selector->setObjectName(QString("Selector") + NotebookPages[Tag]);
    Selector->setGeometry(SelectorLeft, SelectorTops[Tag], SelectorWidth, SelectorHeight);
    Selector->SetGroupIndex(1);
    Selector->SetLedSize(11);
    Selector->SetFont(BaseFont(13, true));
    Selector->SetActiveColor(Qt::red);
    Selector->SetNormalColor(DesktopColor);
    Selector->SetCaption(NotebookPages[Tag]);
    Selector->OnClick = [this, Tag](TQorButton&) { SelectorClick(Tag); };
    Selectors[Tag] = Selector;
  }
  // Focusing the first selector matches Notebook1, which the constructor starts at page 0.
  Selectors[0]->SetFocuse(true);

  // The page container keeps to the sheet's right edge.
  Notebook1 = new QStackedWidget(OptionSheet);
  Notebook1->setObjectName("Notebook1");
  constexpr int NotebookWidth = 302, NotebookHeight = 228;
  // The left edge is 440 - 8 - 302 = 130, just right of the divider.
  Notebook1->setGeometry(440 - 8 - NotebookWidth, 0, NotebookWidth, NotebookHeight);
  // TSettingControl::Page and TPageLabel::Page index into these pages, so every table entry must
  // name a page below the count of NotebookPages.
  QWidget* Pages[std::size(NotebookPages)];
  for (size_t I = 0; I < std::size(NotebookPages); ++I) {
    Pages[I] = new QWidget;
    Pages[I]->setObjectName(NotebookPages[I]);
    Notebook1->addWidget(Pages[I]);
  }
  // Each control is stored under its table name. A repeated name would overwrite the earlier map
  // entry, while that widget would stay on its page.
  for (const TSettingControl& Entry : SettingControls())
    Controls[Entry.Name] = CreateSettingControl(Entry, Pages[Entry.Page]);
  for (const TPageLabel& Entry : PageLabels()) {
    auto* Label = new QLabel(QString::fromUtf8(Entry.Text), Pages[Entry.Page]);
    Label->setObjectName(Entry.Name);
    Label->move(Entry.Position);
    Label->setAttribute(Qt::WA_TranslucentBackground);
  }
  // These two labels come from the PageLabels table and are found only by object name, so the
  // table must keep these names. Their texts are rewritten with the current track bar value, and
  // the width of 240 leaves room for the number.
  Label13 = Notebook1->findChild<QLabel*>("Label13");
  Label27 = Notebook1->findChild<QLabel*>("Label27");
  Label13->setMinimumWidth(240);
  Label27->setMinimumWidth(240);

  auto* FontButton = new QPushButton("Choose Caption Font...", Pages[0]);
  FontButton->setObjectName("sbtnCaptionFont");
  FontButton->setGeometry(24, 176, 249, 25);
  connect(FontButton, &QPushButton::clicked, this, [this] { sbtnCaptionFontClick(); });

  // These casts depend on the table's kinds: both intervals are TrackBar entries built as QSlider,
  // and chMusicRandomOne is a CheckBox entry built as a QCheckBox.
  connect(static_cast<QSlider*>(Controls["spinImageInterval"]), &QSlider::valueChanged, this,
          [this] { spinImageIntervalChange(); });
  connect(static_cast<QSlider*>(Controls["spinMusicInterval"]), &QSlider::valueChanged, this,
          [this] { spinMusicIntervalChange(); });
  connect(static_cast<QAbstractButton*>(Controls["chMusicRandomOne"]), &QAbstractButton::clicked, this,
          [this] { chMusicRandomOneClick(); });
}

void TFormOption::CreateAboutSheet() {
  AboutSheet = new QWidget;
  AboutSheet->setObjectName("AboutSheet");
  PageControl1->addTab(AboutSheet, "About");

  auto* Information = new QGroupBox("Information", AboutSheet);
  Information->setObjectName("GroupBoxInformation");
  Information->setGeometry(24, 8, 393, 105);
  const auto MakeLabel = [Information](QLabel* Label, const char* Name, int Top) {
    Label->setObjectName(Name);
    Label->move(24, Top);
    Label->setAttribute(Qt::WA_TranslucentBackground);
    return Label;
  };
  LabelAuthorName = MakeLabel(new QLabel(Information), "LabelAuthorName", 24);
  LabelCopyright = MakeLabel(new QLabel(Information), "LabelCopyright", 40);
  // MakeLabel hands back a QLabel pointer, so the link labels are cast back to TClickLabel, which
  // is what they were created as.
  LabelWebSite = static_cast<TClickLabel*>(MakeLabel(new TClickLabel(Information), "LabelWebSite", 64));
  LabelEMail = static_cast<TClickLabel*>(MakeLabel(new TClickLabel(Information), "LabelEMail", 80));
  for (TClickLabel* Link : {LabelWebSite, LabelEMail}) {
    Link->setStyleSheet("color: blue; text-decoration: underline;");
    Link->setCursor(Qt::PointingHandCursor);
  }
  LabelWebSite->OnClick = [this] { LabelWebSiteClick(); };
  LabelEMail->OnClick = [this] { LabelEMailClick(); };

  MemoNote = new QPlainTextEdit(AboutSheet);
  MemoNote->setObjectName("MemoNote");
  MemoNote->setGeometry(16, 120, 409, 97);
  // The note cannot be edited and does not wrap, so long lines scroll sideways.
  MemoNote->setReadOnly(true);
  MemoNote->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// find is used here, so an unknown name yields null and adds nothing to the map, unlike the
// Controls[...] lookups elsewhere in this file.
QWidget* TFormOption::SettingControl(const std::string& Name) const {
  const auto Found = Controls.find(Name);
  return Found == Controls.end() ? nullptr : Found->second;
}

void TFormOption::LoadSettings() {
  // The two TClickLabel pairs spell out pair<QLabel*, std::string*>, so that all four elements
  // have one type and can form a single initializer list.
  for (auto [Label, Text] : {std::pair{LabelAuthorName, &CurrentShow->AuthorName},
                             std::pair{LabelCopyright, &CurrentShow->AuthorCopyright},
                             std::pair<QLabel*, std::string*>{LabelWebSite, &CurrentShow->AuthorWebSite},
                             std::pair<QLabel*, std::string*>{LabelEMail, &CurrentShow->AuthorEMail}}) {
    Label->setText(ShowText(*Text));
    // The label is resized to its text. The web and e-mail labels react only to clicks inside that
    // sized rect.
    Label->adjustSize();
  }
  // Editing a copy of the show's font lets Cancel leave CurrentShow untouched.
  FontDlg = CurrentShow->CaptionFont;
  // Each value is read as an int through the entry's Link. SetControlValue clamps radio and list
  // indexes into range.
  for (const TSettingControl& Entry : SettingControls())
    SetControlValue(Controls[Entry.Name], Entry.Kind, Entry.Link.Read(*CurrentShow));
  // The labels follow their track bars even when setting the value moved nothing.
  spinImageIntervalChange();
  spinMusicIntervalChange();
  // The music play order can be edited only while "Select one music randomly" is off;
  // chMusicRandomOneClick keeps this in step afterwards.
  Controls["cbMusicPlayOrder"]->setEnabled(CurrentShow->MusicRandomOne == 0);
  MemoNote->setPlainText(ShowText(CurrentShow->Note));
  LoadLogo();
  // The tooltip uses the web label's text, which the loop above has just set from AuthorWebSite.
  Image1->setToolTip("Visit " + LabelWebSite->text());
}

// The logo is decoded from memory: nothing lands in the Temp folder, and a store or
// picture that cannot be read leaves the logo empty without cutting the set-up short.
void TFormOption::LoadLogo() {
  QByteArray Bytes;
  try {
    // A LogoOffset of -1 means the logo is not in the store, so the LogoFile path on disk is tried
    // instead.
    if (CurrentShow->LogoOffset != -1) {
      TMemoryStream Stream;
      // The bytes are copied only when the extraction reports success.
      if (CurrentShow->ExtractToStream(StorePath, Stream, CurrentShow->LogoOffset, CurrentShow->LogoLength))
        Bytes = QByteArray(reinterpret_cast<const char*>(Stream.data()), static_cast<qsizetype>(Stream.size()));
    } else if (PathExists(CurrentShow->LogoFile)) {
      QFile File(QString::fromStdString(NativePath(CurrentShow->LogoFile)));
      if (File.open(QIODevice::ReadOnly)) Bytes = File.readAll();
    }
  } catch (const std::exception&) {
    Bytes.clear();
  }
  const QImage Logo = QImage::fromData(Bytes);
  // Empty or undecodable bytes give a null image, and the label then keeps no pixmap.
  if (!Logo.isNull()) Image1->setPixmap(QPixmap::fromImage(Logo));
}

void TFormOption::StoreSettings() {
  CurrentShow->SetCaptionFont(FontDlg);
  // Every control's value is written through its setter, whether or not it changed. A radio group
  // with no item checked passes -1.
  for (const TSettingControl& Entry : SettingControls())
    Entry.Link.Write(*CurrentShow, ControlValue(Controls[Entry.Name], Entry.Kind));
}

void TFormOption::LayOutSelectors() {
  // t is the General selector's top, 24 as designed. For a show with pictures and music but no
  // movies or Flash, Image moves to 64, Music to 104, and Video and Flash to the window's height,
  // below the sheet's visible area.
  const int t = Selectors[0]->y();
  int Slot = t + SelectorStep;
  // Offered[I] belongs to Selectors[I + 1] (Image, Video, Flash, Music); the General selector is
  // never moved.
  const bool Offered[] = {CurrentShow->PicturePlaylist.HasPicture(), CurrentShow->PicturePlaylist.HasMovie(),
                          CurrentShow->PicturePlaylist.HasFlash(), CurrentShow->MusicPlaylist.Count() >= 1};
  for (int I = 0; I < 4; ++I) {
    if (Offered[I]) {
      Selectors[I + 1]->move(SelectorLeft, Slot);
      Slot += SelectorStep;
    } else {
      Selectors[I + 1]->move(SelectorLeft, height());
    }
  }
}

void TFormOption::SelectorClick(int Tag) { Notebook1->setCurrentIndex(Tag); }

void TFormOption::Button1Click() {
  // The early return means a direct call cannot store or save while the button is disabled, as it
  // is in view-settings mode.
  if (!Button1->isEnabled()) return;
  StoreSettings();
  try {
    // If saving throws, the controls' values are already in CurrentShow. The error is shown and
    // the dialog stays open, with the show not closed.
    CurrentShow->Save();
  } catch (const std::exception& Error) {
    QMessageBox::critical(this, windowTitle(),
                          "The settings could not be saved.\n\n" + QString::fromLocal8Bit(Error.what()));
    return;
  }
  CurrentShow->Close();
  close();
}

// Nothing is written back, since the controls reach CurrentShow only through StoreSettings.
void TFormOption::Button2Click() { close(); }

void TFormOption::sbtnCaptionFontClick() {
  // The same Shown font goes to AcceptChosenFont, so changes are measured against the font the
  // dialog opened with.
  const QFont Shown = ShowQFont(FontDlg);
  bool Accepted = false;
  const QFont Chosen = QFontDialog::getFont(&Accepted, Shown, this);
  if (Accepted) AcceptChosenFont(Shown, Chosen);
}

void TFormOption::AcceptChosenFont(const QFont& Shown, const QFont& Chosen) {
  // A face the record's code page cannot spell keeps the name it had: the captions are bytes
  // of that same code page, so the character set cannot change with it.
  if (Chosen.family() != Shown.family()) Utf8ToCharset(Chosen.family().toStdString(), FontDlg.Charset, FontDlg.Name);
  // pointSize() is -1 for a font sized in pixels, so the positive check keeps the stored size in
  // that case.
  if (Chosen.pointSize() != Shown.pointSize() && Chosen.pointSize() > 0) FontDlg.Size = Chosen.pointSize();
  if (Chosen.bold() != Shown.bold()) FontDlg.Bold = Chosen.bold();
  if (Chosen.italic() != Shown.italic()) FontDlg.Italic = Chosen.italic();
  if (Chosen.underline() != Shown.underline()) FontDlg.Underline = Chosen.underline();
  if (Chosen.strikeOut() != Shown.strikeOut()) FontDlg.StrikeOut = Chosen.strikeOut();
}

void TFormOption::spinImageIntervalChange() {
  // The value comes straight from the slider, whose range is 1 to 60. For example, 15 gives
  // "Display interval time (15 sec):".
  Label13->setText(QString::asprintf("Display interval time (%d sec):",
                                     ControlValue(Controls["spinImageInterval"], TControlKind::TrackBar)));
}

void TFormOption::spinMusicIntervalChange() {
  Label27->setText(QString::asprintf("Play interval time (%d sec):",
                                     ControlValue(Controls["spinMusicInterval"], TControlKind::TrackBar)));
}

void TFormOption::chMusicRandomOneClick() {
  // When the check box is checked (1) the play order group is disabled, and when unchecked (0) it
  // is enabled again.
  Controls["cbMusicPlayOrder"]->setEnabled(ControlValue(Controls["chMusicRandomOne"], TControlKind::CheckBox) == 0);
}

void TFormOption::LabelWebSiteClick() { OpenWebAddress(LabelWebSite->text().toStdString()); }

// Clicking the logo opens the same web address as the label.
void TFormOption::Image1Click() { LabelWebSiteClick(); }

void TFormOption::LabelEMailClick() { OpenMailAddress(LabelEMail->text().toStdString()); }

void TFormOption::keyPressEvent(QKeyEvent* Event) {
  // Escape acts as Cancel; every other key goes to QWidget's handling.
  if (Event->key() == Qt::Key_Escape) {
    Button2Click();
    return;
  }
  QWidget::keyPressEvent(Event);
}
