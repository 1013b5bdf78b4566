// The options dialog: shows the show's user settings and the author's information, and on
// OK writes the changed settings back into the show file.
#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

#include "UnitScreenSaverFile.h"

class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class TQorRadioButton;

// A label that reports a left click released over it.
class TClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* Event) override;
};

class TFormOption : public QWidget {
 public:
  static constexpr int ClientWidth = 529;
  static constexpr int ClientHeight = 321;
  static constexpr int LogoHeight = 64;

  TFormOption();

  void LoadSettings();
  void StoreSettings();

  void Button1Click();
  void Button2Click();
  void sbtnCaptionFontClick();
  void spinImageIntervalChange();
  void spinMusicIntervalChange();
  void chMusicRandomOneClick();
  void LabelWebSiteClick();
  void Image1Click();
  void LabelEMailClick();

  // The control of a setting by its name in the control table (chImageTile ...).
  QWidget* SettingControl(const std::string& Name) const;
  const TShowFont& PendingCaptionFont() const { return FontDlg; }
  // Takes what the font dialog returned; only what differs from the font it was shown
  // changes, so colour and character set (which the dialog knows nothing of) stay as stored.
  void AcceptChosenFont(const QFont& Shown, const QFont& Chosen);

  TClickLabel* Image1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* OptionSheet = nullptr;
  QWidget* AboutSheet = nullptr;
  QStackedWidget* Notebook1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  TQorRadioButton* Selectors[5] = {};
  QLabel* Label13 = nullptr;
  QLabel* Label27 = nullptr;
  QLabel* LabelAuthorName = nullptr;
  QLabel* LabelCopyright = nullptr;
  TClickLabel* LabelWebSite = nullptr;
  TClickLabel* LabelEMail = nullptr;
  QPlainTextEdit* MemoNote = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void CreateControls();
  void CreateOptionSheet();
  void CreateAboutSheet();
  void LoadLogo();
  void LayOutSelectors();
  void SelectorClick(int Tag);

  TShowFont FontDlg;  // the pending caption font, kept as the show stores it
  std::map<std::string, QWidget*> Controls;
};
