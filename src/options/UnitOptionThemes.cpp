// Each named theme is a style sheet of its own; they differ in colours, borders and the
// shape of buttons and tabs so that a user can tell them apart at a glance.
#include "UnitOptionThemes.h"

namespace {

// Each entry pairs a name with one style sheet. TFormOption picks an entry by the show's
// OptionsTheme name, falling back to DesignedThemeName, and applies the sheet to the whole form.
// Rules beginning QWidget#FormOption match the object name the form gives itself, and their
// background shows only because the form sets WA_StyledBackground. Plain type rules such as
// QPushButton or QTabBar::tab cascade to every matching child. The adjacent string literals join
// into a single sheet per theme, so each rule must close its own brace.
constexpr TSkinTheme Themes[] = {
    {"Flat",
     "QWidget#FormOption { background: #f0f0f0; }"
     "QPushButton { background: #f0f0f0; border: 1px solid #808080; padding: 2px; }"
     "QPushButton:pressed { background: #d8d8d8; }"
     "QTabWidget::pane { border: 1px solid #808080; background: #f0f0f0; }"
     "QTabBar::tab { background: #e0e0e0; border: 1px solid #808080; padding: 3px 10px; }"
     "QTabBar::tab:selected { background: #f0f0f0; border-bottom: none; }"
     "QComboBox { border: 1px solid #808080; background: white; }"
     "QGroupBox { border: 1px solid #808080; margin-top: 7px; }"
     "QGroupBox::title { subcontrol-origin: margin; left: 8px; }"},
    {"Highlight",
     "QWidget#FormOption { background: #fffbe6; }"
     "QPushButton { background: #ffd84d; border: 2px solid #b38f00; border-radius: 3px; padding: 2px; }"
     "QPushButton:hover { background: #ffe680; }"
     "QTabWidget::pane { border: 2px solid #b38f00; background: #fffbe6; }"
     "QTabBar::tab { background: #ffe680; border: 1px solid #b38f00; padding: 3px 10px; }"
     "QTabBar::tab:selected { background: #ffd84d; font-weight: bold; }"
     "QComboBox { border: 2px solid #b38f00; background: #fffdf2; }"
     "QGroupBox { border: 2px solid #b38f00; margin-top: 7px; }"
     "QGroupBox::title { subcontrol-origin: margin; left: 8px; color: #806600; }"},
    {"Lines",
     "QWidget#FormOption { background: white; }"
     "QPushButton { background: white; border: none; border-bottom: 2px solid black; padding: 2px; }"
     "QPushButton:pressed { border-bottom: 3px solid black; }"
     "QTabWidget::pane { border: none; border-top: 2px solid black; background: white; }"
     "QTabBar::tab { background: white; border: none; border-bottom: 1px solid black; padding: 3px 10px; }"
     "QTabBar::tab:selected { border-bottom: 3px solid black; }"
     "QComboBox { border: none; border-bottom: 1px solid black; background: white; }"
     "QGroupBox { border: none; border-top: 1px solid black; margin-top: 7px; }"
     "QGroupBox::title { subcontrol-origin: margin; left: 0px; }"},
    {"Luna",
     "QWidget#FormOption { background: #ece9d8; }"
     "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d6d0c5);"
     " border: 1px solid #003c74; border-radius: 3px; padding: 2px; }"
     "QPushButton:hover { border: 1px solid #e5a01a; }"
     "QTabWidget::pane { border: 1px solid #919b9c; background: #fcfcfe; }"
     "QTabBar::tab { background: #f3f3f0; border: 1px solid #919b9c; border-top-left-radius: 3px;"
     " border-top-right-radius: 3px; padding: 3px 10px; }"
     "QTabBar::tab:selected { border-top: 3px solid #ffc83c; background: #fcfcfe; }"
     "QComboBox { border: 1px solid #7f9db9; background: white; }"
     "QGroupBox { border: 1px solid #d0d0bf; border-radius: 3px; margin-top: 7px; }"
     "QGroupBox::title { subcontrol-origin: margin; left: 8px; color: #0046d5; }"},
    {"MetalLuna",
     "QWidget#FormOption { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eeeef2, stop:1 #c9cad3); }"
     "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:0.5 #e3e4ea,"
     " stop:1 #b7b9c4); border: 1px solid #6e7180; border-radius: 3px; padding: 2px; }"
     "QPushButton:hover { border: 1px solid #f2a83a; }"
     "QPushButton:disabled { color: #9a9aa5; }"
     "QTabWidget::pane { border: 1px solid #8d8f9c; background: #f4f4f7; }"
     "QTabBar::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fafafa, stop:1 #d3d4dc);"
     " border: 1px solid #8d8f9c; border-top-left-radius: 3px; border-top-right-radius: 3px; padding: 3px 10px; }"
     "QTabBar::tab:selected { background: #f4f4f7; border-top: 3px solid #f2a83a; }"
     "QComboBox { border: 1px solid #8d8f9c; border-radius: 2px; background: white; }"
     "QGroupBox { border: 1px solid #a5a7b3; border-radius: 3px; margin-top: 7px; }"
     "QGroupBox::title { subcontrol-origin: margin; left: 8px; color: #3a3d4a; }"},
    {"Advanced",
     "QWidget#FormOption { background: #2b2f3a; color: #e6e6e6; }"
     "QWidget#FormOption QLabel, QWidget#FormOption QCheckBox, QWidget#FormOption QRadioButton { color: #e6e6e6; }"
     "QWidget#SelectorGeneral, QWidget#SelectorImage, QWidget#SelectorVideo, QWidget#SelectorFlash,"
     " QWidget#SelectorMusic { color: #e6e6e6; }"
     "QPushButton { background: #3d4455; color: #e6e6e6; border: 1px solid #5b8cff; border-radius: 4px; padding: 2px; }"
     "QPushButton:hover { background: #4a5368; }"
     "QTabWidget::pane { border: 1px solid #5b8cff; background: #323746; }"
     "QTabBar::tab { background: #3d4455; color: #e6e6e6; border: 1px solid #5b8cff; padding: 3px 10px; }"
     "QTabBar::tab:selected { background: #5b8cff; color: white; }"
     "QComboBox { border: 1px solid #5b8cff; background: #3d4455; color: #e6e6e6; }"
     "QPlainTextEdit { background: #3d4455; color: #e6e6e6; }"
     "QGroupBox { border: 1px solid #5b8cff; border-radius: 4px; margin-top: 7px; color: #e6e6e6; }"
     "QGroupBox::title { subcontrol-origin: margin; left: 8px; }"},
    {"Cool Flat",
     "QWidget#FormOption { background: #e3f1f7; }"
     "QPushButton { background: #3a9fc9; color: white; border: none; padding: 3px; }"
     "QPushButton:hover { background: #57b3d9; }"
     "QTabWidget::pane { border: none; background: #f2f9fc; }"
     "QTabBar::tab { background: #bfe0ee; border: none; padding: 4px 12px; }"
     "QTabBar::tab:selected { background: #3a9fc9; color: white; }"
     "QComboBox { border: 1px solid #3a9fc9; background: white; }"
     "QGroupBox { border: 1px solid #3a9fc9; margin-top: 7px; }"
     "QGroupBox::title { subcontrol-origin: margin; left: 8px; color: #1d6f91; }"},
    {"OfficeXP",
     "QWidget#FormOption { background: #f7f6f3; }"
     "QPushButton { background: #f7f6f3; border: 1px solid #8a867a; padding: 2px; }"
     "QPushButton:hover { background: #c1d2ee; border: 1px solid #316ac5; }"
     "QPushButton:pressed { background: #98b5e2; border: 1px solid #316ac5; }"
     "QTabWidget::pane { border: 1px solid #8a867a; background: #fcfcf9; }"
     "QTabBar::tab { background: #dbd8d1; border: 1px solid #8a867a; padding: 3px 10px; }"
     "QTabBar::tab:selected { background: #fcfcf9; }"
     "QComboBox { border: 1px solid #8a867a; background: white; }"
     "QGroupBox { border: 1px solid #8a867a; margin-top: 7px; }"
     "QGroupBox::title { subcontrol-origin: margin; left: 8px; }"},
    {"KDE",
     "QWidget#FormOption { background: #eff0f1; }"
     "QPushButton { background: #fcfcfc; border: 1px solid #bcbebf; border-radius: 3px; padding: 2px; }"
     "QPushButton:hover { border: 1px solid #3daee9; }"
     "QPushButton:focus { border: 1px solid #3daee9; }"
     "QTabWidget::pane { border: 1px solid #bcbebf; border-radius: 3px; background: #fcfcfc; }"
     "QTabBar::tab { background: #e3e5e7; border: 1px solid #bcbebf; padding: 3px 10px; }"
     "QTabBar::tab:selected { background: #fcfcfc; border-bottom: 2px solid #3daee9; }"
     "QComboBox { border: 1px solid #bcbebf; border-radius: 3px; background: #fcfcfc; }"
     "QGroupBox { border: 1px solid #bcbebf; border-radius: 3px; margin-top: 7px; }"
     "QGroupBox::title { subcontrol-origin: margin; left: 8px; }"},
    // The toolkit's own look, unskinned.
    {"No Theme", ""},
};

}  // namespace

// This returns the array's first element; together with RegisteredThemeCount, it is the pair the
// form passes to FindTheme. The Advanced entry names the selectors as "Selector" plus a
// NotebookPages name, matching what CreateOptionSheet sets, so renaming a page changes which
// widget that rule reaches.
const TSkinTheme* RegisteredThemes() { return Themes; }
// The count is taken from the array itself, so a new entry needs no other change here. The "No
// Theme" entry counts like any other.
size_t RegisteredThemeCount() { return std::size(Themes); }
