// The options dialog's controls that edit show settings: where each sits, what it says and
// which setting it reads and writes. LoadSettings and StoreSettings walk this table.
#pragma once

#include <QRect>

#include <span>

class QWidget;
class TScreenSaverFile;

enum class TControlKind { CheckBox, RadioGroup, ComboBox, TrackBar };

// Reads a setting as a whole number and writes it back through the show's setter.
struct TSettingLink {
  int (*Read)(const TScreenSaverFile& Show);
  void (*Write)(TScreenSaverFile& Show, int Value);
};

struct TSettingControl {
  int Page;  // index into NotebookPages
  const char* Name;
  TControlKind Kind;
  QRect Bounds;  // left, top, width, height on its page
  const char* Text;
  std::span<const char* const> Items;  // of a radio group or drop-down list
  TSettingLink Link;
};

// A plain label of a page, placed by its top-left corner.
struct TPageLabel {
  int Page;
  const char* Name;
  QPoint Position;
  const char* Text;
};

inline constexpr const char* NotebookPages[] = {"General", "Image", "Video", "Flash", "Music"};

// In the order in which OK stores them.
std::span<const TSettingControl> SettingControls();
std::span<const TPageLabel> PageLabels();

// Range a track bar offers.
inline constexpr int TrackBarMin = 1;
inline constexpr int TrackBarMax = 60;

// Makes the control of Entry on Page, named after the entry.
QWidget* CreateSettingControl(const TSettingControl& Entry, QWidget* Page);
// Sets the control to Value, clamped as the control clamps it.
void SetControlValue(QWidget* Control, TControlKind Kind, int Value);
// The control's state as the setting stores it: a check box's 0/1, an index, a position.
int ControlValue(const QWidget* Control, TControlKind Kind);
