/*
 * Holds the table of setting controls and page labels, and the functions that build a control for
 * an entry and move an int between that control and the show. Each entry's Link is made by the
 * Link template from a TScreenSaverFile field and its setter. Reading casts the field to int, and
 * writing casts the int back to the field's type before calling the setter. CreateSettingControl,
 * SetControlValue and ControlValue all switch on the same TControlKind, and the last two cast the
 * control to the widget class the first one built for that kind.
 */
#include "UnitOptionSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <type_traits>

#include "UnitScreenSaverFile.h"

namespace {

// The lambdas capture nothing, so they convert to the plain function pointers that TSettingLink
// holds. TValue is the field's type without const or reference; a bool field, for instance, reads
// as 0 or 1, and writing any nonzero value gives true.
template <auto Field, auto Setter>
constexpr TSettingLink Link() {
  using TValue = std::remove_cvref_t<decltype(std::declval<TScreenSaverFile>().*Field)>;
  return {[](const TScreenSaverFile& Show) { return static_cast<int>(Show.*Field); },
          [](TScreenSaverFile& Show, int Value) { (Show.*Setter)(static_cast<TValue>(Value)); }};
}

// An item's position is the value stored in the show; for play orders, "Random" is 1.
constexpr const char* PlayOrders[] = {"Repeat", "Random"};
constexpr const char* CaptionLocations[] = {"None",        "Top Left",      "Top Middle",  "Top Right",
                                            "Bottom Left", "Bottom Middle", "Bottom Right"};
constexpr const char* DisplaySizes[] = {"Original",   "Double Original", "Half Original", "1/4 Screen",
                                        "1/2 Screen", "3/4 Screen",      "Full Screen"};

using TFile = TScreenSaverFile;
using enum TControlKind;

// These page numbers follow the order of NotebookPages.
constexpr int General = 0, Image = 1, Video = 2, Flash = 3, Music = 4;

// Array order is the order in which settings are loaded and stored. Names are keys in
// TFormOption::Controls and should be unique, and Bounds is relative to the entry's page.
const TSettingControl Controls[] = {
    {General, "chDisableMouse", CheckBox, {24, 24, 241, 20}, "Disable mouse move/click to restore screen", {},
     Link<&TFile::DisableMouse, &TFile::SetDisableMouse>()},
    {General, "cbMediaPlayOrder", RadioGroup, {24, 80, 249, 49}, "Media play order:", PlayOrders,
     Link<&TFile::MediaPlayOrder, &TFile::SetMediaPlayOrder>()},
    {General, "cbCaptionLocation", ComboBox, {136, 144, 137, 23}, "", CaptionLocations,
     Link<&TFile::CaptionLocation, &TFile::SetCaptionLocation>()},
    {General, "chDisableKeyPress", CheckBox, {24, 48, 241, 20}, "Disable key press to restore screen", {},
     Link<&TFile::DisableKeyPress, &TFile::SetDisableKeyPress>()},
    {Image, "spinImageInterval", TrackBar, {24, 40, 257, 33}, "", {},
     Link<&TFile::ImageInterval, &TFile::SetImageInterval>()},
    {Image, "chImageEnlargeFit", CheckBox, {24, 88, 241, 20}, "Enlarge fit to current screen size", {},
     Link<&TFile::ImageEnlargeFit, &TFile::SetImageEnlargeFit>()},
    {Image, "chImageTile", CheckBox, {24, 120, 241, 20}, "Tile to current screen area", {},
     Link<&TFile::ImageTile, &TFile::SetImageTile>()},
    {Image, "chImageRandomPosition", CheckBox, {24, 152, 241, 20}, "Display random position on screen", {},
     Link<&TFile::ImageRandomPosition, &TFile::SetImageRandomPosition>()},
    {Video, "cbMovieDisplaySize", ComboBox, {96, 24, 121, 23}, "", DisplaySizes,
     Link<&TFile::MovieDisplaySize, &TFile::SetMovieDisplaySize>()},
    {Video, "chMovieRandomPosition", CheckBox, {24, 80, 209, 20}, "Display random position on screen", {},
     Link<&TFile::MovieRandomPosition, &TFile::SetMovieRandomPosition>()},
    {Video, "chMovieMute", CheckBox, {24, 112, 209, 20}, "Mute sound", {},
     Link<&TFile::MovieMute, &TFile::SetMovieMute>()},
    {Flash, "cbFlashDisplaySize", ComboBox, {96, 24, 121, 23}, "", DisplaySizes,
     Link<&TFile::FlashDisplaySize, &TFile::SetFlashDisplaySize>()},
    {Flash, "chFlashRandomPosition", CheckBox, {24, 64, 209, 20}, "Display random position on screen", {},
     Link<&TFile::FlashRandomPosition, &TFile::SetFlashRandomPosition>()},
    {Flash, "chFlashAllowMouse", CheckBox, {24, 104, 209, 20}, "Allow mouse click", {},
     Link<&TFile::FlashAllowMouse, &TFile::SetFlashAllowMouse>()},
    {Flash, "chAutoFlip", CheckBox, {24, 144, 209, 20}, "auto filp to next flash animation", {},
     Link<&TFile::FlashAutoFlip, &TFile::SetFlashAutoFlip>()},
    {Music, "chMusicRandomOne", CheckBox, {24, 24, 153, 20}, "Select one music randomly", {},
     Link<&TFile::MusicRandomOne, &TFile::SetMusicRandomOne>()},
    {Music, "cbMusicPlayOrder", RadioGroup, {24, 48, 249, 49}, "Music play order:", PlayOrders,
     Link<&TFile::MusicPlayOrder, &TFile::SetMusicPlayOrder>()},
    {Music, "chMusicMute", CheckBox, {24, 176, 89, 20}, "Mute sound", {},
     Link<&TFile::MusicMute, &TFile::SetMusicMute>()},
    {Music, "spinMusicInterval", TrackBar, {16, 128, 257, 33}, "", {},
     Link<&TFile::MusicInterval, &TFile::SetMusicInterval>()},
};

// Label13 and Label27 are looked up by these names in TFormOption, and their texts are replaced
// with the current interval once settings load.
const TPageLabel Labels[] = {
    {General, "Label8", {24, 148}, "Caption location:"},
    {Image, "Label13", {24, 24}, "Display interval time (%d sec):"},
    {Video, "Label17", {24, 24}, "Display size:"},
    {Flash, "Label20", {24, 24}, "Display size:"},
    {Music, "Label27", {24, 112}, "Play interval time (%d sec):"},
};

// A radio group: a framed title over its items laid out in two columns.
QWidget* CreateRadioGroup(const TSettingControl& Entry, QWidget* Page) {
  auto* Group = new QGroupBox(QString::fromUtf8(Entry.Text), Page);
  constexpr int Columns = 2, Margin = 8, Top = 18, RowHeight = 20;
  // For a radio group 249 wide, each column is (249 - 16) / 2 = 116. "Repeat" lands at x 8 and
  // "Random" at x 124, both on the row at top 18.
  const int ColumnWidth = (Entry.Bounds.width() - 2 * Margin) / Columns;
  for (size_t I = 0; I < Entry.Items.size(); ++I) {
    auto* Item = new QRadioButton(QString::fromUtf8(Entry.Items[I]), Group);
    // Items fill the rows left to right, so a third item would start row 1 at top 38.
    const int Column = static_cast<int>(I) % Columns, Row = static_cast<int>(I) / Columns;
    Item->setGeometry(Margin + Column * ColumnWidth, Top + Row * RowHeight, ColumnWidth, RowHeight);
  }
  return Group;
}

}  // namespace

