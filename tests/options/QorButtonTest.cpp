// The LED radio button: its pixels in each state, grouping, and when it checks and clicks.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "UnitQorButton.h"

namespace {


// Exact colours let pixel checks compare without tolerance; Grey fills the image before rendering,
// so a grey pixel is one the button did not paint.
const QColor Red(255, 0, 0), Blue(0, 0, 255), White(255, 255, 255), Grey(128, 128, 128);

struct TButtonRig {
  // A 120 by 33 button with an 11-pixel LED, red active and blue normal colour, on a shown parent;
  // every pixel position below depends on these numbers.
  TButtonRig() {
    Parent.resize(200, 100);
    Button = new TQorRadioButton(&Parent);
    Button->setGeometry(0, 0, 120, 33);
    Button->SetLedSize(11);
    Button->SetActiveColor(Red);
    Button->SetNormalColor(Blue);
    Button->SetCaption("General");
    QFont Font("Liberation Sans");
    Font.setPixelSize(13);
    Font.setBold(true);
    Button->SetFont(Font);
    Parent.show();
  }
  // Renders into a grey-filled image instead of the screen, with the button's children included.
  QImage Render() {
    QImage Image(120, 33, QImage::Format_RGB32);
    Image.fill(Grey);
    Button->render(&Image, QPoint(), QRegion(), QWidget::DrawChildren);
    return Image;
  }
  // Sending the enter event directly marks the mouse as inside without moving a real cursor.
  void Hover() {
    QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(Button, &Enter);
  }
  QWidget Parent;
  TQorRadioButton* Button;
};

// Both edges of Area are counted, since QRect's right() and bottom() are the last pixels inside
// it.
int CountColour(const QImage& Image, const QRect& Area, const QColor& Colour) {
  int Count = 0;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x)
      if (Image.pixelColor(x, y) == Colour) ++Count;
  return Count;
}

enum TState { Unchecked, Checked, Hovered, HoveredChecked };

struct TPixelCase {
  TState State;
  int X, Y;
  QColor Expected;
  bool Equal;  // false: the pixel must differ from Expected
};

// With 120 x 33 and LED size 11: LED box 109,11-120,22, mark 111,13-118,20, frame from x 113.
const TPixelCase PixelCases[] = {
    {Checked, 114, 16, Red, true},     {Checked, 111, 16, Red, true},    {Checked, 117, 16, Red, true},
    {Checked, 114, 13, Red, true},     {Checked, 114, 19, Red, true},    {Checked, 110, 16, White, true},
    {Checked, 118, 16, White, true},   {Checked, 109, 16, Blue, true},   {Checked, 119, 16, Blue, true},
    {Checked, 114, 11, Blue, true},    {Checked, 114, 21, Blue, true},   {Checked, 0, 0, Red, true},
    {Checked, 113, 0, Red, true},      {Checked, 114, 0, Red, false},    {Checked, 0, 32, Red, true},
    {Checked, 113, 32, Red, true},     {Checked, 0, 16, Red, true},      {Checked, 114, 10, Grey, true},
    {Unchecked, 114, 16, White, true}, {Unchecked, 111, 16, White, true}, {Unchecked, 109, 16, Blue, true},
    {Unchecked, 119, 16, Blue, true},  {Unchecked, 0, 0, Grey, true},    {Unchecked, 50, 32, Grey, true},
    {Unchecked, 108, 16, Grey, true},  {Hovered, 114, 16, White, true},  {HoveredChecked, 114, 16, Red, true},
};

// Each state gets a fresh rig, so nothing carries over from an earlier render; SetFocuse(true)
// checks the button and an enter event hovers it.
QImage RenderState(TState State) {
  TButtonRig Rig;
  if (State == Checked || State == HoveredChecked) Rig.Button->SetFocuse(true);
  if (State == Hovered || State == HoveredChecked) Rig.Hover();
  return Rig.Render();
}

// In the checked state the frame corners are red while the LED's outer ring stays blue; the row at
// (114, 0) requires the red top line to stop before x 114.
TEST(QorRadioButton, PaintsEachStateToThePixel) {
  for (const TPixelCase& Case : PixelCases) {
    const QImage Image = RenderState(Case.State);
    const QColor Seen = Image.pixelColor(Case.X, Case.Y);
    if (Case.Equal)
      EXPECT_EQ(Seen, Case.Expected) << "state " << Case.State << " at " << Case.X << "," << Case.Y;
    else
      EXPECT_NE(Seen, Case.Expected) << "state " << Case.State << " at " << Case.X << "," << Case.Y;
  }
}

