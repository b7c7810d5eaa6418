// "Options": most user preferences on seven pages over a copy of the
// options; only OK hands the copy to the holder. Colours tried with Apply
// and the answers of the Optional Messages dialog are live and Cancel puts
// them back.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/Options.h"
#include "foundation/ui/DlgFormManager.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

class TOptionsHolder;
class TUpDownEdit;

inline constexpr int kBuiltInSchemeCount = 17;
enum TOptionsPage : int32_t { opGeneral, opView, opEdit, opLoadSave, opCalculator, opColors, opSpellCheck };

// What the dialog reaches outside its copy. Every member may be empty: the
// part it stands for is then not there.
struct TOptionsDialogServices {
  // The frame is in full screen: the document-window boxes are disabled.
  std::function<bool()> FullScreen;
  // The active document shows its print preview: OK's bars go to the preview's record.
  std::function<bool()> InPrintPreview;
  // Every document window, the toolbars and the clip library preview repaint in the palette's colours.
  std::function<void()> RefreshWindows;
  // After OK: the toolbars are rebuilt and the symbol window's lists refilled.
  std::function<void()> OnToolbarOptionsApplied;
  std::function<void()> RefreshSymbolLists;
  // The favourite fonts (sorted) and every installed font.
  std::vector<std::string>* FavoriteFonts = nullptr;
  std::function<std::vector<std::string>()> AllFontNames;
  // The dialogs the pages open, each parented to the options dialog.
  std::function<void(QWidget*)> EditOptionalMessages;
  // The answers the message boxes use now (the options take them at opening),
  // and the answers Cancel put back, for the message boxes.
  std::function<TSettingsBlock()> CurrentOptionalMessages;
  std::function<void(const TSettingsBlock&)> OptionalMessagesRestored;
  std::function<void(QWidget*, TDefaultDocTemplates&)> EditDocumentFormats;
  std::function<void(QWidget*, TLoadSaveOptions&)> EditBackups;
  std::function<void(QWidget*)> EditAddressBooks;
  std::function<void(QWidget*)> EditSpellCheckSystems;
  // Asks for a folder (the document folder) and a new ini file; "" when cancelled.
  std::function<std::string(QWidget*, const std::string& start)> BrowseFolder;
  std::function<std::string(QWidget*, const std::string& folder)> ChooseIniFile;
};

class TOptionsEditorForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TOptionsEditorForm(TOptionsHolder& holder, TOptionsDialogServices& services, int32_t page);
  ~TOptionsEditorForm() override;

  const TOptions& Copy() const { return copy_; }
  const std::vector<TColorScheme>& Schemes() const { return schemes_; }
  bool ColorsApplied() const { return colorsApplied_; }
  std::vector<std::string>& FavoriteFontsCopy() { return favorites_; }

  QTabWidget* Pages;
  // General
  QCheckBox *CreateNewDocAtStartUpCheckBox, *NewDocsContinuousNumerationCheckBox, *ShowSplashChkBx, *FullPathsCheckBox,
      *AlwaysShowTemplatesWndCheckBox, *UpdateFldsChkBx, *OfferDocPropCheckBox, *FavFntChkBx;
  TUpDownEdit* NrOfDocsToMemorizeUpDownEdit;
  QComboBox* MeasurementsSystemComboBox;
  QLineEdit* UserNameEdt;
  QPushButton *FavFnt, *OptionalMsgBtn, *FormatsAndTemplatesBtn, *AdrBkBtn;
  // View
  QCheckBox *RulerChkBx, *VerRulerChkBx, *HorScrollBarCheckBox, *VerScrollBarCheckBox, *DocButtonBarCheckBox,
      *StatusBarCheckBox;
  QRadioButton *NormalPicturePaintingTypeRadioBtn, *DraftPicturePaintingTypeRadioBtn;
  std::array<QCheckBox*, 5> SpecialSymbolBoxes{};
  QCheckBox* ViewAllSymbChkBx;
  QComboBox* FieldShadingCmbBx;
  // Edit
  QCheckBox *ReplaceSelectionOnInputCheckBox, *UseTextDraggingCheckBox, *GroupUndoCheckBox, *UndoAfterSaveCheckBox,
      *FindWordAtCursorCheckBox, *SelectWholeWordsCheckBox, *StepLikeRectangularBlockCheckBox,
      *WiseCutAndPasteCheckBox, *DiscreteVerticalScrollingCheckBox, *FormatWithoutSelectionCheckBox,
      *TreatURLsAsWordsCheckBox, *ClickTypeCheckBox, *HLinkULineChkBx;
  QComboBox* HLinkColorComboBox;
  // Load / Save
  QCheckBox *SuperCompactSavingCheckBox, *GetFileNameFromDocCheckBox, *SaveCaretPosCheckBox, *ReloadDocsCheckBox,
      *AutoSavingCheckBox, *UseDocFolderCheckBox, *HLinkChkBx;
  TUpDownEdit* AutoSavingTimeIntervalUpDownEdit;
  QLineEdit* DocFolderEdit;
  QPushButton *BrowseFolderBtn, *BackupFilesBtn;
  // Calculator
  QCheckBox *AllowAutodetectionCheckBox, *SuccessfullEvaluationBeepCheckBox;
  TUpDownEdit *DigitsBeforePointUpDownEdit, *DigitsAfterPointUpDownEdit;
  std::array<QRadioButton*, 3> ResultHandlingButtons{};
  // Colors
  QComboBox* ColorSchemeComboBox;
  QPushButton *SaveColSchemeAsBtn, *DelColSchemeAsBtn, *ApplyColorsBtn;
  QListWidget* ColorElementListBox;
  QComboBox* ColorComboBox;
  QCheckBox* SmrtClrsChkBx;
  // Spellcheck: the ten flag boxes in the order of kSpellCheckFlagBits
  std::array<QCheckBox*, 10> SpellCheckBoxes{};
  std::array<QRadioButton*, 3> SuggestionButtons{};
  QPushButton* SpellCheckSystemsBtn;
  QPushButton* SaveSettingsBtn;

  // The colour dialog of "Other..." and of a double-click; false when cancelled.
  std::function<bool(QWidget*, int32_t& color)> ChooseColor;
  // The name "Save As" asks for; false when cancelled. The validator must accept it.
  std::function<bool(QWidget*, std::string& name, const std::function<bool(const std::string&)>& validate)> AskSchemeName;

  // -1 when none; searched from the end (from index 16 with builtInOnly).
  int FindColorScheme(const std::string& name, bool builtInOnly) const;
  // 0 "System Color", 1..16 a standard colour, 17 "Other...".
  static int ColorToComboItem(int32_t color);
  // Shows its refusal and answers false.
  static bool CheckSchemeName(const std::string& name);
  std::string PendingSchemeName() const { return pendingName_; }

  void SaveColSchemeAsBtnClick();
  void DelColSchemeAsBtnClick();
  void ApplyColorsBtnClick();
  void SaveSettingsBtnClick();
  void DlgButtonClick(QObject* sender) override;

 private:
  void BuildGeneralPage();
  void BuildViewPage();
  void BuildEditPage();
  void BuildLoadSavePage();
  void BuildCalculatorPage();
  void BuildColorsPage();
  void BuildSpellCheckPage();
  void SetDataToControls();
  void GetDataFromControls(QObject* sender);
  void ViewAllSymbChkBxClick();
  void AutoSavingCheckBoxClick();
  void BrowseFolderBtnClick();
  void FavFntBtnClick();
  void ColorSchemeComboBoxChange();
  void ColorComboBoxClick();
  void ColorElementListBoxDblClick();
  void RepaintElements();
  int SelectedElement() const;

  TOptionsHolder& holder_;
  TOptionsDialogServices& services_;
  TOptions copy_;
  std::vector<std::string> favorites_;
  std::vector<TColorScheme> schemes_;
  std::string pendingName_;
  bool colorsApplied_ = false;
  TDlgFormManager manager_;
};

// Runs the dialog on the holder's options: OK applies the copy (with the
// view bars, user schemes and favourite fonts), Cancel restores the message
// answers and the applied colours. The page shown first: page, or the one
// the last dialog closed on when page is -1.
bool ShowOptionsDialog(TOptionsHolder& holder, TOptionsDialogServices& services, int32_t page,
                       const std::function<void(TOptionsEditorForm&)>& onShown = {});

}  // namespace tavelmir