// The spans cover static arrays, so they stay valid for the whole run.
std::span<const TSettingControl> SettingControls() { return Controls; }
std::span<const TPageLabel> PageLabels() { return Labels; }

QWidget* CreateSettingControl(const TSettingControl& Entry, QWidget* Page) {
  QWidget* Control = nullptr;
  switch (Entry.Kind) {
    case CheckBox:
      Control = new QCheckBox(QString::fromUtf8(Entry.Text), Page);
      break;
    case RadioGroup:
      Control = CreateRadioGroup(Entry, Page);
      break;
    case ComboBox: {
      auto* List = new QComboBox(Page);
      for (const char* Item : Entry.Items) List->addItem(QString::fromUtf8(Item));
      Control = List;
      break;
    }
    case TrackBar: {
      auto* Bar = new QSlider(Qt::Horizontal, Page);
      // A QSlider clamps any value set on it into this 1 to 60 range.
      Bar->setRange(TrackBarMin, TrackBarMax);
      Bar->setTickPosition(QSlider::NoTicks);
      Control = Bar;
      break;
    }
  }
  // Every enumerator of TControlKind assigns Control above; name and bounds are applied once,
  // here.
  Control->setObjectName(QString::fromUtf8(Entry.Name));
  Control->setGeometry(Entry.Bounds);
  return Control;
}

void SetControlValue(QWidget* Control, TControlKind Kind, int Value) {
  switch (Kind) {
    case CheckBox:
      static_cast<QCheckBox*>(Control)->setChecked(Value != 0);
      break;
    case RadioGroup: {
      const QList<QRadioButton*> Items = Control->findChildren<QRadioButton*>();
      // An item's index is its position in the list that findChildren returns, the same list
      // ControlValue searches. A value of 5 with two items checks the last item, and a negative
      // value checks the first.
      if (!Items.isEmpty()) Items[std::clamp(Value, 0, static_cast<int>(Items.size()) - 1)]->setChecked(true);
      break;
    }
    case ComboBox: {
      auto* List = static_cast<QComboBox*>(Control);
      // An out-of-range value is pulled into the list; for example, 9 with seven items selects
      // index 6.
      List->setCurrentIndex(std::clamp(Value, 0, List->count() - 1));
      break;
    }
    case TrackBar:
      static_cast<QSlider*>(Control)->setValue(Value);
      break;
  }
}

int ControlValue(const QWidget* Control, TControlKind Kind) {
  switch (Kind) {
    case CheckBox:
      return static_cast<const QCheckBox*>(Control)->isChecked() ? 1 : 0;
    case RadioGroup: {
      const QList<QRadioButton*> Items = Control->findChildren<QRadioButton*>();
      for (int I = 0; I < Items.size(); ++I)
        if (Items[I]->isChecked()) return I;
      // -1 means that no item in the group is checked.
      return -1;
    }
    case ComboBox:
      return static_cast<const QComboBox*>(Control)->currentIndex();
    case TrackBar:
      return static_cast<const QSlider*>(Control)->value();
  }
  // This line is reached only for a value outside the four enumerators.
  return 0;
}