TEST(QorRadioButton, CaptionTurnsActiveColourOnlyWhenHoveredAndUnchecked) {
  // The caption ends at x 99; inside the frame lines (x 1.., y 1..31) only the text can be red.
  const QRect CaptionArea(1, 1, 98, 31);
  // Red shows in the caption only when the button is hovered and not checked.
  EXPECT_EQ(CountColour(RenderState(Unchecked), CaptionArea, Red), 0);
  EXPECT_GT(CountColour(RenderState(Hovered), CaptionArea, Red), 10);
  EXPECT_EQ(CountColour(RenderState(HoveredChecked), CaptionArea, Red), 0);
  EXPECT_EQ(CountColour(RenderState(Checked), CaptionArea, Red), 0);
}

TEST(QorRadioButton, UncheckedLedNeverTakesTheActiveColour) {
  TButtonRig Rig;
  // Rendering once while checked and again after unchecking: no red anywhere shows that unchecking
  // repaints LED and frame in the normal colours.
  Rig.Button->SetFocuse(true);
  Rig.Render();
  Rig.Button->SetFocuse(false);
  EXPECT_EQ(CountColour(Rig.Render(), QRect(0, 0, 120, 33), Red), 0);
}

TEST(QorRadioButton, MouseLeaveEndsTheHover) {
  TButtonRig Rig;
  Rig.Hover();
  // The enter event sets MouseInside; after Leave it must be false and the caption no longer red.
  EXPECT_TRUE(Rig.Button->MouseInside());
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(Rig.Button, &Leave);
  EXPECT_FALSE(Rig.Button->MouseInside());
  EXPECT_EQ(CountColour(Rig.Render(), QRect(1, 1, 98, 31), Red), 0);
}

struct TGroupRig {
  // Five buttons in group 1 under ParentA, 40 pixels apart, each adding its index to Clicks from
  // OnClick; Other is also in group 1 but under ParentB. Buttons[0] and Other both start checked,
  // so checking one must never clear a button under the other parent.
  TGroupRig() {
    for (QWidget* Parent : {&ParentA, &ParentB}) Parent->resize(200, 300);
    for (int I = 0; I < 5; ++I) {
      Buttons[I] = new TQorRadioButton(&ParentA);
      Buttons[I]->setGeometry(8, 24 + 40 * I, 120, 33);
      Buttons[I]->SetGroupIndex(1);
      Buttons[I]->OnClick = [this, I](TQorButton&) { Clicks.push_back(I); };
    }
    Other = new TQorRadioButton(&ParentB);
    Other->SetGroupIndex(1);
    Other->setGeometry(8, 24, 120, 33);
    Buttons[0]->SetFocuse(true);
    Other->SetFocuse(true);
    ParentA.show();
    ParentB.show();
  }
  // Focuse of each of the five buttons, in order.
  std::vector<bool> Checked() const {
    std::vector<bool> Result;
    for (auto* Button : Buttons) Result.push_back(Button->Focuse());
    return Result;
  }
  QWidget ParentA, ParentB;
  TQorRadioButton* Buttons[5];
  TQorRadioButton* Other;
  std::vector<int> Clicks;
};

TEST(QorRadioButton, ClickingTheSecondChecksItAloneInItsGroupOnly) {
  TGroupRig Rig;
  // Checking Buttons[1] clears Buttons[0] under the same parent, leaves Other checked and fires
  // one click.
  QTest::mouseClick(Rig.Buttons[1], Qt::LeftButton, {}, QPoint(60, 16));
  EXPECT_EQ(Rig.Checked(), (std::vector<bool>{false, true, false, false, false}));
  EXPECT_TRUE(Rig.Other->Focuse()) << "a button under another parent was unchecked";
  EXPECT_EQ(Rig.Clicks, std::vector<int>{1});
}

