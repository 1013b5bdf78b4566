// The caption label: the current item's caption in the show's caption font, docked to the
// top or bottom edge, or left where the form puts it.
#include <QFontMetrics>

#include "CaptionCharset.h"
#include "Globals.h"
#include "ShowQFont.h"
#include "UnitMain.h"

namespace {

// The label's design position when it is not docked.
constexpr int UndockedLeft = 232;
constexpr int UndockedTop = 8;

struct TCaptionPlace {
  bool Visible;
  bool Docked;
  bool Bottom;
  Qt::Alignment Align;
};

TCaptionPlace PlaceOf(uint8_t Location) {
  static constexpr TCaptionPlace Places[] = {
      {false, false, false, Qt::AlignLeft},   // 0 None
      {true, true, false, Qt::AlignLeft},     // 1 Top Left
      {true, true, false, Qt::AlignHCenter},  // 2 Top Middle
      {true, true, false, Qt::AlignRight},    // 3 Top Right
      {true, true, true, Qt::AlignLeft},      // 4 Bottom Left
      {true, true, true, Qt::AlignHCenter},   // 5 Bottom Middle
      {true, true, true, Qt::AlignRight},     // 6 Bottom Right
  };
  if (Location < std::size(Places)) return Places[Location];
  return {true, false, false, Qt::AlignLeft};
}

// Texts are bytes in the code page of the caption font's character set.
QString ShowText(const std::string& Bytes, uint8_t Charset) {
  const std::string Text = CharsetToUtf8(std::string_view(Bytes.c_str()), Charset);  // ends at a zero byte
  QString Result = QString::fromStdString(Text);
  Result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  Result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return Result;
}

}  // namespace

void TFormMain::SetupCaption() {
  LabelCaption->setFont(ShowQFont(CurrentShow->CaptionFont));
  const uint32_t Color = CurrentShow->CaptionFont.Color;
  QPalette Palette = LabelCaption->palette();
  Palette.setColor(QPalette::WindowText, QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF));
  LabelCaption->setPalette(Palette);
  LabelCaption->setCursor(Qt::BlankCursor);
  const TCaptionPlace Place = PlaceOf(CurrentShow->CaptionLocation);
  LabelCaption->setAlignment(Place.Align | Qt::AlignTop);
  LabelCaption->setVisible(Place.Visible);
  PlaceCaption();
  LabelCaption->raise();
}

void TFormMain::SetCaptionText(const std::string& Caption) {
  LabelCaption->setText(ShowText(Caption, CurrentShow->CaptionFont.Charset));
  PlaceCaption();
}

// A docked label spans the screen and is as high as its text; an undocked one is sized
// to its text at the design position.
void TFormMain::PlaceCaption() {
  const TCaptionPlace Place = PlaceOf(CurrentShow->CaptionLocation);
  const QFontMetrics Metrics(LabelCaption->font());
  const int Lines = static_cast<int>(LabelCaption->text().count(QLatin1Char('\n'))) + 1;
  const int TextHeight = Metrics.lineSpacing() * Lines;
  if (!Place.Docked) {
    const QSize Size = LabelCaption->sizeHint();
    LabelCaption->setGeometry(UndockedLeft, UndockedTop, Size.width(), std::max(Size.height(), TextHeight));
    return;
  }
  const int Top = Place.Bottom ? height() - TextHeight : 0;
  LabelCaption->setGeometry(0, Top, width(), TextHeight);
}