TEST(QorRadioButton, ChecksOnPressAndClicksOnReleaseOverIt) {
  TGroupRig Rig;
  // The check moves on press; OnClick waits for a release over the button.
  QTest::mousePress(Rig.Buttons[2], Qt::LeftButton, {}, QPoint(60, 16));
  EXPECT_TRUE(Rig.Buttons[2]->Focuse());
  EXPECT_FALSE(Rig.Buttons[0]->Focuse());
  EXPECT_TRUE(Rig.Clicks.empty()) << "OnClick fired before the release";
  QTest::mouseRelease(Rig.Buttons[2], Qt::LeftButton, {}, QPoint(60, 16));
  EXPECT_EQ(Rig.Clicks, std::vector<int>{2});

  // Released elsewhere: checked all the same, but no click.
  QTest::mousePress(Rig.Buttons[3], Qt::LeftButton, {}, QPoint(60, 16));
  // x 500 lies outside the 120-wide button, so this release is not over it.
  QTest::mouseRelease(Rig.Buttons[3], Qt::LeftButton, {}, QPoint(500, 16));
  EXPECT_TRUE(Rig.Buttons[3]->Focuse());
  EXPECT_EQ(Rig.Clicks, std::vector<int>{2});

  // A click on the checked button keeps it checked and still fires.
  QTest::mouseClick(Rig.Buttons[3], Qt::LeftButton, {}, QPoint(60, 16));
  EXPECT_TRUE(Rig.Buttons[3]->Focuse());
  EXPECT_EQ(Rig.Clicks, (std::vector<int>{2, 3}));
}

TEST(QorRadioButton, UncheckingTheCheckedOneLeavesTheGroupUnchecked) {
  TGroupRig Rig;
  // Unchecking passes the check to no other button, so the group may have none checked until
  // SetFocuse(true) checks one.
  Rig.Buttons[0]->SetFocuse(false);
  EXPECT_EQ(Rig.Checked(), std::vector<bool>(5, false));
  Rig.Buttons[4]->SetFocuse(true);
  EXPECT_EQ(Rig.Checked(), (std::vector<bool>{false, false, false, false, true}));
}

TEST(QorRadioButton, GroupIndexZeroIsAGroupLikeAnyOther) {
  TGroupRig Rig;
  // Buttons 0, 1, 2 and 4 end in group 0 and Buttons[3] alone in group 2, so checking Buttons[2]
  // clears Buttons[0] but not Buttons[3].
  for (auto* Button : Rig.Buttons) Button->SetGroupIndex(0);
  Rig.Buttons[3]->SetGroupIndex(2);
  Rig.Buttons[3]->SetFocuse(true);
  Rig.Buttons[2]->SetFocuse(true);
  EXPECT_EQ(Rig.Checked(), (std::vector<bool>{false, false, true, true, false}));
}

// Counts paintEvent calls, so a test can see whether a setter led to a repaint.
class TCountingButton : public TQorRadioButton {
 public:
  using TQorRadioButton::TQorRadioButton;
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent* Event) override {
    ++Paints;
    TQorRadioButton::paintEvent(Event);
  }
};

TEST(QorRadioButton, SettersRepaintOnlyOnChangeButTheFontAlways) {
  QWidget Parent;
  Parent.resize(200, 100);
  auto* Button = new TCountingButton(&Parent);
  Button->setGeometry(0, 0, 120, 33);
  Parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Parent));
  // Drains pending events first, zeroes the counter, applies Change, then drains again so any
  // repaint it scheduled is painted and counted.
  const auto PaintsAfter = [Button](const std::function<void()>& Change) {
    QApplication::processEvents();
    Button->Paints = 0;
    Change();
    QApplication::processEvents();
    return Button->Paints;
  };
  // No paint on the first call of each unchanged setter means the button starts with an empty
  // caption, red active colour, black normal colour, LED size 11 and unchecked.
  EXPECT_EQ(PaintsAfter([&] { Button->SetCaption(""); }), 0);
  EXPECT_GT(PaintsAfter([&] { Button->SetCaption("Image"); }), 0);
  EXPECT_EQ(PaintsAfter([&] { Button->SetCaption("Image"); }), 0);
  EXPECT_EQ(PaintsAfter([&] { Button->SetActiveColor(Qt::red); }), 0);
  EXPECT_GT(PaintsAfter([&] { Button->SetActiveColor(Qt::green); }), 0);
  EXPECT_EQ(PaintsAfter([&] { Button->SetNormalColor(Qt::black); }), 0);
  EXPECT_GT(PaintsAfter([&] { Button->SetNormalColor(Qt::blue); }), 0);
  EXPECT_EQ(PaintsAfter([&] { Button->SetLedSize(11); }), 0);
  EXPECT_GT(PaintsAfter([&] { Button->SetLedSize(13); }), 0);
  EXPECT_EQ(PaintsAfter([&] { Button->SetFocuse(false); }), 0);
  EXPECT_GT(PaintsAfter([&] { Button->SetFocuse(true); }), 0);
  const QFont Same = Button->Font();
  // SetFont repaints even when given the button's own font.
  EXPECT_GT(PaintsAfter([&] { Button->SetFont(Same); }), 0);
}

}  // namespace
